/*
 * Drives the UI once per frame from one instance kept in the current session's state.
 * AdvanceTweens is the entry, and each of its stages works on what the one before left. Graphics
 * and controls join through two lists: fading graphics are held by Ref and drop out when finished
 * or gone, while controls are plain pointers that must be removed before they die.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/SessionState.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace engine {

UiSystem& UiSystem::Get() { return SessionState::Current().Get<UiSystem>(); }

void UiSystem::Install() {
    if (Get().installed_) return;
    Engine::Get().AddSystem(&Get());
    Get().installed_ = true;
}

void UiSystem::Uninstall() {
    Engine::Get().RemoveSystem(&Get());
    Get().installed_ = false;
}

bool UiSystem::Installed() { return Get().installed_; }

void UiSystem::LayoutAll() {
    for (Canvas* c : Canvas::SortedForHits()) c->UpdateLayout();
}

// Layout comes first so touches meet this frame's rectangles; fades come last so one registered by
// a handler or a refresh takes its first step this frame.
void UiSystem::AdvanceTweens() {
    LayoutAll();
    pointers_.Process(Input::touches());
    RefreshSelectables();
    AdvanceFades(Time::deltaTime(), Time::unscaledDeltaTime());
}

void UiSystem::AddFading(Graphic& graphic) {
    const Ref<Graphic> ref(graphic);
    if (std::find(fading_.begin(), fading_.end(), ref) == fading_.end()) fading_.push_back(ref);
}

void UiSystem::AdvanceFades(float scaledSeconds, float realSeconds) {
    // Over a copy: a fade's end may start another (capacity is kept).
    fadingPass_.assign(fading_.begin(), fading_.end());
    // Emptied before the pass, so a fade registered during it stays here for the next call; the
    // search below keeps that graphic from being listed twice.
    fading_.clear();
    for (const Ref<Graphic>& ref : fadingPass_) {
        Graphic* g = ref.Get();
        if (g && g->AdvanceFade(scaledSeconds, realSeconds) &&
            std::find(fading_.begin(), fading_.end(), ref) == fading_.end())
            fading_.push_back(ref);
    }
}

void UiSystem::AddSelectable(Selectable& selectable) {
    if (std::find(selectables_.begin(), selectables_.end(), &selectable) == selectables_.end())
        selectables_.push_back(&selectable);
}

void UiSystem::RemoveSelectable(Selectable& selectable) { std::erase(selectables_, &selectable); }

void UiSystem::RefreshSelectables() {
    // By index: a transition override may enable or disable other controls.
    for (std::size_t i = 0; i < selectables_.size(); ++i) {
        Selectable* s = selectables_[i];
        World::Call(*s, "DoStateTransition", [s] { s->Refresh(); });
    }
}

}  // namespace engine
