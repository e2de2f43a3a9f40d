/*
 * Starts a program with posix_spawnp and reports how it ended. Start returns the process id or -1,
 * Wait blocks until that process ends and turns its status into an Exit, and Run does both in
 * turn. A caller of Start must pass the id to Wait, or the ended child stays behind as a zombie.
 */
#include "engine/platform/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace engine {

int ChildProcess::Start(const std::vector<std::string>& argv, std::string* error, bool quiet) {
    if (argv.empty()) {
        if (error) *error = "nothing to run";
        return -1;
    }
    // The pointers borrow the strings in argv, and the list must end with a null pointer.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A child never reads the game's terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // A blocked signal mask and ignored signals survive exec. The child therefore starts with
    // nothing blocked and SIGPIPE at its default, so writing to a closed pipe ends it as usual.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    // The error comes back as the return value, not in errno; a name without a slash is looked up
    // in PATH.
    const int rc = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        if (error) *error = "cannot start " + argv[0] + ": " + std::strerror(rc);
        return -1;
    }
    return static_cast<int>(pid);
}

ChildProcess::Exit ChildProcess::Wait(int pid) {
    int status = 0;
    pid_t r;
    do {
        // A signal handled by this process can interrupt the wait, which then starts again.
        r = waitpid(pid, &status, 0);
    } while (r < 0 && errno == EINTR);
    if (r < 0) return {false, true, std::string("could not be waited for: ") + std::strerror(errno)};
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {true, true, {}};
    return {false, true,
            WIFEXITED(status) ? "exited with status " + std::to_string(WEXITSTATUS(status))
                              : "was ended by signal " + std::to_string(WTERMSIG(status))};
}

ChildProcess::Exit ChildProcess::Run(const std::vector<std::string>& argv, bool quiet) {
    std::string error;
    const int pid = Start(argv, &error, quiet);
    // The second value is false only here, where no child ever started; Wait always sets it to
    // true.
    if (pid < 0) return {false, false, error};
    return Wait(pid);
}

}  // namespace engine
