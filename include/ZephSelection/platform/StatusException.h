#pragma once

#include <ZephSelection/Export.h>
#include <ZephSelection/platform/Status.h>

#include <exception>

namespace zeph {

/// The library's exception: raised for an invalid string argument or format, and carrying
/// the status that describes the failure (E_INVALIDARG for those). Memory exhaustion is
/// reported by `std::bad_alloc` instead. The library never catches it itself.
class ZEPH_EXPORT CStatusException : public std::exception {
public:
    /// Makes an exception carrying `status`, which should be a failure status.
    explicit CStatusException(HRESULT status) noexcept;

    /// The status this exception carries.
    HRESULT Status() const noexcept { return status; }

    /// A short static description naming the status.
    const char* what() const noexcept override;

private:
    HRESULT status;
};

} // namespace zeph
