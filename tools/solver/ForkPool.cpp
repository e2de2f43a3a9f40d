/*
 * Forks a child per task, reads the text each one writes into its own pipe, and passes the results
 * on in the order the tasks were handed out. Run and RunOne are thin wrappers around Stream, which
 * holds the whole loop: fill the free slots, wait for output, collect finished children, deliver
 * what is next in line. A child counts as finished when its pipe reaches the end, and its exit
 * status then decides whether its text is used. Both callbacks run in the parent, between polls.
 */
#include "tools/solver/ForkPool.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>

namespace solver {
namespace {

// One running child. The fd is the parent's read end of the pipe, open until reap closes it, and
// out gathers the text piece by piece until the pipe ends.
struct Child {
    std::size_t task = 0;
    pid_t pid = -1;
    int fd = -1;
    std::string out;
};

// A write may take only part of the text, so the loop goes on from what was accepted, and a call
// interrupted by a signal is simply tried again.
void WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

// The affinity mask comes first because it can allow fewer CPUs than are online. The online count
// is the fallback, and the result is at least 1, so a pool always has a slot to run in.
int ForkPool::AvailableCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return n;
    }
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<int>(n) : 1;
}

ForkPool::ForkPool(int jobs) : jobs_(jobs > 0 ? jobs : AvailableCpus()) {}

std::string ForkPool::RunOne(const Task& task) { return Run({task}).front(); }

std::vector<std::string> ForkPool::Run(const std::vector<Task>& tasks) {
    // Sized up front, so each result can be stored by its task's index.
    std::vector<std::string> results(tasks.size());
    std::size_t handed = 0;
    Stream(
        [&](Task& task) {
            if (handed == tasks.size()) return false;
            task = tasks[handed++];
            return true;
        },
        [&](std::size_t index, std::string&& text) {
            results[index] = std::move(text);
            return true;
        });
    return results;
}

void ForkPool::Stream(const std::function<bool(Task&)>& next,
                      const std::function<bool(std::size_t, std::string&&)>& done) {
    std::vector<Child> running;
    // Results that came in before an earlier task's: held until their turn.
    std::map<std::size_t, std::string> waiting;
    // handed numbers the tasks as they start, and delivered is the next index owed to done. Tasks
    // between the two are still running or held in waiting.
    std::size_t handed = 0, delivered = 0;
    bool more = true, stopped = false;
    // Buffered output written before the fork would be written again by every child.
    std::fflush(stdout);
    std::fflush(stderr);

    auto start = [&](const Task& task) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
        const pid_t pid = fork();
        if (pid < 0) {
            close(fds[0]);
            close(fds[1]);
            throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
        }
        if (pid == 0) {
            close(fds[0]);
            if (!keepStderr_) {
                const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
                if (null >= 0) dup2(null, STDERR_FILENO);
            }
            std::string text;
            try {
                text = task();
            } catch (...) {
                // An exception must not leave this block: it would unwind into the child's copy of
                // the parent's code. A task that throws sends an empty text instead.
                text.clear();
            }
            WriteAll(fds[1], text);
            close(fds[1]);
            _exit(0);
        }
        // The parent must drop its write end at once. While any copy of it stays open the pipe
        // never reports its end, and children forked later would inherit one.
        close(fds[1]);
        running.push_back({handed++, pid, fds[0], {}});
    };
    // Waits for the child so that no zombie stays behind. True only for a normal exit with status
    // 0, so death by a signal gives false.
    auto reap = [](Child& c) {
        close(c.fd);
        int status = 0;
        while (waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {
        }
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };

    while (!stopped) {
        while (more && static_cast<int>(running.size()) < jobs_) {
            Task task;
            more = next(task);
            if (more) start(task);
        }
        // With at least one slot, nothing running after the refill means that next has no more
        // tasks and every result has been delivered.
        if (running.empty()) break;
        std::vector<pollfd> polls;
        for (const Child& c : running) polls.push_back({c.fd, POLLIN, 0});
        if (poll(polls.data(), polls.size(), -1) < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
        }
        // Entries of polls and running match by index. Going backwards keeps that true, since an
        // erase shifts only entries already visited.
        for (std::size_t i = polls.size(); i-- > 0;) {
            if (!(polls[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Child& c = running[i];
            char buffer[65536];
            // Takes one buffer per child and round. A closed pipe may still hold text, so only a
            // read that returns nothing more ends the child, not the hang-up flag.
            const ssize_t n = read(c.fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n > 0) {
                c.out.append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            // End of the pipe: the child has written everything (or died).
            const bool clean = reap(c);
            // Whatever a failed child had written before it died is thrown away, so a partial text
            // is never taken for a result.
            waiting[c.task] = clean ? std::move(c.out) : std::string();
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
        }
        // Delivers the unbroken run from delivered onwards. If tasks 1 and 2 finish first they
        // wait here, and when task 0 comes in all three go out in one pass.
        for (auto it = waiting.find(delivered); !stopped && it != waiting.end(); it = waiting.find(delivered)) {
            std::string text = std::move(it->second);
            waiting.erase(it);
            stopped = !done(delivered++, std::move(text));
        }
    }
    // Children are left here only when done ended the stream early. Each is killed first, so that
    // the wait in reap cannot last as long as its task.
    for (Child& c : running) {
        kill(c.pid, SIGKILL);
        reap(c);
    }
}

}  // namespace solver
