/*
 * Registers the three links and decodes each from a JSON string, testing it against the URL
 * opener's own rule.
 */
#include "game/ui/LinkSettings.h"

#include "engine/platform/UrlOpener.h"

ZARNEL_REGISTER(LinkSettings, "LinkSettings") {
    b.Field("supportMail", &LinkSettings::supportMail)
        .Field("socialPage", &LinkSettings::socialPage)
        .Field("videoPage", &LinkSettings::videoPage);
}

namespace engine {

void FieldCodec<ExternalLink>::Read(ExternalLink& out, const json& v, LoadContext& ctx) {
    if (!v.is_string()) WrongType(ctx, v, "a link string (https://… or mailto:…)");
    std::string url = v.get<std::string>();
    std::string why;
    // The rule's reason goes into the error beside the link, so the content's author sees why it
    // was refused.
    if (!UrlOpener::IsAllowed(url, &why)) ctx.Fail("link \"" + url + "\" is refused: " + why);
    out.url = std::move(url);
}

}  // namespace engine
