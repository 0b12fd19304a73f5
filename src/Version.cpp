/*
 * Gives callers the version text compiled into the library, not their headers'.
 */
#include <ZephSelection/Version.h>

namespace zeph {

const char* LibraryVersion() noexcept {
    return ZEPH_VERSION_STRING;
}

} // namespace zeph
