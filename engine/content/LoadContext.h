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
    std::string file;                    // content/scenes/…json
    std::string object;                  // object name (or id) being read
    std::string component;               // component type being read
    std::vector<std::string> fieldPath;  // nested field names, outermost first

    // A reference waits until every object of the file exists; `assign`
    // receives the target (never null: an unknown id is an error).
    //
    // The scene loader checks every reference before it creates anything, so
    // it needs to ask whether a candidate fits without assigning: `accepts`
    // answers for one exact object. With `siblings`, an id that names an
    // object also stands for that object's first component that fits, and an
    // id that names a component for its object or a sibling component.
    // `check`, when set, looks at the chosen target further and returns the
    // whole error message ("" when all is well). The loader hands `assign`
    // only a target that `accepts` took. A reference without `accepts` is
    // offered only the exact object its id names, and its `assign` must not
    // look past that object: while a file is checked, components are not on
    // an object yet.
    struct PendingRef {
        std::string id;
        std::string where;                    // full location for the error message
        std::function<bool(Object*)> assign;  // false: the target has the wrong type
        std::string expected;                 // type name for the message
        std::function<bool(const Object*)> accepts;
        bool siblings = true;
        std::function<std::string(const Object*)> check;
    };
    std::vector<PendingRef> pendingRefs;

    std::string Where() const;
    // "<where>: <what>", the form of every content error message.
    std::string Located(const std::string& what) const;
    // Throws a ContentError with Located(what).
    [[noreturn]] void Fail(const std::string& what) const;
    void DeferRef(std::string id, std::string expected, std::function<bool(Object*)> assign);
    // The full form; `where` is filled in from the current location.
    void DeferRef(PendingRef ref);

    // Scoped push of a field name for messages.
    struct FieldScope {
        LoadContext& ctx;
        FieldScope(LoadContext& c, std::string name) : ctx(c) { ctx.fieldPath.push_back(std::move(name)); }
        ~FieldScope() { ctx.fieldPath.pop_back(); }
    };
};

}  // namespace engine
