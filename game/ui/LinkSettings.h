#pragma once
// LinkSettings: the build's three external links of the settings screen —
// the support mail address ("mailto:…") the issue report is sent to, the
// maker's social page and video channel ("https://…"). One content file
// (content/settings/Links.json) holds them.
//
// Each link is checked as the content is read: anything but an https page
// with a host or a mailto address is a content error, so a bad link fails
// the scene's load and `zarnel --check-content`, never a player's click.
#include <string>

#include "engine/content/Fields.h"

// One link, checked when read (engine::UrlOpener::IsAllowed's rule).
struct ExternalLink {
    std::string url;
};

namespace engine {
template <>
struct FieldCodec<ExternalLink> {
    static std::string Name() { return "link"; }
    static void Read(ExternalLink& out, const json& v, LoadContext& ctx);
    static void Copy(const ExternalLink& s, ExternalLink& d, CloneContext&) { d = s; }
};
}  // namespace engine

struct LinkSettings {
    ZARNEL_RECORD(LinkSettings)
public:
    ExternalLink supportMail;  // mailto:address, no query of its own
    ExternalLink socialPage;
    ExternalLink videoPage;
};
