/*
 * Defines the stream interface's destructor on platforms other than Windows.
 */
#include <ZephSelection/platform/Stream.h>

#ifndef _WIN32

namespace zeph {

IStream::~IStream() = default;

} // namespace zeph

#endif
