#pragma once

// `IStream`, the byte sink documents are written to: on Windows the system's COM interface,
// elsewhere an interface with its one operation, `Write`.

#include <cstdint>

#ifdef _WIN32
#include <objidl.h>
#include <windows.h>
#endif

#include <ZephSelection/Export.h>
#include <ZephSelection/platform/Status.h>

/// The calling convention of stream methods: the system's convention of COM methods on
/// Windows, the ordinary one elsewhere. Every override of `IStream::Write` carries it.
#ifdef _WIN32
#define ZEPH_COM_CALL STDMETHODCALLTYPE
#else
#define ZEPH_COM_CALL
#endif

namespace zeph {

#ifdef _WIN32
using ::IStream;
using ::ULONG;
#else
/// An unsigned 32-bit count, as stream byte counts are given.
using ULONG = std::uint32_t;

/// A byte sink supplied by the host. Writing is the only stream operation the library uses;
/// the library never takes ownership of a stream and never deletes one.
class ZEPH_EXPORT IStream {
public:
    /// Defined in the library, so that the interface's type information is emitted there once.
    virtual ~IStream();

    /// Writes `size` bytes from `data` at the stream's position. When `written` is not null it
    /// receives the number of bytes the stream accepted. Returns S_OK on success, a failure
    /// status otherwise; a stream may accept fewer bytes than asked and still succeed.
    [[nodiscard]] virtual HRESULT ZEPH_COM_CALL Write(const void* data, ULONG size,
                                                      ULONG* written) = 0;
};
#endif

} // namespace zeph
