#pragma once

#include <stdexcept>
#include <string>

namespace zephsel {

/// Exit code of a run that did what was asked.
inline constexpr int kExitSuccess = 0;
/// Exit code of a document or file error: unreadable or unwritable file, a document the
/// library refuses, a module that does not load or register.
inline constexpr int kExitDocument = 1;
/// Exit code of a usage error: unknown option, missing operand, malformed shape or point.
inline constexpr int kExitUsage = 2;
/// Exit code of a hit run in which no point met a member: each was outside all of them. A
/// hit run that fails ends with kExitHitFailure instead, as grep does.
inline constexpr int kExitNoneMet = 1;
/// Exit code of a hit run that failed, whatever the failure.
inline constexpr int kExitHitFailure = 2;

/// A failure that ends the run: its message goes to standard error, its code is the exit code.
class CToolError : public std::runtime_error {
public:
    /// Makes an error with the text `message` (one line, no trailing newline) that ends the run
    /// with `exitCode`.
    CToolError(int code, const std::string& message)
        : std::runtime_error(message), exitCode(code) {}

    /// The exit code the run ends with.
    int ExitCode() const noexcept { return exitCode; }

private:
    int exitCode;
};

/// A usage error (exit code 2) with `message`.
inline CToolError UsageError(const std::string& message) {
    return CToolError(kExitUsage, message);
}

/// A document or file error (exit code 1) with `message`.
inline CToolError DocumentError(const std::string& message) {
    return CToolError(kExitDocument, message);
}

} // namespace zephsel
