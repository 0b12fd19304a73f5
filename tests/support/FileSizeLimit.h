#pragma once

#include <csignal>

#include <sys/resource.h>

namespace zeph::test {

/// Lowers this process's file size limit to `bytes` for as long as it lives, so that a write
/// past it fails with EFBIG as a full disk would fail one; SIGXFSZ is ignored meanwhile, and
/// child processes inherit both. Restores the limit and the signal's disposition when destroyed.
class CFileSizeLimit {
public:
    explicit CFileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous);
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit lowered{bytes, previous.rlim_max};
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~CFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }
    CFileSizeLimit(const CFileSizeLimit&) = delete;
    CFileSizeLimit& operator=(const CFileSizeLimit&) = delete;

private:
    rlimit previous{};
    void (*previousHandler)(int) = nullptr;
};

} // namespace zeph::test
