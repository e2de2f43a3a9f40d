#pragma once
// ReviewService: the store's in-app review flow, in two asynchronous steps:
// request a flow (an error code and, on success, a request object), then
// launch the flow with that object (an error code). A request object serves
// one launch. Each operation completes exactly once, never inside the call:
// in a later frame, through the MainThreadQueue, on the main thread.
//
// Backends, chosen with Use: DesktopReviewService (the default) and
// FakeReviewService (tests). The desktop's requests always succeed; its
// launch shows the game's in-game dialog (SetDialog) and completes without
// error when the dialog closes. With no dialog set, a launch fails with
// ErrorLaunchingFlow. Main thread only.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

enum class ReviewErrorCode {
    NoError = 0,
    NoActiveNetwork,
    ErrorRequestingFlow,
    ErrorLaunchingFlow,
    InvalidRequest,
    ServiceUnavailable,
};

// The enumerator's name ("ErrorRequestingFlow"), as the game logs it.
std::string_view ReviewErrorName(ReviewErrorCode code);

// A prepared request; only the service that issued it reads it.
struct ReviewRequest {
    int serial = 0;
};

class ReviewService {
public:
    using RequestDone = std::function<void(ReviewErrorCode, std::shared_ptr<const ReviewRequest>)>;
    using LaunchDone = std::function<void(ReviewErrorCode)>;

    virtual ~ReviewService() = default;

    static ReviewService& Get();
    // nullptr: back to a fresh desktop service.
    static void Use(std::unique_ptr<ReviewService> service);

    virtual void RequestReviewFlow(RequestDone done) = 0;
    virtual void LaunchReviewFlow(std::shared_ptr<const ReviewRequest> request, LaunchDone done) = 0;
};

class DesktopReviewService final : public ReviewService {
public:
    // Shows the dialog; calls `closed` once when it has closed (by either
    // button, or because it was torn down with its scene).
    using Dialog = std::function<void(std::function<void()> closed)>;

    void SetDialog(Dialog dialog) { dialog_ = std::move(dialog); }

    void RequestReviewFlow(RequestDone done) override;
    void LaunchReviewFlow(std::shared_ptr<const ReviewRequest> request, LaunchDone done) override;

private:
    Dialog dialog_;
    int issued_ = 0;
};

// Tests' stand-in: each operation counted, results as configured.
class FakeReviewService final : public ReviewService {
public:
    ReviewErrorCode requestResult = ReviewErrorCode::NoError;
    ReviewErrorCode launchResult = ReviewErrorCode::NoError;
    int requests = 0, launches = 0;

    void RequestReviewFlow(RequestDone done) override;
    void LaunchReviewFlow(std::shared_ptr<const ReviewRequest> request, LaunchDone done) override;
};

}  // namespace engine
