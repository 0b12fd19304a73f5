#pragma once

// `CStatusException`, the library's exception: raised for an invalid string argument or
// format, carrying the status and a short reason.

#include <ZephSelection/Export.h>
#include <ZephSelection/platform/Status.h>

#include <exception>

namespace zeph {

/// The library's exception: raised for an invalid string argument or format, and carrying
/// the status that describes the failure (E_INVALIDARG for those) and a short reason that
/// names what was refused. Memory exhaustion is reported by `std::bad_alloc` instead. The
/// library never catches it itself.
class ZEPH_EXPORT CStatusException : public std::exception {
public:
    /// Makes an exception carrying `status`, which should be a failure status, and no reason.
    explicit CStatusException(HRESULT status) noexcept;

    /// Makes an exception carrying `status` and `reason`, a static zero-terminated text that
    /// names the refused argument or format (not copied: it must outlive the exception; null
    /// means no reason).
    CStatusException(HRESULT status, const char* reason) noexcept;

    /// The status this exception carries.
    HRESULT Status() const noexcept { return status; }

    /// The reason when there is one ("null attribute name", ...), otherwise the status's
    /// symbolic name. The text is static.
    const char* what() const noexcept override;

private:
    HRESULT status;
    const char* reason = nullptr;
};

} // namespace zeph
