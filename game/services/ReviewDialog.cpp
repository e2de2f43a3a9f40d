/*
 * Shows the desktop's review prompt as a modal window and tells the caller when it has gone. Show
 * builds the object from its prefab and stores the callback, and Start opens the window one frame
 * later. Rate and NotNow both end in CloseAndGo, which closes the window, waits and destroys the
 * object. The callback runs from OnDestroy, so a dialog removed in some other way reports through
 * the same path.
 */
#include "game/services/ReviewDialog.h"

#include <string>
#include <vector>

#include "engine/content/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/ReviewService.h"
#include "engine/platform/UrlOpener.h"
#include "game/services/GPGSIds.h"

ZARNEL_REGISTER(ReviewDialog, "ReviewDialog") {
    b.Field("window", &ReviewDialog::window)
        .Method("Rate", &ReviewDialog::Rate)
        .Method("NotNow", &ReviewDialog::NotNow);
}

void ReviewDialog::UseForDesktopReviews() {
    if (auto* desktop = dynamic_cast<engine::DesktopReviewService*>(&engine::ReviewService::Get()))
        desktop->SetDialog([](std::function<void()> closed) { Show(std::move(closed)); });
}

ReviewDialog* ReviewDialog::Show(std::function<void()> closed) {
    std::vector<std::string> errors;
    const std::shared_ptr<engine::Prefab> prefab = engine::Prefab::Read(kPrefab, errors);
    // A prefab read with errors counts as unreadable even if an object came back, so nothing is
    // built from it.
    engine::GameObject* made = prefab && errors.empty() ? prefab->Instantiate() : nullptr;
    ReviewDialog* dialog = made ? made->GetComponent<ReviewDialog>() : nullptr;
    if (!dialog) {
        for (const std::string& e : errors) engine::Log::EngineError(e);
        engine::Log::EngineError(std::string("the review dialog cannot be shown: ") + kPrefab + " has no ReviewDialog");
        if (made) engine::World::Get().Destroy(made);
        if (closed) closed();
        return nullptr;
    }
    engine::World::Get().DontDestroyOnLoad(*made);
    dialog->closed_ = std::move(closed);
    open_ = dialog;
    return dialog;
}

void ReviewDialog::Start() {
    if (!window) engine::Log::Error("Error: The review dialog " + gameObject().name + " has no window.");
    StartRoutine(OpenWindow());
}

engine::Routine ReviewDialog::OpenWindow() {
    // The window wires its buttons before its first frame: open it after.
    co_await engine::NextFrame();
    // A button may have been pressed during the one-frame wait; opening now would bring back a
    // window that is already closing.
    if (window && !closing_) window->OpenWindow();
}

void ReviewDialog::Rate() {
    if (closing_) return;
    const std::string& page = GPGSIds::Get().storePage;
    if (page.empty())
        engine::Log::Error("Error: No store page in the build configuration.");
    else
        engine::UrlOpener::Get().Open(page);
    StartRoutine(CloseAndGo());
}

void ReviewDialog::NotNow() {
    if (closing_) return;
    StartRoutine(CloseAndGo());
}

engine::Routine ReviewDialog::CloseAndGo() {
    // From here on Rate and NotNow return at once, so a second press during the 0.3 s wait neither
    // opens the store page again nor starts a second close.
    closing_ = true;
    if (window) window->CloseWindow();
    co_await engine::WaitForSecondsRealtime(kCloseTime);
    engine::World::Get().Destroy(&gameObject());
}

void ReviewDialog::OnDestroy() {
    if (!closed_) return;
    // Moved out and cleared before the call, so a callback that leads back here finds nothing left
    // to run.
    std::function<void()> closed = std::move(closed_);
    closed_ = nullptr;
    closed();
}
