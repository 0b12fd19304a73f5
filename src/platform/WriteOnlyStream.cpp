/*
 * Supplies the COM side of a stream that refuses to be read, on Windows only. Identity and
 * reference counting work as COM callers expect, except that the count never destroys the object.
 * The operations defined here that a write-only stream does not offer return a failure status,
 * after clearing the outputs the caller passed, so that no caller goes on with uninitialised
 * results.
 */
#include <ZephSelection/platform/WriteOnlyStream.h>

#ifdef _WIN32

namespace zeph {

CWriteOnlyStream::~CWriteOnlyStream() = default;

// Answers for IUnknown and the two stream interfaces with the same pointer, which keeps the
// object's COM identity consistent. The caller owns the added reference and must release it.
HRESULT STDMETHODCALLTYPE CWriteOnlyStream::QueryInterface(REFIID interfaceId, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    if (IsEqualIID(interfaceId, IID_IUnknown) || IsEqualIID(interfaceId, IID_ISequentialStream) ||
        IsEqualIID(interfaceId, IID_IStream)) {
        *object = static_cast<IStream*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CWriteOnlyStream::AddRef() {
    return static_cast<ULONG>(InterlockedIncrement(&references));
}

ULONG STDMETHODCALLTYPE CWriteOnlyStream::Release() {
    // The owner destroys the stream; a count that reaches zero only says nobody else holds it.
    const LONG count = InterlockedDecrement(&references);
    // Clamped at 0 so that a surplus Release is not reported as a huge unsigned number.
    return count > 0 ? static_cast<ULONG>(count) : 0;
}

HRESULT STDMETHODCALLTYPE CWriteOnlyStream::Read(void*, ULONG, ULONG* read) {
    // The count pointer is optional in this interface, hence the null test.
    if (read != nullptr) {
        *read = 0;
    }
    return STG_E_ACCESSDENIED;
}

HRESULT STDMETHODCALLTYPE CWriteOnlyStream::Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER* position) {
    if (position != nullptr) {
        position->QuadPart = 0;
    }
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CWriteOnlyStream::SetSize(ULARGE_INTEGER) {
    return E_NOTIMPL;
}

// Reports zero bytes both read and written, since nothing is transferred.
HRESULT STDMETHODCALLTYPE CWriteOnlyStream::CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER* read,
                                                   ULARGE_INTEGER* written) {
    if (read != nullptr) {
        read->QuadPart = 0;
    }
    if (written != nullptr) {
        written->QuadPart = 0;
    }
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CWriteOnlyStream::Commit(DWORD) {
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CWriteOnlyStream::Revert() {
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CWriteOnlyStream::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) {
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CWriteOnlyStream::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) {
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CWriteOnlyStream::Stat(STATSTG* status, DWORD) {
    if (status != nullptr) {
        *status = STATSTG{};
    }
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CWriteOnlyStream::Clone(IStream** copy) {
    // A null result keeps the caller from releasing an indeterminate pointer.
    if (copy != nullptr) {
        *copy = nullptr;
    }
    return E_NOTIMPL;
}

} // namespace zeph

#endif
