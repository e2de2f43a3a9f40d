#pragma once
// ContentReader: the working state of one SceneLoader parse (internal to the
// content module; use SceneLoader).
//
// It reads in two steps, so that nothing is built from a file with a fault:
//  1. structure: objects, prefab instances (expanded in place, overrides
//     applied), components by type, ids registered per file scope — the
//     ContentTemplate;
//  2. check: stand-in objects and short-lived component instances receive
//     every authored field and every reference, exactly as a build would
//     (ReadTemplateFields), and are dropped again.
//
// Id scopes: a file's ids are its own. The objects and components of a prefab
// instance with id "goal1" are known outside it as "goal1/<inner id>"
// ("a/b/<id>" through nested instances); inside the prefab file they keep
// their plain ids. An instance without an id keeps its inner ids private.
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/content/ContentTemplate.h"
#include "engine/content/LoadContext.h"

namespace engine {

class ContentReader {
public:
    explicit ContentReader(std::vector<std::string>& errors) : errors_(errors) {}

    // nullptr when the file has any fault (each one is in `errors`).
    std::unique_ptr<ContentTemplate> ReadScene(const std::string& path);
    std::unique_ptr<ContentTemplate> ReadPrefab(const std::string& path);

private:
    using json = nlohmann::json;
    using ObjectDef = ContentTemplate::ObjectDef;
    using ComponentDef = ContentTemplate::ComponentDef;
    using Target = ContentTemplate::Target;

    struct Scope {
        std::string file;
        std::string prefix;
    };

    const json* LoadDoc(const std::string& path, LoadContext& ctx);
    // The file a read starts from, named in the template and the context;
    // null (its fault recorded) when it cannot be read.
    const json* OpenDocument(const std::string& path, LoadContext& ctx);
    std::optional<std::size_t> ReadElement(const json& el, const Scope& scope, const std::string& parentLabel,
                                           int depth);
    std::optional<std::size_t> ReadPlain(const json& el, const Scope& scope, const std::string& parentLabel, int depth);
    std::optional<std::size_t> ReadInstance(const json& el, const Scope& scope, const std::string& parentLabel,
                                            int depth);
    void ReadObjectKeys(ObjectDef& obj, const json& el, LoadContext& ctx);
    void ReadComponents(std::size_t object, const json& list, const Scope& scope, std::size_t origin);
    void ReadChildren(std::size_t object, const json& list, const Scope& scope, const std::string& label, int depth);
    void ApplyOverrides(std::size_t root, const json& overrides, const Scope& outer, const std::string& instanceLabel);
    std::optional<std::size_t> FindByPath(std::size_t root, const std::string& path) const;
    void RegisterId(const std::string& id, const Scope& scope, Target target, LoadContext& ctx);
    std::size_t AddOrigin(std::string file, std::string object, std::string scope);
    // Step 2, then hands the template over when nothing was wrong.
    std::unique_ptr<ContentTemplate> Finish(std::size_t errorsBefore);

    void Error(std::string message);
    // Records the error WrongType would throw, for a structure the reader
    // skips over and goes on past.
    void RecordWrongType(const LoadContext& ctx, const json& v, const char* expected);
    // Runs `fn`, turning a ContentError into a recorded error; false when it failed.
    template <typename F>
    bool Try(F&& fn) {
        try {
            fn();
            return true;
        } catch (const ContentError& e) {
            Error(e.what());
            return false;
        }
    }

    std::vector<std::string>& errors_;
    std::unordered_set<std::string> seenErrors_;
    std::unique_ptr<ContentTemplate> t_ = std::make_unique<ContentTemplate>();
    std::map<std::string, std::shared_ptr<const json>, std::less<>> docs_;
    std::vector<std::string> prefabStack_;
    int anonymousInstances_ = 0;
};

}  // namespace engine
