#pragma once
// UrlOpener: opens a link with the system (the settings screen's support
// mail and web pages).
//
// Only two kinds of link are ever handed to the system: "https:" pages
// (with a host: "https://host/…") and "mailto:" addresses. The scheme is
// matched without regard to case, as URLs define; anything else — other
// schemes, no scheme, spaces, control characters, more than kMaxUrlLength
// bytes — is refused with a log line and never reaches the system.
//
// Backends, chosen at start-up with Use: the desktop one (the default)
// runs `xdg-open <url>` through posix_spawn — never a shell, so nothing in
// a link can become a command — and reaps the child on a thread of its
// own; an xdg-open that fails is logged through the MainThreadQueue. Tests
// substitute RecordingUrlOpener, or give the desktop opener a spawn hook.
// Open: main thread only.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class UrlOpener {
public:
    static constexpr std::size_t kMaxUrlLength = 2048;

    virtual ~UrlOpener() = default;

    // The opener in use (the desktop one until the app or a test chooses).
    static UrlOpener& Get();
    // nullptr: back to a fresh desktop opener.
    static void Use(std::unique_ptr<UrlOpener> opener);

    // Checks the link, then hands it to the system. False (and a log line)
    // when the link is refused or the system could not be asked; true means
    // the request left, not that a browser showed it.
    bool Open(std::string_view url);

    // True for links Open hands on; otherwise `why` says what is wrong.
    static bool IsAllowed(std::string_view url, std::string* why = nullptr);

protected:
    // Called with an allowed link only.
    virtual bool Launch(const std::string& url) = 0;
};

// RFC 3986 percent-encoding: unreserved characters (A-Z a-z 0-9 - . _ ~)
// stay, every other byte becomes %XX (upper-case hex), so the text can sit
// in a query value such as a mailto subject ("V1.2 (beta)" →
// "V1.2%20%28beta%29"). UTF-8 text is encoded byte by byte.
std::string PercentEncode(std::string_view text);

class DesktopUrlOpener final : public UrlOpener {
public:
    // Starts `argv` (argv[0] the program, looked up in PATH); returns the
    // child's pid, or -1 with `*error`.
    using SpawnFn = std::function<int(const std::vector<std::string>& argv, std::string* error)>;

    DesktopUrlOpener();
    // With a hook, nothing is started for real: the hook gets the argv.
    explicit DesktopUrlOpener(SpawnFn spawn);

    // The argv a link is opened with.
    static std::vector<std::string> Command(const std::string& url);
    // The real spawn: posix_spawnp with the process's environment, and a
    // detached thread that waits for the child.
    static int Spawn(const std::vector<std::string>& argv, std::string* error);

protected:
    bool Launch(const std::string& url) override;

private:
    SpawnFn spawn_;
};

// Keeps every link it is asked to open (tests of the game's link buttons).
class RecordingUrlOpener final : public UrlOpener {
public:
    std::vector<std::string> opened;

protected:
    bool Launch(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
};

}  // namespace engine
