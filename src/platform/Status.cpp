/*
 * Turns HRESULT failures into exceptions that carry the status and a readable text. StatusName is
 * a plain lookup that CStatusException::what falls back on when no reason was given, and
 * ThrowInvalidArgument is the short way to raise E_INVALIDARG with a reason. Texts are passed
 * along as bare pointers, so no message is ever built or copied.
 */
#include <ZephSelection/platform/Status.h>
#include <ZephSelection/platform/StatusException.h>

#include "platform/InvalidArgument.h"

namespace zeph {

// Returns a string literal, valid for the whole run, or null for a status that is not listed, so a
// caller must test the result before using it as text.
const char* StatusName(HRESULT status) noexcept {
    switch (status) {
    case S_OK:
        return "S_OK";
    case S_FALSE:
        return "S_FALSE";
    case E_FAIL:
        return "E_FAIL";
    case E_INVALIDARG:
        return "E_INVALIDARG";
    case E_POINTER:
        return "E_POINTER";
    case E_UNEXPECTED:
        return "E_UNEXPECTED";
    case E_OUTOFMEMORY:
        return "E_OUTOFMEMORY";
    case E_NOTIMPL:
        return "E_NOTIMPL";
    case CLASS_E_CLASSNOTAVAILABLE:
        return "CLASS_E_CLASSNOTAVAILABLE";
    case HRESULT_INSUFFICIENT_BUFFER:
        return "HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER)";
    case HRESULT_REGISTRY_CORRUPT:
        return "HRESULT_FROM_WIN32(ERROR_REGISTRY_CORRUPT)";
    case HRESULT_REGISTRY_IO_FAILED:
        return "HRESULT_FROM_WIN32(ERROR_REGISTRY_IO_FAILED)";
    case HRESULT_REGISTRY_LOCK_TIMEOUT:
        return "HRESULT_FROM_WIN32(ERROR_TIMEOUT)";
    case TYPE_E_INVDATAREAD:
        return "TYPE_E_INVDATAREAD";
    case TYPE_E_UNSUPFORMAT:
        return "TYPE_E_UNSUPFORMAT";
    case TYPE_E_REGISTRYACCESS:
        return "TYPE_E_REGISTRYACCESS";
    case TYPE_E_LIBNOTREGISTERED:
        return "TYPE_E_LIBNOTREGISTERED";
    case TYPE_E_CANTLOADLIBRARY:
        return "TYPE_E_CANTLOADLIBRARY";
    default:
        return nullptr;
    }
}

CStatusException::CStatusException(HRESULT code) noexcept : status(code) {}

// Keeps the pointer rather than a copy of the text, so `why` must outlive the exception; a string
// literal does.
CStatusException::CStatusException(HRESULT code, const char* why) noexcept
    : status(code), reason(why) {}

const char* CStatusException::what() const noexcept {
    if (reason != nullptr) {
        return reason;
    }
    const char* name = StatusName(status);
    return name != nullptr ? name : "ZephSelection failure status";
}

namespace detail {

void ThrowInvalidArgument(const char* reason) {
    throw CStatusException(E_INVALIDARG, reason);
}

} // namespace detail

} // namespace zeph
