/*
 * Holds the session's current review backend and implements the desktop and test ones. Each result
 * is bound into a closure and handed to Later, so the caller's callback runs when the
 * MainThreadQueue drains. A desktop launch that shows a dialog posts its result only once the
 * dialog reports that it closed.
 */
#include "engine/platform/ReviewService.h"

#include "engine/core/SessionState.h"
#include "engine/platform/MainThreadQueue.h"

namespace engine {
namespace {

struct CurrentReview {
    std::unique_ptr<ReviewService> service = std::make_unique<DesktopReviewService>();
};

// Completes `done` in a later frame, exactly once.
template <typename F>
void Later(F done) {
    MainThreadQueue::Get().Post(std::move(done));
}

}  // namespace

std::string_view ReviewErrorName(ReviewErrorCode code) {
    switch (code) {
        case ReviewErrorCode::NoError:
            return "NoError";
        case ReviewErrorCode::NoActiveNetwork:
            return "NoActiveNetwork";
        case ReviewErrorCode::ErrorRequestingFlow:
            return "ErrorRequestingFlow";
        case ReviewErrorCode::ErrorLaunchingFlow:
            return "ErrorLaunchingFlow";
        case ReviewErrorCode::InvalidRequest:
            return "InvalidRequest";
        case ReviewErrorCode::ServiceUnavailable:
            return "ServiceUnavailable";
    }
    // Reached only by a value outside the enumerators.
    return "Unknown";
}

ReviewService& ReviewService::Get() { return *SessionState::Current().Get<CurrentReview>().service; }

// Replacing the backend destroys the old one, so references from Get end here. A fresh desktop
// service has no dialog until SetDialog is called on it.
void ReviewService::Use(std::unique_ptr<ReviewService> service) {
    SessionState::Current().Get<CurrentReview>().service =
        service ? std::move(service) : std::make_unique<DesktopReviewService>();
}

void DesktopReviewService::RequestReviewFlow(RequestDone done) {
    if (!done) return;
    // Incremented first, so serials start at 1; a request without a callback uses none.
    auto request = std::make_shared<ReviewRequest>(ReviewRequest{++issued_});
    Later([done = std::move(done), request] { done(ReviewErrorCode::NoError, request); });
}

void DesktopReviewService::LaunchReviewFlow(std::shared_ptr<const ReviewRequest> request, LaunchDone done) {
    // A missing request is reported as InvalidRequest even when no dialog is set either.
    if (!request || !dialog_) {
        if (done)
            Later([done = std::move(done), code = request ? ReviewErrorCode::ErrorLaunchingFlow
                                                          : ReviewErrorCode::InvalidRequest] { done(code); });
        return;
    }
    // The dialog may close inside the call (torn down at once) or never
    // call twice; the result still arrives once, in a later frame.
    auto once = std::make_shared<LaunchDone>(std::move(done));
    // Copies of this closure share one LaunchDone through the pointer, so a second call on any
    // copy finds it empty and returns. An empty `done` takes the same exit.
    dialog_([once] {
        if (!*once) return;
        Later([done = std::move(*once)] { done(ReviewErrorCode::NoError); });
        *once = nullptr;
    });
}

void FakeReviewService::RequestReviewFlow(RequestDone done) {
    ++requests;
    if (!done) return;
    std::shared_ptr<const ReviewRequest> request;
    // The serial is the running count: after one failed request, the next success carries 2. On
    // failure the request stays null.
    if (requestResult == ReviewErrorCode::NoError) request = std::make_shared<ReviewRequest>(ReviewRequest{requests});
    Later([done = std::move(done), code = requestResult, request] { done(code, request); });
}

void FakeReviewService::LaunchReviewFlow(std::shared_ptr<const ReviewRequest> request, LaunchDone done) {
    ++launches;
    if (!done) return;
    // A null request overrides the configured launchResult.
    const ReviewErrorCode code = request ? launchResult : ReviewErrorCode::InvalidRequest;
    Later([done = std::move(done), code] { done(code); });
}

}  // namespace engine
