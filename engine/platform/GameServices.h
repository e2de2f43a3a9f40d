#pragma once
// GameServices: the client of the platform's game services (achievements),
// used through the seven operations a phone's client offers: build the
// default configuration, switch the client's debug log, initialise the
// client with a configuration, make it the active social platform, sign the
// local player in, show the achievements list, report an achievement's
// progress.
//
// Asynchronous operations (Authenticate, ReportProgress) complete exactly
// once, never inside the call: their result arrives in a later frame through
// the MainThreadQueue, on the main thread. A result whose session has ended
// is dropped with the queue.
//
// A backend that is also a FrameSystem (timed writes) runs in the session's
// engine while it is the one in use.
//
// Backends, chosen with Use: LocalGameServices (LocalGameServices.h, the
// desktop's: sign-in succeeds, progress kept in the data folder, the list an
// in-game overlay; the session's default keeps progress in memory only, the
// game's run chooses the file); tests substitute FakeGameServices.
// Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct GameServicesConfig {
    bool debugLog = false;
};

class GameServices {
public:
    using Result = std::function<void(bool success)>;

    virtual ~GameServices() = default;

    // The services in use (made on first use: the desktop's).
    static GameServices& Get();
    // nullptr: back to a fresh desktop backend.
    static void Use(std::unique_ptr<GameServices> services);

    virtual GameServicesConfig BuildDefaultConfiguration() const { return {}; }
    virtual void SetDebugLogEnabled(bool enabled) = 0;
    virtual void Initialize(const GameServicesConfig& config) = 0;
    virtual void Activate() = 0;
    virtual void Authenticate(Result done) = 0;
    virtual void ShowAchievementsUI() = 0;
    // percent: 0 to 100.
    virtual void ReportProgress(const std::string& achievementId, double percent, Result done) = 0;
};

// The stand-in tests script: every call is written down, and each result is
// posted as configured.
class FakeGameServices final : public GameServices {
public:
    enum class SignIn { Succeed, Fail, Never };
    struct Report {
        std::string id;
        double percent = 0.0;
        friend bool operator==(const Report&, const Report&) = default;
    };

    SignIn signIn = SignIn::Succeed;
    bool reportsSucceed = true;

    bool debugLog = false;
    int initialized = 0, activated = 0, authenticateCalls = 0, listsShown = 0;
    std::vector<Report> reports;

    void SetDebugLogEnabled(bool enabled) override { debugLog = enabled; }
    void Initialize(const GameServicesConfig&) override { ++initialized; }
    void Activate() override { ++activated; }
    void Authenticate(Result done) override;
    void ShowAchievementsUI() override { ++listsShown; }
    void ReportProgress(const std::string& achievementId, double percent, Result done) override;
};

}  // namespace engine
