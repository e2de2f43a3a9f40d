#pragma once
// ForkPool: runs tasks in child processes forked from this one, a few at a
// time, and hands back what each wrote, in task order.
//
// Why children and not threads: one engine session is current for the
// whole process at a time (the handle table and the log are the process's
// and unlocked, as the main loop wants them), so simulations on several
// threads would need a session per thread and a locked handle table on the
// hottest path of the engine. Each simulation runs in a session of its own
// in any case, so a result never depends on what was simulated before it
// nor on how many run at once: the search is deterministic whatever the
// core count. Measured on PULSATING 10 (511 tasks, one job): 3.7 s in
// Release, 66 s under ASan, of which the parent's forks take 4.2 s (6 %);
// that is the most threads could win back.
//
// A task runs in the child and returns the text to send back; the child
// then leaves with _exit, so nothing of the parent (open sessions, stdio
// buffers, sanitizer exit checks) runs twice. A child that crashes or
// returns nothing gives an empty string. Linux only (fork, poll).
#include <functional>
#include <string>
#include <vector>

namespace solver {

class ForkPool {
public:
    using Task = std::function<std::string()>;

    // jobs < 1: as many as the CPUs this process may run on (its affinity mask).
    explicit ForkPool(int jobs = 0);
    int jobs() const { return jobs_; }

    // Runs every task, at most jobs() at once; result i belongs to task i.
    std::vector<std::string> Run(const std::vector<Task>& tasks);
    // Runs tasks as `next` hands them out (false: no more), keeping jobs()
    // children busy, and passes each result to `done` in the order the tasks
    // were handed out, as soon as it and all before it are in. `done`
    // returning false ends the stream: no task starts any more, and children
    // still running are killed (their results would come too late to matter).
    void Stream(const std::function<bool(Task&)>& next, const std::function<bool(std::size_t, std::string&&)>& done);
    // One task in one child (a probe): the same isolation, no parallelism.
    std::string RunOne(const Task& task);

    // The children's stderr: kept (true) or sent to /dev/null (default: the
    // game's own warnings of thousands of runs would bury the solver's report).
    void KeepChildStderr(bool keep) { keepStderr_ = keep; }

    static int AvailableCpus();

private:
    int jobs_;
    bool keepStderr_ = false;
};

}  // namespace solver
