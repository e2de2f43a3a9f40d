#include "game/services/ReviewController.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/platform/AppInfo.h"
#include "game/services/ReviewDialog.h"
#include "game/services/ServiceSingleton.h"

ZARNEL_REGISTER(ReviewController, "ReviewController") {
    b.Field("reviewPromptTimer", &ReviewController::reviewPromptTimer)
        .Field("reviewRequestTimer", &ReviewController::reviewRequestTimer);
}

namespace {

const bool kAnswers = GameHooks::AnswersThrough<GameReviewHook, ReviewController>() &&
                      GameHooks::AnswersThrough<LevelReviewHook, ReviewController>();

// A service call the routines wait on frame by frame.
struct Pending {
    bool done = false;
    engine::ReviewErrorCode code = engine::ReviewErrorCode::NoError;
    std::shared_ptr<const engine::ReviewRequest> request;
};

}  // namespace

void ReviewController::Awake() {
    if (!RegisterSingleInstance(this)) return;
    StoreInstance(this);
    ReviewDialog::UseForDesktopReviews();
}

void ReviewController::Start() {
    timer = reviewPromptTimer;
    promptTimer_ = StartRoutine(PromptTimer());
    if (engine::AppInfo::developmentRun()) return;
    _reviewManager = true;
    StartRoutine(FetchLoop());
}

engine::Routine ReviewController::PromptTimer() {
    co_await engine::WaitForSecondsRealtime(timer);
    canShowPrompt = true;
}

void ReviewController::RestartPromptTimer() {
    // A wait already running (the menu's dialog came first) would end early.
    StopRoutine(promptTimer_);
    promptTimer_ = StartRoutine(PromptTimer());
}

engine::Routine ReviewController::FetchLoop() {
    requestTimer = reviewRequestTimer;
    for (;;) {
        co_await StartRoutine(Fetch());
        co_await engine::WaitForSecondsRealtime(requestTimer);
    }
}

engine::Routine ReviewController::Fetch() {
    if (requesting || _playReviewInfo || !_reviewManager) co_return;
    requesting = true;
    auto pending = std::make_shared<Pending>();
    engine::ReviewService::Get().RequestReviewFlow(
        [pending](engine::ReviewErrorCode code, std::shared_ptr<const engine::ReviewRequest> request) {
            pending->done = true;
            pending->code = code;
            pending->request = std::move(request);
        });
    // The wait holds a plain pointer: `pending` outlives it, and a shared
    // copy inside a co_await temporary is released twice by GCC 12.
    co_await engine::WaitUntil([p = pending.get()] { return p->done; });
    if (pending->code != engine::ReviewErrorCode::NoError || !pending->request)
        engine::Log::Error(std::string(engine::ReviewErrorName(pending->code)));
    else
        _playReviewInfo = std::move(pending->request);
    requesting = false;
}

engine::Routine ReviewController::ReviewWindow() {
    if (_playReviewInfo && _reviewManager) {
        // Taken now, not after the dialog: a second window started meanwhile
        // must not launch the same request again.
        std::shared_ptr<const engine::ReviewRequest> request = std::move(_playReviewInfo);
        _playReviewInfo = nullptr;
        auto pending = std::make_shared<Pending>();
        engine::ReviewService::Get().LaunchReviewFlow(std::move(request), [pending](engine::ReviewErrorCode code) {
            pending->done = true;
            pending->code = code;
        });
        // The wait holds a plain pointer: `pending` outlives it, and a shared
        // copy inside a co_await temporary is released twice by GCC 12.
        co_await engine::WaitUntil([p = pending.get()] { return p->done; });
        if (pending->code != engine::ReviewErrorCode::NoError) {
            engine::Log::Error("Error launching app review: " + std::string(engine::ReviewErrorName(pending->code)));
        } else {
            engine::Log::Info("Review Shown Successfully!");
            canShowPrompt = false;
            RestartPromptTimer();
        }
        co_return;
    }
    engine::Log::Warning("Play Review Info Object is Null, could not show prompt.");
    co_await StartRoutine(Fetch());
}

bool ReviewController::TryShowReviewPrompt(std::int32_t currentBI) {
    if (currentBI < kMinBuildIndex || !canShowPrompt) return false;
    StartRoutine(ReviewWindow());
    return true;
}

void ReviewController::ShowReview() { StartRoutine(ReviewWindow()); }
