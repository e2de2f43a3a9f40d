/*
 * Checks a link, then starts a separate program to open it. Open is the gate: IsAllowed decides,
 * and only then does the backend's Launch run. The desktop Launch passes an argument list to its
 * spawn function; the real one returns once the child has started, while a detached thread
 * collects the exit status and posts any failure for logging. Failures to start therefore come
 * back as false, and later ones appear only in the log.
 */
#include "engine/platform/UrlOpener.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/SessionState.h"
#include "engine/platform/MainThreadQueue.h"

// POSIX leaves this declaration to the program; the child receives this environment.
extern char** environ;

namespace engine {
namespace {

struct CurrentOpener {
    std::unique_ptr<UrlOpener> opener = std::make_unique<DesktopUrlOpener>();
};
// Returns the owning pointer by reference so that Use can assign to it.
std::unique_ptr<UrlOpener>& Current() { return SessionState::Current().Get<CurrentOpener>().opener; }

// Returns false in every case, so a check can refuse and give its reason in one statement; `why`
// may be null.
bool Refuse(std::string* why, const char* reason) {
    if (why) *why = reason;
    return false;
}

// Only `text` is lowered, so `prefix` must be given in lower case: "HTTPS:" matches "https:".
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// A link as it may appear in a log line: printable, and not too long.
std::string Shown(std::string_view url) {
    std::string out;
    for (char c : url.substr(0, 120)) {
        const auto u = static_cast<unsigned char>(c);
        out += (u < 0x20 || u >= 0x7f) ? '?' : c;
    }
    if (url.size() > 120) out += "...";
    return out;
}

}  // namespace

UrlOpener& UrlOpener::Get() { return *Current(); }

void UrlOpener::Use(std::unique_ptr<UrlOpener> opener) {
    Current() = opener ? std::move(opener) : std::make_unique<DesktopUrlOpener>();
}

bool UrlOpener::IsAllowed(std::string_view url, std::string* why) {
    if (url.empty()) return Refuse(why, "the link is empty");
    if (url.size() > kMaxUrlLength) return Refuse(why, "the link is longer than 2048 bytes");
    for (char c : url) {
        // Plain char may be signed; without the cast a byte from 0x80 up could be negative and
        // match the control character test instead.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return Refuse(why, "the link holds a space or a control character");
        if (u >= 0x80) return Refuse(why, "the link holds a non-ASCII byte (percent-encode it)");
        if (c == '\\') return Refuse(why, "the link holds a backslash");
    }
    if (StartsWithNoCase(url, "https:")) {
        std::string_view rest = url.substr(6);
        if (!rest.starts_with("//")) return Refuse(why, "an https link needs a host (https://host/...)");
        rest.remove_prefix(2);
        const std::size_t hostEnd = rest.find_first_of("/?#");
        if (rest.substr(0, hostEnd).empty()) return Refuse(why, "an https link needs a host (https://host/...)");
        return true;
    }
    if (StartsWithNoCase(url, "mailto:")) {
        // 7 is the length of "mailto:" itself, so nothing follows the scheme.
        if (url.size() == 7) return Refuse(why, "a mailto link needs an address");
        return true;
    }
    return Refuse(why, "only https: and mailto: links are opened");
}

bool UrlOpener::Open(std::string_view url) {
    std::string why;
    if (!IsAllowed(url, &why)) {
        Log::EngineWarning("not opening link \"" + Shown(url) + "\": " + why);
        return false;
    }
    // Launch gets its own string, since a string_view need not end in a null.
    return Launch(std::string(url));
}

std::string PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        const bool unreserved = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
                                u == '-' || u == '.' || u == '_' || u == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            // High four bits, then low four: '(' is 0x28 and becomes "%28". The unsigned value
            // keeps both indexes within 0 to 15.
            out += kHex[u >> 4];
            out += kHex[u & 0xF];
        }
    }
    return out;
}

// ---- desktop ----

DesktopUrlOpener::DesktopUrlOpener() : spawn_(&DesktopUrlOpener::Spawn) {}

// An empty hook falls back to the real Spawn, so spawn_ can be called without a check.
DesktopUrlOpener::DesktopUrlOpener(SpawnFn spawn)
    : spawn_(spawn ? std::move(spawn) : SpawnFn(&DesktopUrlOpener::Spawn)) {}

// The link is one argument of its own and needs no quoting.
std::vector<std::string> DesktopUrlOpener::Command(const std::string& url) { return {"xdg-open", url}; }

bool DesktopUrlOpener::Launch(const std::string& url) {
    std::string error;
    // Any negative result counts as failure; the pid itself is not used here.
    if (spawn_(Command(url), &error) < 0) {
        Log::EngineError("cannot open link \"" + Shown(url) + "\": " + error);
        return false;
    }
    return true;
}

int DesktopUrlOpener::Spawn(const std::vector<std::string>& argv, std::string* error) {
    if (argv.empty()) {
        if (error) *error = "nothing to run";
        return -1;
    }
    // These pointers borrow the strings in `argv`, which must stay unchanged until the spawn call
    // returns. The null at the end marks the end of the list.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The launcher and the browser it starts never read the game's terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // A signal the game blocks or ignores (SIGPIPE, SIGXFSZ) must not stay so in the
    // browser: ignored signals survive exec.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // Without these flags the mask and the default set above would be ignored.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    // The error is the return value, not errno, so strerror takes rc below; pid means something
    // only when rc is 0.
    const int rc = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
    // Released before rc is tested, so success and failure both clean up.
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        if (error) *error = "cannot start " + argv[0] + ": " + std::strerror(rc);
        return -1;
    }
    // xdg-open may live as long as the browser it starts: wait for it off
    // the main thread, so it never lingers as a zombie.
    std::thread([pid, program = argv[0]] {
        int status = 0;
        pid_t r;
        // A signal handled on this thread can interrupt the wait; EINTR means try again, not that
        // the child ended.
        do {
            r = waitpid(pid, &status, 0);
        } while (r < 0 && errno == EINTR);
        if (r < 0 || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) return;
        // The exit status may be read only after a normal exit. waitpid is called without options,
        // so the other case is death by signal.
        const std::string how = WIFEXITED(status) ? "exited with status " + std::to_string(WEXITSTATUS(status))
                                                  : "was ended by signal " + std::to_string(WTERMSIG(status));
        // The closure holds copies, because this thread may be gone when the queue drains.
        MainThreadQueue::Get().Post([program, how] { Log::EngineWarning("opening a link: " + program + " " + how); });
    }).detach();
    return static_cast<int>(pid);
}

}  // namespace engine
