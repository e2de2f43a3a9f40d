#pragma once
// ReviewController: asks the player to rate the game through the store's
// in-app review flow (engine::ReviewService), rarely.
//
// The automatic prompt, offered after a won level, goes ahead only when the
// level about to be loaded has build index kMinBuildIndex or higher and
// reviewPromptTimer seconds of real time (unaffected by pause and slow
// motion) have passed since the component started or since the last review
// dialog that was shown. The service wants a prepared request object before
// it shows its dialog: the component fetches one at start and again every
// reviewRequestTimer seconds of real time while none is held; one serves a
// single dialog. The menu's review button (ShowReview) asks at any time and
// a dialog shown from it restarts the wait too: the wait running then is
// stopped, never left to end early.
//
// One instance for the run, on an object of its own in the persistent
// prefab: a later copy destroys its own object, so the waits span scene
// loads. In a development run (`--debug`) there is no service client and
// nothing is fetched. Main thread only.
#include <cstdint>
#include <memory>

#include "engine/content/Fields.h"
#include "engine/core/Routine.h"
#include "engine/platform/ReviewService.h"
#include "game/core/DestructibleSingleton.h"
#include "game/core/GameHooks.h"
#include "game/level/LevelHooks.h"

class ReviewController final : public DestructibleSingleton<ReviewController>,
                               public GameReviewHook,
                               public LevelReviewHook {
    ZARNEL_COMPONENT(ReviewController)
public:
    static constexpr std::int32_t kMinBuildIndex = 10;

    float reviewPromptTimer = 300.f;   // seconds of real time
    float reviewRequestTimer = 140.f;  // seconds of real time
    bool canShowPrompt = false;
    bool requesting = false;

    void Awake() override;
    void Start() override;

    // currentBI: build index of the level about to be loaded. False, doing
    // nothing, below kMinBuildIndex or while the wait runs.
    bool TryShowReviewPrompt(std::int32_t currentBI) override;
    // Starts the review window routine, whatever the waits say.
    void ShowReview() override;

    bool HoldsRequest() const { return _playReviewInfo != nullptr; }

private:
    engine::Routine PromptTimer();
    engine::Routine FetchLoop();
    engine::Routine Fetch();
    engine::Routine ReviewWindow();
    void RestartPromptTimer();

    float timer = 0.f;         // the prompt's wait, made before the first frame
    float requestTimer = 0.f;  // the fetch loop's wait
    // A service client is in use (none in a development run); the service
    // itself is asked for at each use (engine::ReviewService::Get()).
    bool _reviewManager = false;
    std::shared_ptr<const engine::ReviewRequest> _playReviewInfo;
    engine::RoutineHandle promptTimer_;
};
