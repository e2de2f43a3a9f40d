// Fuzzes the build's configuration of ids and links: the same bytes as the
// game services' file (GPGSIds::CheckFile) and as the settings screen's
// links (a LinkSettings asset through the asset cache and the record
// registry). A refusal names the file it read, and a file nested past the
// depth limit of every JSON file is one; an accepted services file
// holds the seventeen achievements with valid, distinct ids and an https
// store page; accepted links are ones the link opener hands on.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/content/Fields.h"
#include "engine/content/LoadContext.h"
#include "engine/core/JsonText.h"
#include "engine/platform/UrlOpener.h"
#include "game/services/GPGSIds.h"
#include "game/ui/LinkSettings.h"
#include "tests/fuzz/ContentFuzz.h"

namespace {
void CheckServices(const std::string& path, std::string_view text) {
    GPGSIds::Config config;
    const std::vector<std::string> errors = GPGSIds::CheckFile(path, &config);
    if (errors.empty() && !engine::JsonText::DepthProblem(text).empty()) std::abort();  // past the one depth limit
    for (const std::string& e : errors)
        if (e.rfind(path + ": ", 0) != 0) std::abort();  // names another file, or none
    if (!errors.empty()) {
        if (!config.achievements.empty() || !config.storePage.empty()) std::abort();  // half a config
        return;
    }
    if (config.achievements.size() != 17) std::abort();
    std::set<std::string> ids;
    for (const GPGSIds::Achievement& a : config.achievements)
        if (a.id.size() != GPGSIds::kIdLength || a.title.empty() || !ids.insert(a.id).second) std::abort();
    if (config.storePage.rfind("https://", 0) != 0 || !engine::UrlOpener::IsAllowed(config.storePage)) std::abort();
}

void CheckLinks(const std::string& path) {
    engine::LoadContext ctx;
    ctx.file = path;
    std::shared_ptr<LinkSettings> links;
    zarnel_fuzz::ExpectLoadsOrLocated([&] { return links = engine::AssetCache::Load<LinkSettings>(path, ctx); });
    if (!links) return;
    for (const ExternalLink* link : {&links->supportMail, &links->socialPage, &links->videoPage})
        if (!link->url.empty() && !engine::UrlOpener::IsAllowed(link->url)) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    zarnel_fuzz::WithInput(data, size, [text](const std::string& path) {
        CheckServices(path, text);
        CheckLinks(path);
    });
    return 0;
}
