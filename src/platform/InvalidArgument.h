#pragma once

namespace zeph::detail {

/// Raises `CStatusException(E_INVALIDARG, reason)`: the one way the library refuses an
/// invalid string argument or format. `reason` is a static text naming what was refused.
[[noreturn]] void ThrowInvalidArgument(const char* reason);

} // namespace zeph::detail
