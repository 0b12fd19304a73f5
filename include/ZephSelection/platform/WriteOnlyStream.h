#pragma once

// `CWriteOnlyStream`, the base of the library's own streams and of a host's write-only
// ones.

#include <ZephSelection/Export.h>
#include <ZephSelection/platform/Stream.h>

namespace zeph {

#ifdef _WIN32
/// The base of the library's own streams and of a host's write-only ones: a COM `IStream`
/// whose only working operation is `Write`, left to the derived class. The object belongs to
/// whoever made it, who destroys it as any C++ object: `AddRef` and `Release` only count, and
/// `Release` never deletes. `QueryInterface` answers IUnknown, ISequentialStream and IStream.
/// `Read` answers STG_E_ACCESSDENIED; positioning, sizing, copying, locking, transactions,
/// `Stat` and `Clone` answer E_NOTIMPL (with any out-parameter cleared).
class ZEPH_EXPORT CWriteOnlyStream : public IStream {
public:
    CWriteOnlyStream() noexcept = default;
    /// Defined in the library, so that the class's type information is emitted there once.
    virtual ~CWriteOnlyStream();

    CWriteOnlyStream(const CWriteOnlyStream&) = delete;
    CWriteOnlyStream& operator=(const CWriteOnlyStream&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID interfaceId, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE Read(void* data, ULONG size, ULONG* read) override;
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin,
                                   ULARGE_INTEGER* position) override;
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override;
    HRESULT STDMETHODCALLTYPE CopyTo(IStream* target, ULARGE_INTEGER size, ULARGE_INTEGER* read,
                                     ULARGE_INTEGER* written) override;
    HRESULT STDMETHODCALLTYPE Commit(DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Revert() override;
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER size,
                                         DWORD lockType) override;
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER size,
                                           DWORD lockType) override;
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* status, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Clone(IStream** copy) override;

private:
    LONG references = 1;
};
#else
/// The base of the library's own streams and of a host's: on this platform the stream
/// interface itself, whose one operation `Write` the derived class provides.
using CWriteOnlyStream = IStream;
#endif

} // namespace zeph
