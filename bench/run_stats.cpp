// Runs one command and reports what it cost as a whole process: wall time,
// CPU time, peak resident memory and page faults. bench/compare.sh times every
// program through it, so that all of them are measured the same way and the
// wrapper's own start-up stays outside the figure.
//
// Build: g++ -O2 -o run_stats run_stats.cpp
// Use:   run_stats COMMAND [ARG ...]
// Prints one line: wall_s user_s sys_s peak_rss_kib minor_faults major_faults status
// The command's standard output goes to /dev/null (the tools print banners);
// its standard error stays. The exit status is the command's own, or 127 when
// it could not be started.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

namespace {

double seconds(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: run_stats COMMAND [ARG ...]\n");
        return 2;
    }
    timespec start{}, stop{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("run_stats: fork");
        return 127;
    }
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDOUT_FILENO);
        execvp(argv[1], argv + 1);
        std::perror("run_stats: exec");
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            std::perror("run_stats: wait4");
            return 127;
        }
    }
    clock_gettime(CLOCK_MONOTONIC, &stop);
    const double wall = double(stop.tv_sec - start.tv_sec) + double(stop.tv_nsec - start.tv_nsec) / 1e9;
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // ru_maxrss is in KiB on Linux.
    std::printf("%.6f %.6f %.6f %ld %ld %ld %d\n", wall, seconds(usage.ru_utime),
                seconds(usage.ru_stime), usage.ru_maxrss, usage.ru_minflt, usage.ru_majflt, code);
    return 0;
}
