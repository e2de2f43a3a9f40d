/*
 * Finds types, fields and methods by name, with null for an unknown name, and creates the one
 * registry on first use, so static initialisers in any source file can register with it.
 */
#include "engine/core/TypeInfo.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
    for (const FieldInfo& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view method) const {
    for (const MethodInfo& m : methods)
        if (m.name == method) return &m;
    return nullptr;
}

Registry& Registry::Get() {
    static Registry registry;
    return registry;
}

const TypeInfo* Registry::Find(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second.get();
}

TypeInfo& Registry::Add(std::string name) {
    if (types_.count(name)) {
        std::fprintf(stderr, "Type %s is registered twice: register each type once, next to its declaration\n",
                     name.c_str());
        std::abort();
    }
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    // The map holds a pointer to the TypeInfo, so this reference stays valid as more types are
    // added and the caller can fill in the rest.
    TypeInfo& ref = *info;
    types_.emplace(std::move(name), std::move(info));
    return ref;
}

}  // namespace engine
