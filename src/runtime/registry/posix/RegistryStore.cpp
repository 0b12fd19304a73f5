#include "runtime/registry/RegistryStore.h"

#include "runtime/registry/RegistryText.h"
#include "runtime/system/FileDescriptor.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zeph::detail {

namespace {

constexpr char kDataFile[] = "registry";
constexpr char kLockFile[] = "registry.lock";
constexpr std::string_view kTemporaryPrefix = "registry.tmp.";
// A store for type-library registrations stays far below this; a larger file is not ours.
constexpr off_t kMaxDataFileSize = 64 << 20;

// A thread-local object with a destructor would keep the library from being unloaded until
// the thread ends, so the description is kept in a plain array, cut short when it is longer.
constexpr std::size_t kFailureCapacity = 4608;
thread_local char lastFailure[kFailureCapacity];

void SetFailure(std::string_view text) noexcept {
    const std::size_t length = std::min(text.size(), kFailureCapacity - 1);
    text.copy(lastFailure, length);
    lastFailure[length] = '\0';
}

// Describes a failure of the store in `folder` concerning `file` (empty for the folder
// itself). Describing must not turn a failure into an exception, so a description that cannot
// be allocated is left empty.
HRESULT Fail(HRESULT status, const std::string& folder, std::string_view file,
             std::string_view reason) noexcept {
    try {
        std::string text = "registry store " + folder + ": ";
        if (!file.empty()) {
            text.append(file).append(": ");
        }
        text.append(reason);
        SetFailure(text);
    } catch (const std::bad_alloc&) {
        SetFailure({});
    }
    return status;
}

// The same, with the system's words for `error` (an errno value) as the reason.
HRESULT FailWithError(const std::string& folder, std::string_view file, int error) noexcept {
    try {
        return Fail(HRESULT_REGISTRY_IO_FAILED, folder, file,
                    std::generic_category().message(error));
    } catch (const std::bad_alloc&) {
        return Fail(HRESULT_REGISTRY_IO_FAILED, folder, file, {});
    }
}

// Owns a folder listing and closes it (and the descriptor under it) on every path out.
class CFolderListing {
public:
    // Lists the folder open as `folder` through a descriptor of its own, so that the
    // caller's descriptor stays open for what follows.
    explicit CFolderListing(int folder) noexcept {
        CFileDescriptor own(::dup(folder));
        if (own.IsOpen()) {
            listing = ::fdopendir(own.Get());
            if (listing != nullptr) {
                own.Release(); // the listing owns it now
            }
        }
    }
    ~CFolderListing() {
        if (listing != nullptr) {
            ::closedir(listing);
        }
    }
    CFolderListing(const CFolderListing&) = delete;
    CFolderListing& operator=(const CFolderListing&) = delete;

    // The next entry's name, or null after the last one (or when the folder could not be
    // listed).
    const char* Next() noexcept {
        const dirent* entry = listing != nullptr ? ::readdir(listing) : nullptr;
        return entry != nullptr ? entry->d_name : nullptr;
    }

private:
    DIR* listing = nullptr;
};

// Takes the exclusive lock on the lock file open as `descriptor`, waiting for a holder at
// most `CRegistryStore::LockWait()`: a holder that never lets go (stopped, or stuck) must not
// stall every later change for ever. Polls, since a blocking lock cannot be given a deadline;
// the pauses grow from 1 ms to 50 ms, so a lock freed soon is taken soon.
HRESULT Lock(const std::string& folder, int descriptor) noexcept {
    using Clock = std::chrono::steady_clock;
    const std::chrono::milliseconds wait = CRegistryStore::LockWait();
    const Clock::time_point deadline = Clock::now() + wait;
    std::chrono::milliseconds pause(1);
    for (;;) {
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
            return S_OK;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            return FailWithError(folder, kLockFile, errno);
        }
        const Clock::time_point now = Clock::now();
        if (errno == EWOULDBLOCK && now >= deadline) {
            try {
                const std::string seconds =
                    std::to_string(static_cast<double>(wait.count()) / 1000.0);
                return Fail(HRESULT_REGISTRY_LOCK_TIMEOUT, folder, kLockFile,
                            "another process has held this lock for more than " +
                                seconds.substr(0, seconds.find_last_not_of('0') + 1) +
                                " s; $ZEPH_REGISTRY_LOCK_TIMEOUT sets how many seconds to wait");
            } catch (const std::bad_alloc&) {
                return Fail(HRESULT_REGISTRY_LOCK_TIMEOUT, folder, kLockFile, {});
            }
        }
        std::this_thread::sleep_for(
            std::min(pause, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now) +
                                std::chrono::milliseconds(1)));
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
}

bool WriteAll(int descriptor, std::string_view text) noexcept {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(descriptor, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            if (wrote == 0) {
                errno = ENOSPC;
            }
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

// Writes the text form of `tree` to `descriptor` through a buffer of a fixed size, so that
// the text is never held whole beside the tree.
bool WriteText(int descriptor, const CRegistryTree& tree) {
    constexpr std::size_t kBufferSize = 1 << 16;
    std::string buffer;
    buffer.reserve(kBufferSize);
    const bool wrote = WriteRegistryText(tree, [&](std::string_view piece) {
        if (buffer.size() + piece.size() > kBufferSize) {
            if (!WriteAll(descriptor, buffer)) {
                return false;
            }
            buffer.clear();
        }
        if (piece.size() >= kBufferSize) {
            return WriteAll(descriptor, piece);
        }
        buffer += piece;
        return true;
    });
    return wrote && WriteAll(descriptor, buffer);
}

// Creates `folder` and its missing parents; the store's own folder is private to the user.
// A folder that exists already is used as it is, also on a read-only file system.
HRESULT MakeFolders(const std::string& folder) {
    struct stat status {};
    if (::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        return S_OK;
    }
    for (std::size_t at = 1; at <= folder.size(); ++at) {
        if (at != folder.size() && folder[at] != '/') {
            continue;
        }
        const std::string prefix = folder.substr(0, at);
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            return FailWithError(folder, prefix == folder ? "" : "cannot create " + prefix, errno);
        }
    }
    if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        return Fail(HRESULT_REGISTRY_IO_FAILED, folder, "", "not a folder");
    }
    return S_OK;
}

// Any temporary file present while the lock is held was left by a writer that died.
void RemoveStaleTemporaries(int folderDescriptor) {
    std::vector<std::string> stale;
    {
        CFolderListing listing(folderDescriptor);
        while (const char* name = listing.Next()) {
            if (std::string_view(name).starts_with(kTemporaryPrefix)) {
                stale.emplace_back(name);
            }
        }
    }
    for (const std::string& name : stale) {
        ::unlinkat(folderDescriptor, name.c_str(), 0);
    }
}

// Opens `name` in the folder for `flags` without following a link and without waiting, and
// keeps it only when it is a regular file: a named pipe or device in its place is refused
// rather than waited on or read. `openError` receives the system's error when the file
// cannot be opened at all, and 0 otherwise.
HRESULT OpenRegularFile(const std::string& folder, int folderDescriptor, const char* name,
                        int flags, CFileDescriptor& file, int& openError) {
    file.Reset(::openat(folderDescriptor, name, flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    openError = file.IsOpen() ? 0 : errno;
    if (!file.IsOpen()) {
        return FailWithError(folder, name, openError);
    }
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0) {
        return FailWithError(folder, name, errno);
    }
    if (!S_ISREG(status.st_mode)) {
        file.Reset();
        return Fail(HRESULT_REGISTRY_IO_FAILED, folder, name, "not a regular file");
    }
    return S_OK;
}

HRESULT ReadFrom(const std::string& folder, int folderDescriptor, CRegistryTree& tree) {
    CFileDescriptor file;
    int openError = 0;
    const HRESULT opened =
        OpenRegularFile(folder, folderDescriptor, kDataFile, O_RDONLY, file, openError);
    if (openError == ENOENT) {
        SetFailure({});
        tree = CRegistryTree();
        return S_OK;
    }
    if (FAILED(opened)) {
        return opened;
    }
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0) {
        return FailWithError(folder, kDataFile, errno);
    }
    if (status.st_size > kMaxDataFileSize) {
        return Fail(HRESULT_REGISTRY_CORRUPT, folder, kDataFile, "corrupt: larger than 64 MiB");
    }
    // The file is read into a text of its own size, which the tree then keeps as it is: the
    // store's content is in memory once. The byte to spare takes the read that finds the
    // end; a file that grows meanwhile is read on, in pieces.
    std::string text(static_cast<std::size_t>(status.st_size) + 1, '\0');
    std::size_t have = 0;
    for (;;) {
        if (have == text.size()) {
            if (text.size() > static_cast<std::size_t>(kMaxDataFileSize)) {
                return Fail(HRESULT_REGISTRY_CORRUPT, folder, kDataFile,
                            "corrupt: larger than 64 MiB");
            }
            text.resize(have + 16384);
        }
        const ssize_t got = ::read(file.Get(), text.data() + have, text.size() - have);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return FailWithError(folder, kDataFile, errno);
        }
        if (got == 0) {
            break;
        }
        have += static_cast<std::size_t>(got);
    }
    text.resize(have);
    std::size_t line = 0;
    const HRESULT read = AdoptRegistryText(std::move(text), tree, &line);
    if (FAILED(read)) {
        return Fail(read, folder, kDataFile, "corrupt at line " + std::to_string(line));
    }
    return S_OK;
}

HRESULT WriteTo(const std::string& folder, int folderDescriptor, const CRegistryTree& tree) {
    static std::atomic<unsigned> counter{0};
    std::string name;
    CFileDescriptor file;
    for (int attempt = 0; attempt < 100 && !file.IsOpen(); ++attempt) {
        name = std::string(kTemporaryPrefix) + std::to_string(::getpid()) + "." +
               std::to_string(++counter);
        file.Reset(::openat(folderDescriptor, name.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!file.IsOpen() && errno != EEXIST) {
            break;
        }
    }
    if (!file.IsOpen()) {
        return FailWithError(folder, name, errno);
    }
    bool stored = false;
    try {
        stored = WriteText(file.Get(), tree) && ::fsync(file.Get()) == 0 && file.Close() &&
                 ::renameat(folderDescriptor, name.c_str(), folderDescriptor, kDataFile) == 0;
    } catch (const std::bad_alloc&) {
        ::unlinkat(folderDescriptor, name.c_str(), 0);
        throw;
    }
    if (!stored) {
        const int error = errno;
        ::unlinkat(folderDescriptor, name.c_str(), 0);
        return FailWithError(folder, name, error);
    }
    // The rename itself is durable only once the folder is flushed too.
    ::fsync(folderDescriptor);
    return S_OK;
}

// True for the errors that say the store may be read but not written.
bool IsReadOnlyError(int error) noexcept {
    return error == EROFS || error == EACCES || error == EPERM;
}

} // namespace

const char* LastRegistryStoreFailure() noexcept {
    return lastFailure;
}

void ClearRegistryStoreFailure() noexcept {
    SetFailure({});
}

HRESULT CRegistryStore::DefaultFolder(std::string& folder) {
    SetFailure({});
    const char* explicitFolder = std::getenv("ZEPH_REGISTRY");
    if (explicitFolder != nullptr && *explicitFolder != '\0') {
        folder = explicitFolder;
        return S_OK;
    }
    std::string data;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/') {
        data = dataHome;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || *home == '\0') {
            const passwd* user = ::getpwuid(::getuid());
            home = user != nullptr ? user->pw_dir : nullptr;
        }
        if (home == nullptr || *home == '\0') {
            SetFailure("registry store: no home folder to keep it in (set ZEPH_REGISTRY)");
            return HRESULT_REGISTRY_IO_FAILED;
        }
        data = std::string(home) + "/.local/share";
    }
    folder = data + "/ZephSelection/registry";
    return S_OK;
}

HRESULT CRegistryStore::Read(CRegistryTree& tree) const {
    SetFailure({});
    const CFileDescriptor folderDescriptor(
        ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folderDescriptor.IsOpen()) {
        if (errno == ENOENT) {
            tree = CRegistryTree();
            return S_OK;
        }
        return FailWithError(folder, "", errno);
    }
    return ReadFrom(folder, folderDescriptor.Get(), tree);
}

std::chrono::milliseconds CRegistryStore::LockWait() noexcept {
    constexpr std::chrono::milliseconds kDefault(30000);
    const char* text = std::getenv("ZEPH_REGISTRY_LOCK_TIMEOUT");
    if (text == nullptr || *text == '\0') {
        return kDefault;
    }
    const std::string_view view(text);
    double seconds = 0.0;
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), seconds);
    // A day is more than any registration needs; anything else is no wait that was meant.
    if (error != std::errc() || end != view.data() + view.size() || !(seconds >= 0.0) ||
        seconds > 86400.0) {
        return kDefault;
    }
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0));
}

HRESULT CRegistryStore::Update(const std::function<HRESULT(CRegistryTree&)>& change) const {
    SetFailure({});
    if (folder.empty()) {
        return Fail(HRESULT_REGISTRY_IO_FAILED, folder, "", "no folder named");
    }
    HRESULT status = MakeFolders(folder);
    if (FAILED(status)) {
        return status;
    }
    const CFileDescriptor folderDescriptor(
        ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folderDescriptor.IsOpen()) {
        return FailWithError(folder, "", errno);
    }
    // Closing the lock file's descriptor releases the lock, on every path out. A store that
    // cannot be written is still read, without the lock (every change replaces the data file
    // whole, so a reader never sees half of one), so that a change that changes nothing
    // succeeds there too.
    CFileDescriptor lock;
    int lockError = 0;
    status = OpenRegularFile(folder, folderDescriptor.Get(), kLockFile, O_RDWR | O_CREAT, lock,
                             lockError);
    const bool writable = SUCCEEDED(status);
    if (!writable && !IsReadOnlyError(lockError)) {
        return status;
    }
    const std::string lockFailure(lastFailure);
    if (writable) {
        status = Lock(folder, lock.Get());
        if (FAILED(status)) {
            return status;
        }
        RemoveStaleTemporaries(folderDescriptor.Get());
    }
    SetFailure({});

    CRegistryTree tree;
    status = ReadFrom(folder, folderDescriptor.Get(), tree);
    if (FAILED(status)) {
        return status;
    }
    // The change works on the tree itself, which tells by its revision whether anything
    // changed: no second copy of a large store is made to compare with.
    const std::uint64_t before = tree.Revision();
    status = change(tree);
    if (FAILED(status)) {
        return status;
    }
    if (tree.Revision() == before) {
        return S_OK;
    }
    if (!writable) {
        SetFailure(lockFailure);
        return HRESULT_REGISTRY_IO_FAILED;
    }
    return WriteTo(folder, folderDescriptor.Get(), tree);
}

} // namespace zeph::detail
