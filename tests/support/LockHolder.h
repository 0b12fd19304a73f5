#pragma once

#include <csignal>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zeph::test {

/// Another process that takes an exclusive `flock` on the file at `lockPath` (created when
/// missing) and holds it until `Release` or destruction, which kill and reap it. Construction
/// returns once the child holds the lock; when it could not be started or could not take the
/// lock, `IsHolding` is false and no child is left behind.
class CLockHolder {
public:
    explicit CLockHolder(const std::string& lockPath) {
        int ready[2];
        if (::pipe(ready) != 0) {
            return;
        }
        holder = ::fork();
        if (holder == 0) {
            const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT, 0600);
            if (lock < 0 || ::flock(lock, LOCK_EX) != 0 || ::write(ready[1], "L", 1) != 1) {
                ::_exit(1);
            }
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char signal = 0;
        holding = holder > 0 && ::read(ready[0], &signal, 1) == 1;
        ::close(ready[0]);
        if (!holding) {
            Release();
        }
    }
    ~CLockHolder() { Release(); }
    CLockHolder(const CLockHolder&) = delete;
    CLockHolder& operator=(const CLockHolder&) = delete;

    /// True while the child holds the lock.
    bool IsHolding() const noexcept { return holding; }

    /// Kills the child and waits for it, which lets go of the lock; later calls do nothing.
    void Release() noexcept {
        if (holder > 0) {
            ::kill(holder, SIGKILL);
            ::waitpid(holder, nullptr, 0);
        }
        holder = -1;
        holding = false;
    }

private:
    pid_t holder = -1;
    bool holding = false;
};

} // namespace zeph::test
