#include "engine/ui/Ui.h"

#include "engine/core/Screen.h"
#include "engine/core/SessionState.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {
struct SafeArea {
    std::optional<UiRect> area;
};
std::optional<UiRect>& SafeAreaOverride() { return SessionState::Current().Get<SafeArea>().area; }
}  // namespace

bool UI::Raycast(glm::vec2 screen, UiHit& hit) {
    for (Canvas* canvas : Canvas::SortedForHits()) {
        // Laid out first (a comparison per element when nothing changed), so
        // a question asked in the first frame of a scene, or after code moved
        // something in Update, sees the layout as it stands.
        canvas->UpdateLayout();
        if (UiTree::Raycast(*canvas, screen, hit)) return true;
    }
    return false;
}

bool UI::IsPointerOverUI(glm::vec2 screen) {
    UiHit hit;
    return Raycast(screen, hit);
}

bool UI::IsPointerOverGameObject(int fingerId) {
    for (const Touch& t : Input::touches())
        if (t.fingerId == fingerId) return IsPointerOverUI(t.position);
    return false;
}

UiRect UI::SafeArea() {
    if (SafeAreaOverride()) return *SafeAreaOverride();
    return {{0.f, 0.f}, {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}};
}

void UI::SetSafeArea(std::optional<UiRect> area) { SafeAreaOverride() = area; }

GameObject* UI::currentSelectedGameObject() { return UiSystem::Get().pointers().selected(); }

void UI::SetSelectedGameObject(GameObject* object) { UiSystem::Get().pointers().SetSelected(object); }

}  // namespace engine
