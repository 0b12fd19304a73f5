#pragma once

#include <cstdint>
#include <utility>

namespace zeph::detail {

/// The system's handle of an open file or folder: a file descriptor on POSIX systems.
#ifdef _WIN32
/// On Windows a HANDLE's value; -1 is the system's INVALID_HANDLE_VALUE.
using NativeFile = std::intptr_t;
#else
using NativeFile = int;
#endif

/// Owns one open file or folder of the system and closes it when destroyed, on every path
/// out. Not copyable; moving hands the handle over.
class CFileDescriptor {
public:
    /// The value that stands for no file.
    static constexpr NativeFile kNone = NativeFile(-1);

    /// Takes `file` (or nothing, for `kNone`).
    explicit CFileDescriptor(NativeFile handle = kNone) noexcept : file(handle) {}
    ~CFileDescriptor() { Close(); }

    CFileDescriptor(CFileDescriptor&& other) noexcept : file(other.Release()) {}
    CFileDescriptor& operator=(CFileDescriptor&& other) noexcept {
        Reset(other.Release());
        return *this;
    }
    CFileDescriptor(const CFileDescriptor&) = delete;
    CFileDescriptor& operator=(const CFileDescriptor&) = delete;

    /// The handle, still owned by this object.
    NativeFile Get() const noexcept { return file; }

    /// True while a file is held.
    bool IsOpen() const noexcept { return file != kNone; }

    /// Gives the handle up without closing it; the caller owns it then.
    NativeFile Release() noexcept { return std::exchange(file, kNone); }

    /// Closes the file held, if any, and takes `replacement`.
    void Reset(NativeFile replacement = kNone) noexcept {
        Close();
        file = replacement;
    }

    /// Closes the file held, if any, and reports whether the system closed it cleanly (a
    /// write-back error can surface only here); true when nothing was held.
    bool Close() noexcept;

private:
    NativeFile file;
};

} // namespace zeph::detail
