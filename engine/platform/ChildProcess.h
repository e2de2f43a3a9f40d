#pragma once
// ChildProcess: starts a program from an argv array with posix_spawnp —
// never through a shell, so nothing in an argument can become a command —
// with stdin (and, when asked, stdout and stderr) on /dev/null, a clean
// signal mask and SIGPIPE back at its default (ignored signals survive
// exec). argv[0] is looked up in PATH.
//
// Start and Wait are safe on any thread; a caller that does not want to
// block reaps the child on a thread of its own.
#include <string>
#include <vector>

namespace engine {

class ChildProcess {
public:
    struct Exit {
        bool ok = false;      // exited with status 0
        bool started = true;  // false: detail says why it could not start
        std::string detail;   // empty when ok: "exited with status 2", "was ended by signal 9", …
    };

    // The child's pid, or -1 with `*error` (a missing program, no memory).
    static int Start(const std::vector<std::string>& argv, std::string* error, bool quiet = false);
    // Blocks until the child ends.
    static Exit Wait(int pid);
    // Start then Wait: how a command ended, or why it could not start.
    static Exit Run(const std::vector<std::string>& argv, bool quiet = true);
};

}  // namespace engine
