#pragma once
// Fields: how authored JSON values become component and record fields, and
// the TypeBuilder that registers a type's fields by name.
//
// A component declares its type in the class (a plain record read from
// content uses ZARNEL_RECORD the same way) and describes it in its .cpp:
//
//   // PlayerMovement.h
//   class PlayerMovement : public engine::Component {
//       ZARNEL_COMPONENT(PlayerMovement)
//   public:
//       static constexpr int kExecutionOrder = 11;
//       engine::Ref<engine::Rigidbody2D> body;
//       // A ZARNEL_RECORD type kept in its own asset file.
//       std::shared_ptr<PlayerMovSettings> movSettings;
//   };
//
//   // PlayerMovement.cpp
//   ZARNEL_REGISTER(PlayerMovement, "PlayerMovement") {
//       b.Order(PlayerMovement::kExecutionOrder)
//           .Field("body", &PlayerMovement::body)
//           .Field("movSettings", &PlayerMovement::movSettings);
//   }
//
// A subclass starts its description with b.Base<Parent>() to take over the
// parent's fields (LineRenderer does so with RendererComponent).
//
// JSON forms: numbers, booleans and strings as themselves; enums by name
// ("PULSATING"); vectors as arrays [x, y(, z, w)]; colours as [r, g, b(, a)]
// or "#RRGGBB(AA)"; lists as arrays; nested records as objects; references
// to objects or components of the same file as {"ref": "id"} (null or
// absent: an empty reference); asset references (std::shared_ptr<T>) as a
// path string "content/…" or null.
#include <array>
#include <climits>
#include <cmath>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/content/LoadContext.h"
#include "engine/core/CloneContext.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeInfo.h"

namespace engine {

using json = nlohmann::json;

// Specialise (with ZARNEL_ENUM) to let an enum be authored by name.
template <typename E>
struct EnumTraits;

template <typename T, typename = void>
struct HasEnumTraits : std::false_type {};
template <typename T>
struct HasEnumTraits<T, std::void_t<decltype(EnumTraits<T>::Values())>> : std::true_type {};

template <typename T, typename = void>
struct IsRecord : std::false_type {};
template <typename T>
struct IsRecord<T, std::void_t<decltype(T::StaticType())>> : std::bool_constant<!std::is_base_of_v<Component, T>> {};

template <typename T>
struct IsRef : std::false_type {};
template <typename T>
struct IsRef<Ref<T>> : std::true_type {};

// Assets referenced by path and shared by every user. A record type loads
// from a JSON file {"type": "Name", "fields": {…}}; other asset kinds
// (materials, clips) specialise AssetTraits.
template <typename T, typename = void>
struct AssetTraits;

class AssetCache {
public:
    template <typename T>
    static std::shared_ptr<T> Load(const std::string& path, LoadContext& ctx);
    // Used by the record loader and by asset kinds outside this header.
    static std::shared_ptr<void> Find(const std::type_info& type, const std::string& path);
    static void Store(const std::type_info& type, const std::string& path, std::shared_ptr<void> asset);
    // Reads a JSON file of content (with a size cap); throws ContentError.
    // `path` is a canonical content path (ContentPaths.h), read from under
    // ContentPaths::Root(); a path that could leave the root is refused.
    static json ReadJson(const std::string& path, LoadContext& ctx);
};

template <typename T, typename = void>
struct FieldCodec;

std::string JsonKind(const json& v);
// True when `type` is `base` or registered it through Base<…>().
bool TypeIsA(const TypeInfo& type, const TypeInfo& base);
// "expected <expected>, found <kind> <value>", with a long value cut short.
std::string WrongTypeText(const json& v, const char* expected);
// Fails `ctx` with WrongTypeText.
[[noreturn]] void WrongType(LoadContext& ctx, const json& v, const char* expected);
// The float nearest to the number `v`; a content error when it lies past the
// largest float (a double such as 1e300 would become infinity).
float ToFloat(const json& v, LoadContext& ctx);
// Fails `ctx`, naming the key, when the object `v` has a key not in `allowed`.
void CheckKeys(const json& v, LoadContext& ctx, std::initializer_list<const char*> allowed);
// The keys of an asset file {"type": …, "fields": {…}} ("comment" is the
// author's note); anything else is a misspelling, not something to skip.
inline constexpr std::initializer_list<const char*> kAssetFileKeys = {"comment", "type", "fields"};

// ---- scalars ----
template <>
struct FieldCodec<bool> {
    static std::string Name() { return "bool"; }
    static void Read(bool& out, const json& v, LoadContext& ctx) {
        if (!v.is_boolean()) WrongType(ctx, v, "a boolean");
        out = v.get<bool>();
    }
    static void Copy(const bool& s, bool& d, CloneContext&) { d = s; }
};

template <typename T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static std::string Name() { return "int"; }
    static void Read(T& out, const json& v, LoadContext& ctx) {
        long long i = 0;
        if (v.is_number_unsigned() && v.get<unsigned long long>() > static_cast<unsigned long long>(LLONG_MAX)) {
            ctx.Fail("value " + v.dump() + " is out of range");
        } else if (v.is_number_integer()) {
            i = v.get<long long>();
        } else if (double d = v.is_number_float() ? v.get<double>() : 0.5; d == std::floor(d)) {
            // 2^63 itself does not fit; every double below it does.
            if (std::abs(d) >= 0x1p63) ctx.Fail("value " + v.dump() + " is out of range");
            i = static_cast<long long>(d);
        } else {
            WrongType(ctx, v, "a whole number");
        }
        if (i < static_cast<long long>(std::numeric_limits<T>::min()) ||
            (i > 0 &&
             static_cast<unsigned long long>(i) > static_cast<unsigned long long>(std::numeric_limits<T>::max())))
            ctx.Fail("value " + v.dump() + " is out of range");
        out = static_cast<T>(i);
    }
    static void Copy(const T& s, T& d, CloneContext&) { d = s; }
};

template <typename T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static std::string Name() { return "float"; }
    static void Read(T& out, const json& v, LoadContext& ctx) {
        if (!v.is_number()) WrongType(ctx, v, "a number");
        if constexpr (std::is_same_v<T, float>)
            out = ToFloat(v, ctx);
        else
            out = static_cast<T>(v.get<double>());
    }
    static void Copy(const T& s, T& d, CloneContext&) { d = s; }
};

template <>
struct FieldCodec<std::string> {
    static std::string Name() { return "string"; }
    static void Read(std::string& out, const json& v, LoadContext& ctx) {
        if (!v.is_string()) WrongType(ctx, v, "a string");
        out = v.get<std::string>();
    }
    static void Copy(const std::string& s, std::string& d, CloneContext&) { d = s; }
};

// ---- enums ----
template <typename E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E> && HasEnumTraits<E>::value>> {
    static std::string Name() { return "enum"; }
    static void Read(E& out, const json& v, LoadContext& ctx) {
        if (!v.is_string()) WrongType(ctx, v, "an enum name");
        const std::string name = v.get<std::string>();
        for (const auto& [n, value] : EnumTraits<E>::Values())
            if (n == name) {
                out = value;
                return;
            }
        std::string allowed;
        for (const auto& [n, value] : EnumTraits<E>::Values())
            allowed += (allowed.empty() ? "" : ", ") + std::string(n);
        ctx.Fail("unknown name \"" + name + "\" (expected one of " + allowed + ")");
    }
    static void Copy(const E& s, E& d, CloneContext&) { d = s; }
};

// ---- vectors and colours ----
void ReadFloats(float* out, int n, int minimum, const json& v, LoadContext& ctx, const char* what);

template <>
struct FieldCodec<glm::vec2> {
    static std::string Name() { return "Vector2"; }
    static void Read(glm::vec2& out, const json& v, LoadContext& ctx) { ReadFloats(&out.x, 2, 2, v, ctx, "[x, y]"); }
    static void Copy(const glm::vec2& s, glm::vec2& d, CloneContext&) { d = s; }
};
template <>
struct FieldCodec<glm::vec3> {
    static std::string Name() { return "Vector3"; }
    static void Read(glm::vec3& out, const json& v, LoadContext& ctx) {
        out.z = 0.f;
        ReadFloats(&out.x, 3, 2, v, ctx, "[x, y, z]");
    }
    static void Copy(const glm::vec3& s, glm::vec3& d, CloneContext&) { d = s; }
};
template <>
struct FieldCodec<glm::vec4> {
    static std::string Name() { return "Vector4"; }
    static void Read(glm::vec4& out, const json& v, LoadContext& ctx) {
        out.z = out.w = 0.f;
        ReadFloats(&out.x, 4, 2, v, ctx, "[x, y, z, w]");
    }
    static void Copy(const glm::vec4& s, glm::vec4& d, CloneContext&) { d = s; }
};
template <>
struct FieldCodec<Color> {
    static std::string Name() { return "Color"; }
    static void Read(Color& out, const json& v, LoadContext& ctx);
    static void Copy(const Color& s, Color& d, CloneContext&) { d = s; }
};

// ---- lists ----
template <typename T>
struct FieldCodec<std::vector<T>> {
    static std::string Name() { return "list of " + FieldCodec<T>::Name(); }
    static void Read(std::vector<T>& out, const json& v, LoadContext& ctx) {
        if (!v.is_array()) WrongType(ctx, v, "a list");
        out.clear();
        out.resize(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            std::string index = "[";
            index += std::to_string(i);
            index += ']';
            LoadContext::FieldScope scope(ctx, std::move(index));
            // In place: a reference inside an element is assigned later, by address.
            FieldCodec<T>::Read(out[i], v[i], ctx);
        }
    }
    static void Copy(const std::vector<T>& s, std::vector<T>& d, CloneContext& ctx) {
        d.clear();
        d.resize(s.size());
        for (std::size_t i = 0; i < s.size(); ++i) FieldCodec<T>::Copy(s[i], d[i], ctx);
    }
};

// ---- references ----
// (RefTypeName, in Ref.h, names the target type in messages.)

template <typename T>
struct FieldCodec<Ref<T>> {
    static std::string Name() { return "reference"; }
    static void Read(Ref<T>& out, const json& v, LoadContext& ctx) {
        out = Ref<T>();
        if (v.is_null()) return;  // an empty reference is legal content
        std::string id;
        if (v.is_object() && v.contains("ref") && v["ref"].is_string())
            id = v["ref"].get<std::string>();
        else if (v.is_object() && v.contains("ref") && v["ref"].is_null())
            return;
        else
            WrongType(ctx, v, "a reference {\"ref\": \"id\"} or null");
        Ref<T>* target = &out;
        LoadContext::PendingRef ref;
        ref.id = std::move(id);
        ref.expected = RefTypeName<T>();
        ref.assign = [target](Object* o) { return AssignRef(*target, o); };
        ref.accepts = [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; };
        ctx.DeferRef(std::move(ref));
    }
    // An id may name a component, or an object (then its first component of
    // the wanted type, or the object itself when a GameObject is wanted).
    static bool AssignRef(Ref<T>& out, Object* o) {
        if (auto* t = dynamic_cast<T*>(o)) {
            out = Ref<T>(t);
            return true;
        }
        if constexpr (!std::is_same_v<T, GameObject>) {
            if (auto* go = dynamic_cast<GameObject*>(o)) {
                if (T* c = go->GetComponent<T>()) {
                    out = Ref<T>(c);
                    return true;
                }
            } else if (auto* comp = dynamic_cast<Component*>(o)) {
                if (T* c = comp->gameObject().GetComponent<T>()) {
                    out = Ref<T>(c);
                    return true;
                }
            }
        } else {
            if (auto* comp = dynamic_cast<Component*>(o)) {
                out = Ref<T>(&comp->gameObject());
                return true;
            }
        }
        return false;
    }
    static void Copy(const Ref<T>& s, Ref<T>& d, CloneContext& ctx) { d = ctx.Remap(s); }
};

// ---- assets ----
template <typename T>
struct FieldCodec<std::shared_ptr<T>> {
    static std::string Name() { return "asset"; }
    static void Read(std::shared_ptr<T>& out, const json& v, LoadContext& ctx) {
        if (v.is_null()) {
            out.reset();
            return;
        }
        if (!v.is_string()) WrongType(ctx, v, "an asset path");
        out = AssetCache::Load<T>(v.get<std::string>(), ctx);
    }
    static void Copy(const std::shared_ptr<T>& s, std::shared_ptr<T>& d, CloneContext&) { d = s; }
};

// ---- records ----
void ReadRecordFields(const TypeInfo& type, void* object, const json& v, LoadContext& ctx);
void CopyRecordFields(const TypeInfo& type, const void* src, void* dst, CloneContext& ctx);

template <typename T>
struct FieldCodec<T, std::enable_if_t<IsRecord<T>::value>> {
    static std::string Name() { return T::StaticType().name; }
    static void Read(T& out, const json& v, LoadContext& ctx) { ReadRecordFields(T::StaticType(), &out, v, ctx); }
    static void Copy(const T& s, T& d, CloneContext& ctx) { CopyRecordFields(T::StaticType(), &s, &d, ctx); }
};

template <typename T>
struct AssetTraits<T, std::enable_if_t<IsRecord<T>::value>> {
    static std::shared_ptr<T> Load(const std::string& path, LoadContext& ctx) {
        json doc = AssetCache::ReadJson(path, ctx);
        LoadContext inner;
        inner.file = path;
        inner.object = T::StaticType().name;
        if (!doc.is_object()) inner.Fail("an asset file holds an object {\"type\": …, \"fields\": {…}}");
        CheckKeys(doc, inner, kAssetFileKeys);
        if (doc.contains("type") && doc["type"] != T::StaticType().name)
            inner.Fail("asset type " + doc["type"].dump() + " where " + T::StaticType().name + " is wanted");
        auto asset = std::make_shared<T>();
        ReadRecordFields(T::StaticType(), asset.get(), doc.contains("fields") ? doc["fields"] : json::object(), inner);
        if (!inner.pendingRefs.empty()) inner.Fail("an asset cannot reference scene objects");
        return asset;
    }
};

// Reads the JSON file at `path` into a new asset through
// read(T&, const json&, LoadContext&); messages name the file and `kind`.
template <typename T, typename Read>
std::shared_ptr<T> LoadJsonAsset(const std::string& path, LoadContext& ctx, const char* kind, Read&& read) {
    json doc = AssetCache::ReadJson(path, ctx);
    LoadContext inner;
    inner.file = path;
    inner.object = kind;
    auto asset = std::make_shared<T>();
    asset->name = path;
    read(*asset, doc, inner);
    return asset;
}

template <typename T>
std::shared_ptr<T> AssetCache::Load(const std::string& path, LoadContext& ctx) {
    if (auto found = Find(typeid(T), path)) return std::static_pointer_cast<T>(found);
    std::shared_ptr<T> asset = AssetTraits<T>::Load(path, ctx);
    Store(typeid(T), path, asset);
    return asset;
}

// ---- registration ----
// How an authored argument of a registered method is checked at load
// (reads it with the argument's codec; throws ContentError). Found through
// the type's bases, as Base<B>() takes over B's methods.
using MethodArgCheck = std::function<void(const json& value, LoadContext& ctx)>;
void RegisterMethodArgCheck(const TypeInfo& type, std::string method, MethodArgCheck check);
const MethodArgCheck* FindMethodArgCheck(const TypeInfo& type, std::string_view method);

template <typename T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    TypeBuilder& Order(int executionOrder) {
        info_.executionOrder = executionOrder;
        return *this;
    }

    template <typename M, typename C>
    TypeBuilder& Field(const char* name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "register a field of this type or one of its bases");
        FieldInfo f;
        f.name = name;
        f.typeName = FieldCodec<M>::Name();
        f.read = [member](void* object, const json& v, LoadContext& ctx) {
            FieldCodec<M>::Read(static_cast<T*>(object)->*member, v, ctx);
        };
        f.copy = [member](const void* src, void* dst, CloneContext& ctx) {
            FieldCodec<M>::Copy(static_cast<const T*>(src)->*member, static_cast<T*>(dst)->*member, ctx);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // Takes over every field (and method) registered for the base type B.
    template <typename B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>, "Base<B>() needs B to be a base of this type");
        const TypeInfo& base = B::StaticType();
        info_.base = &base;
        for (const FieldInfo& bf : base.fields) {
            FieldInfo f = bf;
            // The base's accessors take a B*; adjust the pointer for T.
            auto read = bf.read;
            auto copy = bf.copy;
            f.read = [read](void* object, const json& v, LoadContext& ctx) {
                read(static_cast<B*>(static_cast<T*>(object)), v, ctx);
            };
            f.copy = [copy](const void* src, void* dst, CloneContext& ctx) {
                copy(static_cast<const B*>(static_cast<const T*>(src)), static_cast<B*>(static_cast<T*>(dst)), ctx);
            };
            info_.fields.push_back(std::move(f));
        }
        for (const MethodInfo& m : base.methods) info_.methods.push_back(m);
        if (info_.executionOrder == 0) info_.executionOrder = base.executionOrder;
        return *this;
    }

    // A method authored events may call: void() or void(Arg) with Arg one of
    // int, float, bool, std::string.
    template <typename C>
    TypeBuilder& Method(const char* name, void (C::*method)()) {
        info_.methods.push_back({name, "", [method](Component& c, const json*) { (static_cast<T&>(c).*method)(); }});
        return *this;
    }
    template <typename C, typename A>
    TypeBuilder& Method(const char* name, void (C::*method)(A)) {
        using Arg = std::remove_cvref_t<A>;
        static_assert(!IsRef<Arg>::value, "an authored call cannot pass a reference; give the method a plain value");
        // Authored calls are checked at load with the same codec the call uses.
        RegisterMethodArgCheck(info_, name, [](const json& v, LoadContext& ctx) {
            Arg value{};
            FieldCodec<Arg>::Read(value, v, ctx);
        });
        info_.methods.push_back({name, FieldCodec<Arg>::Name(), [method](Component& c, const json* arg) {
                                     Arg value{};
                                     if (arg) {
                                         LoadContext ctx;
                                         FieldCodec<Arg>::Read(value, *arg, ctx);
                                     }
                                     (static_cast<T&>(c).*method)(value);
                                 }});
        return *this;
    }

    TypeInfo& Info() { return info_; }

private:
    TypeInfo& info_;
};

template <typename T>
const TypeInfo& RegisterType(const char* name, void (*describe)(TypeBuilder<T>&)) {
    TypeInfo& info = Registry::Get().Add(name);
    if constexpr (std::is_base_of_v<Component, T>) {
        info.isComponent = true;
        info.objectOf = [](Component* c) -> void* { return static_cast<void*>(static_cast<T*>(c)); };
        // &T::Update names Component::Update unless T (or a base between)
        // overrides it; an override declared private is not reachable from
        // here, which also tells that there is one.
        if constexpr (requires { &T::Update; })
            info.hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
        if constexpr (requires { &T::FixedUpdate; })
            info.hasFixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
        if constexpr (requires { &T::LateUpdate; })
            info.hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
        if constexpr (!std::is_abstract_v<T>) info.create = [] { return std::unique_ptr<Component>(new T()); };
    }
    TypeBuilder<T> builder(info);
    describe(builder);
    return info;
}

}  // namespace engine

#define ZARNEL_CAT_(a, b) a##b
#define ZARNEL_CAT(a, b) ZARNEL_CAT_(a, b)

// Registers a component or record type; the block that follows describes it
// through `b` (a TypeBuilder<Type_>). Put it in the type's .cpp file.
#define ZARNEL_REGISTER(Type_, Name_)                                                                         \
    static void ZARNEL_CAT(zarnelDescribe_, __LINE__)(::engine::TypeBuilder<Type_> & b);                      \
    const ::engine::TypeInfo& Type_::StaticType() {                                                           \
        static const ::engine::TypeInfo& info =                                                               \
            ::engine::RegisterType<Type_>(Name_, &ZARNEL_CAT(zarnelDescribe_, __LINE__));                     \
        return info;                                                                                          \
    }                                                                                                         \
    [[maybe_unused]] static const bool ZARNEL_CAT(zarnelRegistered_, __LINE__) = (Type_::StaticType(), true); \
    static void ZARNEL_CAT(zarnelDescribe_, __LINE__)([[maybe_unused]] ::engine::TypeBuilder<Type_> & b)

// Lets an enum be authored by name: ZARNEL_ENUM(PackName, {"PULSATING", PackName::PULSATING}, …)
// at global scope, after the enum.
#define ZARNEL_ENUM(Enum_, ...)                                                               \
    template <>                                                                               \
    struct engine::EnumTraits<Enum_> {                                                        \
        static const std::vector<std::pair<std::string_view, Enum_>>& Values() {              \
            static const std::vector<std::pair<std::string_view, Enum_>> values{__VA_ARGS__}; \
            return values;                                                                    \
        }                                                                                     \
    }
