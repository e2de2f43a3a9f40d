#pragma once
// LoadContext: what a field reader needs while content is being read — where
// it is (for messages), how to resolve "ref" ids once every object exists,
// and the shared asset cache.
#include <functional>
#include <string>
#include <vector>

#include "engine/content/ContentError.h"
#include "engine/core/Object.h"

namespace engine {

class LoadContext {
public:
    std::string file;       // content/scenes/…json
    std::string object;     // object name (or id) being read
    std::string component;  // component type being read
    std::vector<std::string> fieldPath;  // nested field names, outermost first

    // A reference waits until every object of the file exists; `assign`
    // receives the target (never null: an unknown id is an error).
    struct PendingRef {
        std::string id;
        std::string where;  // full location for the error message
        std::function<bool(Object*)> assign;  // false: the target has the wrong type
        std::string expected;                 // type name for the message
    };
    std::vector<PendingRef> pendingRefs;

    std::string Where() const;
    [[noreturn]] void Fail(const std::string& what) const;
    void DeferRef(std::string id, std::string expected, std::function<bool(Object*)> assign);

    // Scoped push of a field name for messages.
    struct FieldScope {
        LoadContext& ctx;
        FieldScope(LoadContext& c, std::string name) : ctx(c) { ctx.fieldPath.push_back(std::move(name)); }
        ~FieldScope() { ctx.fieldPath.pop_back(); }
    };
};

}  // namespace engine
