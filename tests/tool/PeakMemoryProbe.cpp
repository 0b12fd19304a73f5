// Runs a program and writes its peak resident memory, in kilobytes, to a file:
//   PeakMemoryProbe REPORT PROGRAM [ARGUMENT...]
// The program is started from this small process, not from the test that asks, because a
// child's peak as the system counts it starts from the size of the process it was forked
// from. Exits with the program's exit code (127 when it could not be started).
#include <cstdio>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: PeakMemoryProbe REPORT PROGRAM [ARGUMENT...]\n", stderr);
        return 127;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::execv(argv[2], argv + 2);
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child) {
        return 127;
    }
    std::FILE* report = std::fopen(argv[1], "w");
    if (report == nullptr || std::fprintf(report, "%ld\n", usage.ru_maxrss) < 0 ||
        std::fclose(report) != 0) {
        return 127;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
