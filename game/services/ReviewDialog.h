#pragma once
// ReviewDialog: the desktop's review flow (content/prefabs/ReviewDialog.json),
// an in-game modal window (Tolvane::UI::ModalWindowManagerMine) over a
// backdrop that takes every touch: "Rate" opens the store page of the build's
// configuration (GPGSIds::Get().storePage, https) with the URL opener, "Not
// now" only closes. The launch of the review flow completes once the window
// has faded out — or the dialog was torn down some other way — without
// error. It survives scene loads: a won level moves on behind it.
// Main thread only.
#include <functional>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SessionState.h"
#include "game/ui/ModalWindowManagerMine.h"

class ReviewDialog final : public engine::Component {
    ZARNEL_COMPONENT(ReviewDialog)
public:
    static constexpr const char* kPrefab = "content/prefabs/ReviewDialog.json";
    // Seconds of real time the window takes to fade out.
    static constexpr float kCloseTime = 0.3f;

    engine::Ref<Tolvane::UI::ModalWindowManagerMine> window;

    // Makes the desktop's review service show this dialog (when the
    // service in use is the desktop's).
    static void UseForDesktopReviews();
    // Shows a dialog; `closed` runs once it has gone. Null (and `closed`
    // at once) when the prefab cannot be read (logged).
    static ReviewDialog* Show(std::function<void()> closed);
    static ReviewDialog* Open() { return open_.Get(); }

    void Start() override;
    void OnDestroy() override;

    void Rate();
    void NotNow();

private:
    engine::Routine OpenWindow();
    engine::Routine CloseAndGo();

    std::function<void()> closed_;
    bool closing_ = false;
    inline static engine::SessionRef<ReviewDialog> open_;
};
