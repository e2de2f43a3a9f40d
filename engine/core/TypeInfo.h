#pragma once
// TypeInfo and Registry: the one registry of component and record types.
//
// Every component type registers once, next to its declaration, its name,
// its execution order (lower runs earlier in every per-frame call; default
// 0) and its authored fields by name. The content loader, the clone of an
// object, the level checker and content error messages all read this one
// table. Field codecs (how a JSON value becomes a field) live in
// engine/content/Fields.h; this header stays light.
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;
class LoadContext;
class CloneContext;

struct FieldInfo {
    std::string name;
    std::string typeName;  // for messages: "float", "list of Vector2", "reference to Collider2D"
    // Reads `value` into the field of `object`; throws ContentError on a bad value.
    std::function<void(void* object, const nlohmann::json& value, LoadContext& ctx)> read;
    // Copies the field from src to dst (references into the copied hierarchy
    // are remapped by the context).
    std::function<void(const void* src, void* dst, CloneContext& ctx)> copy;
};

// A method that authored events (buttons, animation events) may call by name.
struct MethodInfo {
    std::string name;
    // "" for no argument, else the argument's type name ("int", "float", "string", "bool").
    std::string argType;
    std::function<void(Component& target, const nlohmann::json* argument)> invoke;
};

class TypeInfo {
public:
    std::string name;
    int executionOrder = 0;
    bool isComponent = false;
    std::function<std::unique_ptr<Component>()> create;  // components only
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    const TypeInfo* base = nullptr;  // fields of the base type are included in `fields`
    // The address field accessors expect for a component of this type (the
    // component's own type may have other bases before Component).
    void* (*objectOf)(Component*) = nullptr;
    // Which per-frame calls the type overrides; a phase visits only those
    // components (unknown types are assumed to have all three).
    bool hasUpdate = true, hasFixedUpdate = true, hasLateUpdate = true;
    void* ObjectOf(Component& c) const { return objectOf ? objectOf(&c) : static_cast<void*>(&c); }
    const void* ObjectOf(const Component& c) const { return ObjectOf(const_cast<Component&>(c)); }

    const FieldInfo* FindField(std::string_view field) const;
    const MethodInfo* FindMethod(std::string_view method) const;
};

class Registry {
public:
    static Registry& Get();
    const TypeInfo* Find(std::string_view name) const;
    // Registers a new type; a second registration of a name is a program
    // error and aborts with a message.
    TypeInfo& Add(std::string name);
    const std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>>& Types() const { return types_; }

private:
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> types_;
};

}  // namespace engine

// Inside a component class: declares its registered type.
#define ZARNEL_COMPONENT(Type_)                    \
public:                                            \
    static const ::engine::TypeInfo& StaticType(); \
    const ::engine::TypeInfo& Type() const override { return StaticType(); }

// Inside a plain record type (struct read from content).
#define ZARNEL_RECORD(Type_) \
public:                      \
    static const ::engine::TypeInfo& StaticType();
