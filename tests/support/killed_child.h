// A child process killed at a chosen moment, for the tests that prove saved data survives a crash: the
// child does its work and writes one byte to the report pipe after each step it has finished; the parent
// waits for a number of those, then a little longer if asked, and kills it with SIGKILL.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace hp::test {

struct KilledChild {
    long confirmed = 0;  // steps the child reported finished before it was killed
    std::string fault;   // empty, or what went wrong (the child stopped early, did not die of the kill)
};

// In the child: tells the parent one more step is finished (a child that cannot tell it stops).
inline void reportStep(int reportFd) {
    const char done = 1;
    if (::write(reportFd, &done, 1) != 1) _exit(4);
}

// Runs `work(reportFd)` in a child (it never returns there), kills the child after `steps` reports and
// `after` more time, and reaps it.
inline KilledChild killAfterSteps(const std::function<void(int reportFd)>& work, long steps,
                                  std::chrono::microseconds after = {}) {
    KilledChild result;
    int fds[2];
    if (pipe(fds) != 0) return {0, "no pipe"};
    const pid_t child = fork();
    if (child < 0) return {0, "no fork"};
    if (child == 0) {
        close(fds[0]);
        work(fds[1]);
        _exit(6);
    }
    close(fds[1]);
    char buffer[64];
    while (result.confirmed < steps) {
        const ssize_t got =
            read(fds[0], buffer,
                 static_cast<std::size_t>(std::min<long>(sizeof buffer, steps - result.confirmed)));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            result.fault = "the child stopped early";
            break;
        }
        result.confirmed += got;
    }
    if (after.count() > 0) std::this_thread::sleep_for(after);
    kill(child, SIGKILL);
    int status = 0;
    if (waitpid(child, &status, 0) != child && result.fault.empty())
        result.fault = "the child was not reaped";
    close(fds[0]);
    if (result.fault.empty() && !(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL))
        result.fault = "the child exited with " + std::to_string(status);
    return result;
}

}  // namespace hp::test
