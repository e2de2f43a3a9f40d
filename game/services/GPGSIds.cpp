/*
 * Loads the achievement and store page settings, validates them and serves lookups by name or
 * service id. The name list macro is expanded into strings, indexes and getters, so all three
 * share one order. Get reads the file through CheckFile on first use in a session; CheckFile
 * parses it and hands the document to Check, which fills the result only if no fault was found.
 * The getters and ById then read that stored result. The same CheckFile also runs as a build rule
 * of the content check.
 */
#include "game/services/GPGSIds.h"

#include <array>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/app/ContentCheck.h"
#include "engine/content/ContentPaths.h"
#include "engine/content/ContentTemplate.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/SessionState.h"
#include "engine/core/TypeInfo.h"
#include "engine/platform/UrlOpener.h"
#include "engine/storage/AtomicFile.h"

namespace {

constexpr std::size_t kMaxConfigBytes = std::size_t{256} * 1024;

// The stringised name joins the literal before it: first_of_many becomes
// "achievement_first_of_many".
#define ZARNEL_ACHIEVEMENT_NAME(name) "achievement_" #name,
constexpr std::array kNames = {ZARNEL_ACHIEVEMENTS(ZARNEL_ACHIEVEMENT_NAME)};
#undef ZARNEL_ACHIEVEMENT_NAME

// Counts from 0 in the order of kNames, so k_beyond is 2 and both kNames[2] and achievements[2]
// belong to it. IdAt depends on this match.
enum Index : std::size_t {
#define ZARNEL_ACHIEVEMENT_INDEX(name) k_##name,
    ZARNEL_ACHIEVEMENTS(ZARNEL_ACHIEVEMENT_INDEX)
#undef ZARNEL_ACHIEVEMENT_INDEX
};

// The length must be exact and the ranges are spelled out, so accented letters and the current
// locale have no influence.
bool ValidId(const std::string& id) {
    if (id.size() != GPGSIds::kIdLength) return false;
    for (char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

// Returns a reference, so the fallback for an empty configuration has to be a static string that
// outlives the call.
const std::string& IdAt(std::size_t index) {
    static const std::string none;
    const GPGSIds::Config& config = GPGSIds::Get();
    return index < config.achievements.size() ? config.achievements[index].id : none;
}

// The build's configuration is content: the content check reads it when it
// is there, and asks for it when a scene holds the achievement rules.
const bool kChecked = [] {
    engine::ContentCheck::AddBuildRule(
        [](const std::vector<const engine::ContentTemplate*>& scenes, std::vector<std::string>& errors) {
            // Either condition is enough: a file that exists is checked even if no scene uses it,
            // and a scene with the component makes a missing file an error. The component's name
            // is compared exactly as spelled here.
            bool needed = std::filesystem::exists(engine::ContentPaths::Resolve(GPGSIds::kConfigPath));
            for (const engine::ContentTemplate* scene : scenes)
                for (const engine::ContentTemplate::ObjectDef& object : scene->objects)
                    for (const engine::ContentTemplate::ComponentDef& c : object.components)
                        needed = needed || (c.type && c.type->name == "AchievementMananger");
            if (!needed) return;
            for (std::string& e : GPGSIds::CheckFile(GPGSIds::kConfigPath)) errors.push_back(std::move(e));
        });
    return true;
}();

}  // namespace

#define ZARNEL_ACHIEVEMENT_GETTER(name) \
    const std::string& GPGSIds::achievement_##name() { return IdAt(k_##name); }
ZARNEL_ACHIEVEMENTS(ZARNEL_ACHIEVEMENT_GETTER)
#undef ZARNEL_ACHIEVEMENT_GETTER

std::vector<std::string> GPGSIds::Check(const nlohmann::json& doc, Config* out, std::string_view file) {
    std::vector<std::string> errors;
    const std::string where = std::string(file) + ": ";
    // The lookups below need an object, so this fault ends the check at once; later ones are
    // collected so that one run reports them together.
    if (!doc.is_object()) return {where + "expected an object with \"achievements\" and \"storePage\""};
    for (const auto& [key, value] : doc.items())
        if (key != "achievements" && key != "storePage" && key != "comment")
            errors.push_back(where + "unknown key \"" + key + "\" (it has achievements, storePage, comment)");
    Config config;
    const auto list = doc.find("achievements");
    if (list == doc.end() || !list->is_object()) {
        errors.push_back(where + "achievements: expected an object of the seventeen achievements by name");
    } else {
        const std::set<std::string> known(kNames.begin(), kNames.end());
        for (const auto& [key, value] : list->items())
            if (!known.count(key)) errors.push_back(where + "achievements: unknown achievement \"" + key + "\"");
        std::set<std::string> seen;
        // Walks the known names, not the file's keys, so the entries land in Index order however
        // the file sorts them. A skipped entry would shift those after it, but it has also
        // recorded an error, so that list is never handed out.
        for (const char* name : kNames) {
            const std::string field = where + "achievements." + name + ": ";
            const auto entry = list->find(name);
            if (entry == list->end()) {
                errors.push_back(field + "missing");
                continue;
            }
            Achievement a{name, {}, {}, {}};
            if (!entry->is_object()) {
                errors.push_back(field + "expected {\"id\", \"title\", \"description\"}");
                continue;
            }
            for (const auto& [key, value] : entry->items())
                if (key != "id" && key != "title" && key != "description")
                    errors.push_back(field + "unknown key \"" + key + "\" (it has id, title, description)");
            const auto id = entry->find("id");
            // The type is tested before get, which throws on a value that is not a string.
            if (id == entry->end() || !id->is_string() || !ValidId(id->get<std::string>())) {
                errors.push_back(field + "id: expected the services' identifier, 18 letters, digits, '_' or '-'");
            } else {
                a.id = id->get<std::string>();
                // insert reports false in second when the id was already taken by an earlier name.
                if (!seen.insert(a.id).second) errors.push_back(field + "id: " + a.id + " is another achievement's");
            }
            const auto title = entry->find("title");
            const auto description = entry->find("description");
            if (title == entry->end() || !title->is_string() || title->get<std::string>().empty())
                errors.push_back(field + "title: expected a text");
            else
                a.title = title->get<std::string>();
            // A description may be absent and then stays empty; if present it must be a string.
            if (description != entry->end() && !description->is_string())
                errors.push_back(field + "description: expected a text");
            else if (description != entry->end())
                a.description = description->get<std::string>();
            config.achievements.push_back(std::move(a));
        }
    }
    const auto store = doc.find("storePage");
    std::string why;
    if (store == doc.end() || !store->is_string()) {
        // rfind with position 0 matches only at the start of the link. If that test fails,
        // IsAllowed is not called, why stays empty and the message carries no reason in brackets.
        errors.push_back(where + "storePage: expected the store page's https link");
    } else if (const std::string link = store->get<std::string>();
               link.rfind("https://", 0) != 0 || !engine::UrlOpener::IsAllowed(link, &why)) {
        errors.push_back(where + "storePage: expected an https link" + (why.empty() ? "" : " (" + why + ")"));
    } else {
        config.storePage = link;
    }
    // A caller's config is left untouched when there is a single error, so it never holds a partly
    // valid list.
    if (errors.empty() && out) *out = std::move(config);
    return errors;
}

std::vector<std::string> GPGSIds::CheckFile(const std::string& path, Config* out) {
    const engine::FileRead read = engine::AtomicFile::Read(engine::ContentPaths::Resolve(path), kMaxConfigBytes);
    if (!read.Ok())
        return {path + ": " + (read.status == engine::FileRead::Status::Missing ? "no such file" : read.error)};
    std::string error;
    const nlohmann::json doc = engine::JsonText::Parse<nlohmann::json>(read.bytes, &error);
    // A failed parse shows up as a discarded value with its reason in error, and must be caught
    // before Check looks at the document.
    if (doc.is_discarded()) return {path + ": " + error};
    return Check(doc, out, path);
}

const GPGSIds::Config& GPGSIds::Get() {
    struct Loaded {
        bool read = false;
        Config config;
    };
    static engine::SessionValue<Loaded> loaded;
    if (!loaded->read) {
        // Set before the read and whatever its outcome, so a faulty file is logged once per
        // session and not read again at each lookup.
        loaded->read = true;
        for (const std::string& e : CheckFile(kConfigPath, &loaded->config)) engine::Log::EngineError(e);
    }
    return loaded->config;
}

// The pointer leads into the session's configuration, so callers don't own it. An empty
// configuration gives null for every id.
const GPGSIds::Achievement* GPGSIds::ById(std::string_view id) {
    for (const Achievement& a : Get().achievements)
        if (a.id == id) return &a;
    return nullptr;
}
