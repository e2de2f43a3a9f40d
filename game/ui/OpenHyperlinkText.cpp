/*
 * Turns a click on a label into an opened link, asking the label twice with the same position:
 * first whether a link lies there, then for its id.
 */
#include "game/ui/OpenHyperlinkText.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Label.h"

ZARNEL_REGISTER(OpenHyperlinkText, "OpenHyperlinkText") {}

void OpenHyperlinkText::OnPointerClick(engine::PointerEventData& e) {
    engine::Label* label = GetComponent<engine::Label>();
    if (!label) {
        engine::Log::Error("Error: Open Hyperlink Text on '" + gameObject().name + "' has no Label.");
        return;
    }
    // A negative index means no link was hit, so the opener is not called for clicks on plain
    // text.
    if (label->FindIntersectingLink(e.position) < 0) return;
    // The opener logs a refused or failed link itself.
    engine::UrlOpener::Get().Open(label->LinkIdAt(e.position));
}
