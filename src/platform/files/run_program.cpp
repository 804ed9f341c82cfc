/*
 * Runs a program in a child process with both its output streams joined in one pipe, reads that
 * pipe to its end and then collects the exit status, blocking the caller throughout. Failures
 * before the child exists return early with the reason in the output.
 */
#include "platform/files/run_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace hp {

ProgramResult runProgram(const std::vector<std::string>& argv, const std::string& workingDir) {
    ProgramResult result;
    if (argv.empty()) {
        result.output = "no program to run";
        return result;
    }
    int pipeFds[2];
    // Close-on-exec drops the pipe's own descriptors in the new program, while the copies made by
    // dup2 stay open as its output.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        result.output = std::string("cannot make a pipe: ") + std::strerror(errno);
        return result;
    }
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // What the child may say when exec fails: prepared before the fork, the child only writes it.
    const std::string execFailed = "cannot run " + argv[0] + "\n";
    const pid_t pid = fork();
    if (pid < 0) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        result.output = std::string("cannot start ") + argv[0] + ": " + std::strerror(errno);
        return result;
    }
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        if (!workingDir.empty() && chdir(workingDir.c_str()) != 0) _exit(127);
        execvp(args[0], args.data());
        ssize_t ignored = write(STDERR_FILENO, execFailed.data(), execFailed.size());
        (void)ignored;
        // _exit skips the exit handlers and buffered output that the child inherited from the
        // parent.
        _exit(127);
    }
    // While the parent held a write end, the read loop would never see the end of the output.
    close(pipeFds[1]);
    char buffer[4096];
    for (;;) {
        ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n > 0) {
            result.output.append(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;
    }
    close(pipeFds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.started = true;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The message is compared too, because a program that did run may itself exit with 127.
    if (result.exitCode == 127 && result.output == execFailed) result.started = false;
    return result;
}

}  // namespace hp
