/*
 * Keeps achievement progress in memory and saves it to a file at a limited rate. The file is
 * loaded once, by the first operation that needs it; reports then raise values and mark them
 * unsaved. An unlock is written at once, other progress when the interval allows, at a pause or at
 * destruction.
 */
#include "engine/platform/LocalGameServices.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Folders.h"

namespace engine {

LocalGameServices::~LocalGameServices() {
    if (dirty_) Write();
}

void LocalGameServices::Initialize(const GameServicesConfig& config) {
    debugLog_ = debugLog_ || config.debugLog;
    EnsureLoaded();
}

std::filesystem::path LocalGameServices::DefaultFile() { return Folders::Data() / AchievementStore::kFileName; }

void LocalGameServices::EnsureLoaded() {
    if (loaded_) return;
    // A second load would replace progress raised in memory since the first.
    loaded_ = true;
    if (!file_.empty()) progress_ = AchievementStore::Load(file_);
}

const AchievementStore::Progress& LocalGameServices::progress() {
    EnsureLoaded();
    return progress_;
}

void LocalGameServices::Authenticate(Result done) {
    EnsureLoaded();
    if (done) MainThreadQueue::Get().Post([done = std::move(done)] { done(true); });
}

void LocalGameServices::ShowAchievementsUI() {
    EnsureLoaded();
    if (presenter_) {
        presenter_(progress_);
        return;
    }
    Log::EngineInfo("Achievements: " + std::to_string(progress_.size()) + " with progress (no list to show them)");
}

void LocalGameServices::ReportProgress(const std::string& achievementId, double percent, Result done) {
    EnsureLoaded();
    // NaN and infinities are refused, while a finite value out of range is clamped: 130 counts as
    // 100.
    bool ok = std::isfinite(percent) && AchievementStore::ValidId(achievementId);
    if (ok) {
        percent = std::clamp(percent, 0.0, 100.0);
        auto it = progress_.find(achievementId);
        // With -1 for no entry, a first report of 0 percent still creates one. A repeated or lower
        // value changes nothing yet reports success.
        const double before = it == progress_.end() ? -1.0 : it->second;
        if (percent > before) {
            // A full store refuses new ids, but known ones can still rise.
            if (it == progress_.end() && progress_.size() >= AchievementStore::kMaxEntries) {
                ok = false;
            } else {
                progress_[achievementId] = percent;
                dirty_ = true;
                const bool unlocked = percent >= 100.0 && before < 100.0;
                // The first write does not wait for the interval, since no earlier write exists to
                // measure from.
                const bool due = !wroteOnce_ || Time::unscaledTime() - lastWrite_ >= kWriteInterval;
                if (unlocked || due) Write();
            }
        }
    }
    if (debugLog_ && !ok) Log::EngineWarning("Achievements: report for \"" + achievementId + "\" refused");
    if (done) MainThreadQueue::Get().Post([done = std::move(done), ok] { done(ok); });
}

bool LocalGameServices::Flush() { return !dirty_ || Write(); }

void LocalGameServices::EndOfFrame() {
    if (dirty_ && Time::unscaledTime() - lastWrite_ >= kWriteInterval) Write();
}

void LocalGameServices::ApplicationPause(bool paused) {
    if (paused) Flush();
}

bool LocalGameServices::Write() {
    // Cleared first, so progress kept in memory only does not stay marked as unsaved.
    dirty_ = false;
    if (file_.empty()) return true;
    wroteOnce_ = true;
    // Taken whether or not the write succeeds, so EndOfFrame does not retry a failing file every
    // frame.
    lastWrite_ = Time::unscaledTime();
    ++writes_;
    const FileResult r = AtomicFile::Write(file_, AchievementStore::Serialize(progress_));
    // A failed write stays due: it is tried again a second later, at a pause
    // and at quit, with one error line until one succeeds.
    if (!r) {
        dirty_ = true;
        if (!failing_) Log::EngineError("Achievements not saved: " + r.error);
    }
    failing_ = !r;
    return r.ok;
}

}  // namespace engine
