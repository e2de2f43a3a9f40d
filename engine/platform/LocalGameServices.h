#pragma once
// LocalGameServices: the desktop's game services. Sign-in always succeeds;
// each achievement's progress is kept in achievements.json in the data
// folder (AchievementStore) and never drops: a report below the stored
// value leaves it. A report that is not a finite number, or names no valid
// identifier, fails.
//
// Writes coalesce, since the game reports on every bounce and fling: a
// changed value is written at once when it is the first to reach 100 % (an
// unlock is never left to a later write), otherwise at most once per second
// of real time (Time::unscaledTime), and whatever is unwritten goes out when
// the application is paused and when the backend ends (quit).
//
// The achievements list is an in-game overlay the game draws: it hands a
// presenter to SetListPresenter; without one the list is only logged.
// Main thread only.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/AchievementStore.h"
#include "engine/platform/GameServices.h"

namespace engine {

class LocalGameServices final : public GameServices, public FrameSystem {
public:
    struct Entry {
        std::string id;
        double percent = 0.0;
    };
    using ListPresenter = std::function<void(const AchievementStore::Progress& progress)>;

    static constexpr double kWriteInterval = 1.0;  // seconds of real time

    // Keeps the progress in memory only (the session's default: tests and
    // tools never touch a file of the player's).
    LocalGameServices() = default;
    // Keeps it in `file` (the game: DefaultFile()).
    explicit LocalGameServices(std::filesystem::path file) : file_(std::move(file)) {}
    // achievements.json in the data folder.
    static std::filesystem::path DefaultFile();
    ~LocalGameServices() override;

    void SetDebugLogEnabled(bool enabled) override { debugLog_ = enabled; }
    void Initialize(const GameServicesConfig& config) override;
    void Activate() override {}
    void Authenticate(Result done) override;
    void ShowAchievementsUI() override;
    void ReportProgress(const std::string& achievementId, double percent, Result done) override;

    void SetListPresenter(ListPresenter presenter) { presenter_ = std::move(presenter); }
    const AchievementStore::Progress& progress();
    // Files written so far (tests count them under a burst of reports).
    int writes() const { return writes_; }
    // Writes what is unwritten now; false when that write failed (the
    // progress stays in memory and due).
    bool Flush();

    void EndOfFrame() override;
    void ApplicationPause(bool paused) override;

private:
    void EnsureLoaded();
    bool Write();

    std::filesystem::path file_;
    AchievementStore::Progress progress_;
    ListPresenter presenter_;
    bool loaded_ = false;
    bool dirty_ = false;
    bool debugLog_ = false;
    bool wroteOnce_ = false;
    bool failing_ = false;  // the last write failed and said so
    double lastWrite_ = 0.0;
    int writes_ = 0;
};

}  // namespace engine
