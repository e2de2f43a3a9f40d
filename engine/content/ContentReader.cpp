// ContentReader: the structure of a content file (objects, prefab instances
// with their overrides, components by type, ids), then the check of every
// field and reference on stand-ins.
#include "engine/content/ContentReader.h"

#include <algorithm>
#include <cctype>
#include <span>
#include <string_view>

#include "engine/content/Fields.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"

namespace engine {
namespace {

using json = nlohmann::json;

// These lists are the full set of keys each kind of JSON object may hold; the readers below report
// anything else. A new key must be added here as well as read, or files that use it are refused.
// "comment" is accepted but no reader looks at its value, and KeyList leaves it out of messages.
constexpr std::string_view kObjectKeys[] = {"id",       "name",  "tag",        "layer",    "active", "position",
                                            "rotation", "scale", "components", "children", "comment"};
constexpr std::string_view kInstanceKeys[] = {"prefab",   "id",        "name",     "tag",   "layer",
                                              "active",   "position",  "rotation", "scale", "components",
                                              "children", "overrides", "comment"};
constexpr std::string_view kComponentKeys[] = {"type", "id", "enabled", "fields", "comment"};
constexpr std::string_view kGameObjectOverrideKeys[] = {"name", "tag", "layer", "active"};
constexpr std::string_view kTransformOverrideKeys[] = {"position", "rotation", "scale"};

// The separator goes in front of each entry but the first, told by the list still being empty:
// {"type", "id", "comment"} gives "type, id".
std::string KeyList(std::span<const std::string_view> keys) {
    std::string list;
    for (std::string_view k : keys)
        if (k != "comment") list += (list.empty() ? "" : ", ") + std::string(k);
    return list;
}

bool Allowed(std::span<const std::string_view> keys, std::string_view key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// '/' and '#' must stay outside this set, because scope prefixes are built from them: an authored
// "a/b" could otherwise collide with id "b" inside instance "a". The cast is needed because
// std::isalnum is undefined for negative char values, which bytes of non-ASCII text can be.
bool ValidId(std::string_view id) {
    if (id.empty()) return false;
    for (char c : id)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.') return false;
    return true;
}

// WrongType leaves by throwing, so calls belong inside Try, as in ReadObjectKeys.
std::string ReadString(const json& v, LoadContext& ctx, const char* what) {
    if (!v.is_string()) WrongType(ctx, v, what);
    return v.get<std::string>();
}

// "[i]" for messages (built in steps: GCC 12 misreads the one-line concatenation at -O2).
std::string Index(std::size_t i) {
    std::string s = "[";
    s += std::to_string(i);
    s += ']';
    return s;
}

// Roots have an empty parent label, so a root reads "Goal" rather than "/Goal".
std::string Join(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

}  // namespace

// Repeats are dropped first, so a fault in a prefab used ten times is listed once. The list then
// holds at most kMaxErrors messages and one closing line: with a limit of 3, the fourth distinct
// message becomes the closing line, and from the fifth on the size is 4 and they are dropped.
void ContentReader::Error(std::string message) {
    if (!seenErrors_.insert(message).second) return;
    if (errors_.size() > SceneLoader::kMaxErrors) return;
    if (errors_.size() == SceneLoader::kMaxErrors) {
        errors_.push_back("(more content errors follow; fix these first)");
        return;
    }
    errors_.push_back(std::move(message));
}

void ContentReader::RecordWrongType(const LoadContext& ctx, const json& v, const char* expected) {
    Error(ctx.Located(WrongTypeText(v, expected)));
}

// Hands out an index rather than a pointer, since later calls may move the stored origins. Objects
// and fields keep this index to find their file, label and id prefix again.
std::size_t ContentReader::AddOrigin(std::string file, std::string object, std::string scope) {
    t_->origins.push_back({std::move(file), std::move(object), std::move(scope)});
    return t_->origins.size() - 1;
}

// Each path is parsed once and kept, so repeated instances of a prefab share one document. Field
// definitions point into these documents, which is why they are held by shared_ptr and never
// replaced while the reader lives. If ReadJson throws, nothing is cached.
const nlohmann::json* ContentReader::LoadDoc(const std::string& path, LoadContext& ctx) {
    if (auto it = docs_.find(path); it != docs_.end()) return it->second.get();
    auto doc = std::make_shared<const json>(AssetCache::ReadJson(path, ctx));
    docs_.emplace(path, doc);
    return doc.get();
}

// The key is the scope's prefix plus the plain id: "trigger" read inside instance "goal1" is
// stored as "goal1/trigger", while at the top level of a file the prefix is empty.
void ContentReader::RegisterId(const std::string& id, const Scope& scope, Target target, LoadContext& ctx) {
    if (!ValidId(id)) {
        LoadContext::FieldScope field(ctx, "id");
        Error(ctx.Where() + ": the id \"" + id + "\" may hold only letters, digits, '_', '-' and '.'");
        return;
    }
    // emplace leaves an existing entry alone, so the first holder keeps the id and its label is
    // the one quoted in the message.
    auto [it, inserted] = t_->ids.emplace(scope.prefix + id, target);
    if (!inserted) Error(ctx.Where() + ": duplicate id \"" + id + "\" (already used by " + it->second.label + ")");
}

std::optional<std::size_t> ContentReader::ReadElement(const json& el, const Scope& scope,
                                                      const std::string& parentLabel, int depth) {
    // Tested before descending, so it bounds the recursion through both children and prefab roots.
    // Roots start at 0, so an object at exactly kMaxObjectDepth still passes.
    if (depth > SceneLoader::kMaxObjectDepth) {
        Error(scope.file + ", object '" + parentLabel + "': objects nest deeper than " +
              std::to_string(SceneLoader::kMaxObjectDepth) + " levels");
        return std::nullopt;
    }
    // The mere presence of "prefab" decides; a value of the wrong type is reported by
    // ReadInstance, not treated as a plain object.
    if (el.is_object() && el.contains("prefab")) return ReadInstance(el, scope, parentLabel, depth);
    return ReadPlain(el, scope, parentLabel, depth);
}

// Only keys that are present are written, and everything else in obj keeps its value. That lets
// one method fill a new object, lay an instance's keys over the prefab's root and apply overrides.
// Each key has its own Try, so one bad value does not hide faults in the others.
void ContentReader::ReadObjectKeys(ObjectDef& obj, const json& el, LoadContext& ctx) {
    auto key = [&](const char* name, auto&& read) {
        if (!el.contains(name)) return;
        LoadContext::FieldScope field(ctx, name);
        Try([&] { read(el[name]); });
    };
    key("name", [&](const json& v) { obj.name = ReadString(v, ctx, "a name"); });
    key("tag", [&](const json& v) { obj.tag = ReadString(v, ctx, "a tag name"); });
    key("layer", [&](const json& v) {
        // Read into a local so the range check comes before obj.layer is touched; 0 and 31 pass,
        // -1 and 32 are refused.
        int layer = 0;
        FieldCodec<int>::Read(layer, v, ctx);
        if (layer < 0 || layer > 31) ctx.Fail("a layer is 0 to 31, not " + std::to_string(layer));
        obj.layer = layer;
    });
    key("active", [&](const json& v) { FieldCodec<bool>::Read(obj.active, v, ctx); });
    key("position", [&](const json& v) { FieldCodec<glm::vec3>::Read(obj.position, v, ctx); });
    // A lone number is the turn about z, the one a 2D object has.
    key("rotation", [&](const json& v) {
        if (v.is_number())
            obj.euler = {0.f, 0.f, ToFloat(v, ctx)};
        else
            FieldCodec<glm::vec3>::Read(obj.euler, v, ctx);
    });
    // [x, y] keeps z at 1 (a flat scale of 0 would make the object's matrix
    // singular); a lone number scales all three.
    key("scale", [&](const json& v) {
        if (v.is_number()) {
            obj.scale = glm::vec3(ToFloat(v, ctx));
            return;
        }
        // [2, 3] ends as (2, 3, 1). z is set again after the read, so the result does not depend
        // on what the codec leaves there for a list of two.
        glm::vec3 s{1.f};
        FieldCodec<glm::vec3>::Read(s, v, ctx);
        if (v.size() == 2) s.z = 1.f;
        obj.scale = s;
    });
}

// Works out the label first, because every later message names the object by it, then appends the
// definition and fills it from the keys, components and children. Faults in single keys are
// recorded and reading goes on; only an element that is no JSON object yields nullopt.
std::optional<std::size_t> ContentReader::ReadPlain(const json& el, const Scope& scope, const std::string& parentLabel,
                                                    int depth) {
    LoadContext ctx;
    ctx.file = scope.file;
    ctx.object = Join(parentLabel, "?");
    if (!el.is_object()) {
        RecordWrongType(ctx, el, "an object {\"name\": …, \"components\": […]}");
        return std::nullopt;
    }
    // id and name are only peeked at here, and a wrong type is passed over in silence since it is
    // reported further down. With id "door" and no name, both name and label are "door"; with name
    // "Lid" and no id under parent "chest", the label is "chest/Lid".
    std::string id;
    std::string name = "GameObject";
    if (el.contains("id") && el["id"].is_string()) id = el["id"].get<std::string>();
    if (el.contains("name") && el["name"].is_string())
        name = el["name"].get<std::string>();
    else if (!id.empty())
        name = id;
    const std::string label = id.empty() ? Join(parentLabel, name) : id;
    ctx.object = label;

    for (auto it = el.begin(); it != el.end(); ++it)
        if (!Allowed(kObjectKeys, it.key())) {
            LoadContext::FieldScope field(ctx, it.key());
            Error(ctx.Where() + ": unknown key of an object (an object has " + KeyList(kObjectKeys) + ")");
        }
    if (el.contains("id") && !el["id"].is_string()) {
        LoadContext::FieldScope field(ctx, "id");
        RecordWrongType(ctx, el["id"], "an id string");
    }

    // From here on the object is known by its index. Reading children appends to the same list and
    // may move its elements, so obj must not be used after ReadChildren has been called.
    const std::size_t index = t_->objects.size();
    ObjectDef& obj = t_->objects.emplace_back();
    obj.name = name;
    obj.origin = AddOrigin(scope.file, label, scope.prefix);
    ReadObjectKeys(obj, el, ctx);
    if (!id.empty()) RegisterId(id, scope, {index, -1, false, "object '" + label + "'"}, ctx);
    if (el.contains("components")) ReadComponents(index, el["components"], scope, obj.origin);
    if (el.contains("children")) ReadChildren(index, el["children"], scope, label, depth);
    return index;
}

// Expands the prefab in place: its root is read like any element and becomes an ordinary object of
// the template. The instance's own keys, components, children and overrides are then laid over it
// in that order, so overrides can also reach children and components the instance itself added.
std::optional<std::size_t> ContentReader::ReadInstance(const json& el, const Scope& scope,
                                                       const std::string& parentLabel, int depth) {
    LoadContext ctx;
    ctx.file = scope.file;
    const json& prefab = el["prefab"];
    const std::string path = prefab.is_string() ? prefab.get<std::string>() : std::string();
    std::string id;
    if (el.contains("id") && el["id"].is_string()) id = el["id"].get<std::string>();
    std::string label = id;
    if (label.empty())
        label = Join(parentLabel, el.contains("name") && el["name"].is_string() ? el["name"].get<std::string>()
                                                                                : "instance of " + path);
    ctx.object = label;

    for (auto it = el.begin(); it != el.end(); ++it)
        if (!Allowed(kInstanceKeys, it.key())) {
            LoadContext::FieldScope field(ctx, it.key());
            Error(ctx.Where() + ": unknown key of a prefab instance (an instance has " + KeyList(kInstanceKeys) + ")");
        }
    auto broken = [&]() -> std::optional<std::size_t> {
        // References to the instance stay quiet: its own fault is reported.
        if (!id.empty()) t_->ids.emplace(scope.prefix + id, Target{0, -1, true, "object '" + label + "'"});
        return std::nullopt;
    };

    // The block ends the "prefab" field scope, so messages made after it do not name that key.
    const json* doc = nullptr;
    {
        LoadContext::FieldScope field(ctx, "prefab");
        if (!prefab.is_string()) {
            RecordWrongType(ctx, prefab, "a prefab path \"content/prefabs/….json\"");
            return broken();
        }
        // The stack holds only the prefabs being expanded right now, so two sibling instances of
        // one prefab are fine. If a.json holds b.json, which holds a.json again, the message shows
        // "a.json -> b.json -> a.json".
        if (std::find(prefabStack_.begin(), prefabStack_.end(), path) != prefabStack_.end()) {
            std::string chain;
            for (const std::string& p : prefabStack_) chain += p + " -> ";
            Error(ctx.Where() + ": prefab cycle " + chain + path);
            return broken();
        }
        if (static_cast<int>(prefabStack_.size()) >= SceneLoader::kMaxPrefabDepth) {
            Error(ctx.Where() + ": prefab instances nest deeper than " + std::to_string(SceneLoader::kMaxPrefabDepth) +
                  " levels");
            return broken();
        }
        if (!Try([&] { doc = LoadDoc(path, ctx); })) return broken();
    }

    // An instance without an id gets a scope no authored id can name ('#' is not an id character).
    std::string prefix = scope.prefix;
    // Instance "goal1" at the top of a scene gives the prefix "goal1/", and an unnamed one inside
    // it might give "goal1/#3/". The counter runs over the whole reader, so no two unnamed
    // instances share a prefix.
    if (id.empty()) {
        prefix += '#';
        prefix += std::to_string(++anonymousInstances_);
    } else {
        prefix += id;
    }
    prefix += '/';
    // From here the prefab's path is the file named in messages and origins, and its ids go under
    // the new prefix.
    const Scope inner{path, std::move(prefix)};
    prefabStack_.push_back(path);
    // The push and pop must stay paired around this call, or later instances of the same prefab
    // would be taken for a cycle. The expansion itself counts as one level of depth.
    const std::optional<std::size_t> root = ReadElement(*doc, inner, "", depth + 1);
    prefabStack_.pop_back();
    if (!root) return broken();

    // Possible only now that the root's index is known. The instance id names the prefab's root
    // object, registered in the outer scope beside the inner ids.
    if (!id.empty()) RegisterId(id, scope, {*root, -1, false, "object '" + label + "'"}, ctx);
    ReadObjectKeys(t_->objects[*root], el, ctx);
    // Components listed on the instance are written in the outer file, so their ids and references
    // belong to its scope and not to the prefab's. The object's own origin stays that of the
    // prefab.
    const std::size_t outerOrigin = AddOrigin(scope.file, label, scope.prefix);
    if (el.contains("components")) ReadComponents(*root, el["components"], scope, outerOrigin);
    if (el.contains("children")) ReadChildren(*root, el["children"], scope, label, depth);
    if (el.contains("overrides")) ApplyOverrides(*root, el["overrides"], scope, label);
    return root;
}

// Appends to the object's components, so for an instance the prefab's own come first. The origin
// supplies file and label for messages and is stored with every field, which later decides the
// scope its references are looked up in.
void ContentReader::ReadComponents(std::size_t object, const json& list, const Scope& scope, std::size_t origin) {
    LoadContext ctx;
    ctx.file = t_->origins[origin].file;
    ctx.object = t_->origins[origin].object;
    if (!list.is_array()) {
        LoadContext::FieldScope field(ctx, "components");
        RecordWrongType(ctx, list, "a list of components");
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& c = list[i];
        // Otherwise a malformed entry would be reported under the name of the component before it.
        ctx.component.clear();
        if (!c.is_object() || !c.contains("type")) {
            LoadContext::FieldScope field(ctx, "components");
            LoadContext::FieldScope index(ctx, Index(i));
            Error(ctx.Where() + ": a component is an object {\"type\": \"Name\", \"fields\": {…}}");
            continue;
        }
        if (!c["type"].is_string()) {
            LoadContext::FieldScope field(ctx, "components");
            LoadContext::FieldScope index(ctx, Index(i));
            LoadContext::FieldScope type(ctx, "type");
            RecordWrongType(ctx, c["type"], "a component type name");
            continue;
        }
        const std::string typeName = c["type"].get<std::string>();
        ctx.component = typeName;
        // A definition is appended even when its type is refused and stays null. The rest of the
        // entry is still checked, and an id on it can be registered as broken so that references
        // to it add no further errors.
        ComponentDef rc;
        // The order matters: each test relies on the ones before it having failed, so an entry
        // gets at most one type error and rc.type is set only for a concrete component other than
        // Transform.
        const TypeInfo* type = Registry::Get().Find(typeName);
        if (!type)
            Error(ctx.Where() + ": unknown component type");
        else if (!type->isComponent)
            Error(ctx.Where() + ": " + typeName + " is a record type, not a component");
        else if (type == &Transform::StaticType())
            Error(ctx.Where() + ": every object has its Transform; set position, rotation and scale on the object");
        else if (!type->create)
            Error(ctx.Where() + ": " + typeName + " is abstract and cannot be added; name a concrete type");
        else
            rc.type = type;

        for (auto it = c.begin(); it != c.end(); ++it)
            if (!Allowed(kComponentKeys, it.key())) {
                LoadContext::FieldScope field(ctx, it.key());
                Error(ctx.Where() + ": unknown key of a component (a component has " + KeyList(kComponentKeys) +
                      "; authored values go in \"fields\")");
            }
        if (c.contains("id")) {
            if (c["id"].is_string()) {
                // The size before the push_back at the end of the loop body is the position this
                // component will take. No path between here and there may skip that push, or the
                // id would name the wrong component.
                const int index = static_cast<int>(t_->objects[object].components.size());
                RegisterId(c["id"].get<std::string>(), scope,
                           {object, index, rc.type == nullptr, typeName + " component of object '" + ctx.object + "'"},
                           ctx);
            } else {
                LoadContext::FieldScope field(ctx, "id");
                RecordWrongType(ctx, c["id"], "an id string");
            }
        }
        if (c.contains("enabled")) {
            LoadContext::FieldScope field(ctx, "enabled");
            Try([&] { FieldCodec<bool>::Read(rc.enabled, c["enabled"], ctx); });
        }
        if (c.contains("fields")) {
            const json& fields = c["fields"];
            if (!fields.is_object()) {
                LoadContext::FieldScope field(ctx, "fields");
                RecordWrongType(ctx, fields, "an object of field values");
            } else {
                // Only the address of each value is kept, pointing into the cached document. Field
                // names are not checked here; that happens when the values are read into an
                // instance.
                for (auto it = fields.begin(); it != fields.end(); ++it) rc.fields.push_back({it.key(), &*it, origin});
            }
        }
        t_->objects[object].components.push_back(std::move(rc));
    }
}

void ContentReader::ReadChildren(std::size_t object, const json& list, const Scope& scope, const std::string& label,
                                 int depth) {
    if (!list.is_array()) {
        LoadContext ctx;
        ctx.file = scope.file;
        ctx.object = label;
        LoadContext::FieldScope field(ctx, "children");
        RecordWrongType(ctx, list, "a list of child objects");
        return;
    }
    // A child that fails is left out and its siblings are still read. The parent is looked up by
    // index after each ReadElement, because that call may have moved the objects.
    for (const json& child : list)
        if (auto index = ReadElement(child, scope, label, depth + 1)) t_->objects[object].children.push_back(*index);
}

// Goes down one name at a time from root. For "Door/Handle" it matches "Door" among the root's
// children, then "Handle" among Door's. An empty path gives root itself. Among children of the
// same name the first wins, and a child whose name contains '/' cannot be reached.
std::optional<std::size_t> ContentReader::FindByPath(std::size_t root, const std::string& path) const {
    std::size_t current = root;
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string_view name(path.data() + start, end - start);
        bool found = false;
        for (std::size_t child : t_->objects[current].children)
            if (t_->objects[child].name == name) {
                current = child;
                found = true;
                break;
            }
        if (!found) return std::nullopt;
        start = end + 1;
    }
    return current;
}

// The outer keys are child paths, the inner ones type names. Every target gets an origin naming
// the overriding file, so a bad value is reported there and not in the prefab. An entry that fits
// nothing is recorded and skipped.
void ContentReader::ApplyOverrides(std::size_t root, const json& overrides, const Scope& outer,
                                   const std::string& instanceLabel) {
    LoadContext ctx;
    ctx.file = outer.file;
    ctx.object = instanceLabel;
    LoadContext::FieldScope field(ctx, "overrides");
    if (!overrides.is_object()) {
        RecordWrongType(ctx, overrides, "an object {\"child/path\": {\"Type\": {field: value}}}");
        return;
    }
    for (auto entry = overrides.begin(); entry != overrides.end(); ++entry) {
        const std::string& path = entry.key();
        LoadContext::FieldScope at(ctx, "[\"" + path + "\"]");
        const std::optional<std::size_t> target = FindByPath(root, path);
        if (!target) {
            Error(ctx.Where() + ": the prefab has no child object \"" + path +
                  "\" (paths are child names joined by '/')");
            continue;
        }
        if (!entry->is_object()) {
            RecordWrongType(ctx, *entry, "an object {\"Type\": {field: value}}");
            continue;
        }
        const std::string targetLabel = path.empty() ? instanceLabel : instanceLabel + "/" + path;
        const std::size_t origin = AddOrigin(outer.file, targetLabel, outer.prefix);
        for (auto byType = entry->begin(); byType != entry->end(); ++byType) {
            LoadContext octx;
            octx.file = outer.file;
            octx.object = targetLabel;
            octx.component = byType.key();
            const json& values = *byType;
            if (!values.is_object()) {
                RecordWrongType(octx, values, "an object of field values");
                continue;
            }
            // The reference holds for this pass because nothing in the loop adds objects.
            ObjectDef& obj = t_->objects[*target];
            // These two are not in the component list; their values live in the ObjectDef itself.
            // ReadObjectKeys takes both sets of keys, so the allowed list is what reports a
            // "position" under "GameObject".
            if (byType.key() == "GameObject" || byType.key() == "Transform") {
                const std::span<const std::string_view> allowed =
                    byType.key() == "GameObject" ? std::span<const std::string_view>(kGameObjectOverrideKeys)
                                                 : std::span<const std::string_view>(kTransformOverrideKeys);
                for (auto it = values.begin(); it != values.end(); ++it)
                    if (!Allowed(allowed, it.key())) {
                        LoadContext::FieldScope f(octx, it.key());
                        Error(octx.Where() + ": unknown field of " + byType.key() + " (it has " + KeyList(allowed) +
                              ")");
                    }
                ReadObjectKeys(obj, values, octx);
                continue;
            }
            ComponentDef* comp = nullptr;
            // With two components of one type only the first can be overridden. Entries whose type
            // was refused have a null type and are passed over.
            for (ComponentDef& rc : obj.components)
                if (rc.type && rc.type->name == byType.key()) {
                    comp = &rc;
                    break;
                }
            if (!comp) {
                Error(octx.Where() + ": object '" + targetLabel + "' has no " + byType.key() +
                      " component to override");
                continue;
            }
            // An override replaces the authored value of the field as a whole,
            // and is read in this file's scope.
            for (auto it = values.begin(); it != values.end(); ++it) {
                // The origin is replaced along with the value. Nested instances apply their
                // overrides while they are expanded, so the outermost file comes last and wins: 3
                // in the prefab, 5 in a prefab around it and 8 in the scene leave a single field
                // with 8.
                auto existing = std::find_if(comp->fields.begin(), comp->fields.end(),
                                             [&](const ContentTemplate::Field& f) { return f.name == it.key(); });
                if (existing != comp->fields.end())
                    *existing = {it.key(), &*it, origin};
                else
                    comp->fields.push_back({it.key(), &*it, origin});
            }
        }
    }
}

std::unique_ptr<ContentTemplate> ContentReader::Finish(std::size_t errorsBefore) {
    // Stand-ins for every object and short-lived instances of every
    // component take the fields and references exactly as a build would;
    // they go again before this returns, so no instance outlives the check.
    {
        std::vector<std::unique_ptr<GameObject>> standIns;
        std::vector<std::unique_ptr<Component>> scratch;
        std::vector<TemplateNode> nodes(t_->objects.size());
        standIns.reserve(t_->objects.size());
        for (std::size_t i = 0; i < t_->objects.size(); ++i) {
            const ObjectDef& def = t_->objects[i];
            standIns.push_back(std::make_unique<GameObject>(def.name));
            nodes[i].object = standIns.back().get();
            for (const ComponentDef& c : def.components) {
                // A refused type still takes a slot, as null, so that positions here match
                // def.components; the component index stored with an id relies on that.
                Component* made = nullptr;
                if (c.type) {
                    scratch.push_back(c.type->create());
                    made = scratch.back().get();
                }
                nodes[i].components.push_back(made);
            }
        }
        ReadTemplateFields(*t_, nodes, [this](std::string message) { Error(std::move(message)); });
    }
    // Compared with the count at the start of the read, because the list belongs to the caller and
    // may already hold messages.
    if (errors_.size() != errorsBefore) return nullptr;
    // The template shares ownership of the documents, since its fields point into them and it
    // outlives the reader's cache. The move leaves t_ null, so a reader can hand over one template
    // and must not be used after that.
    for (auto& [path, doc] : docs_) t_->documents.push_back(doc);
    return std::move(t_);
}

const json* ContentReader::OpenDocument(const std::string& path, LoadContext& ctx) {
    t_->path = path;
    ctx.file = path;
    const json* doc = nullptr;
    if (!Try([&] { doc = LoadDoc(path, ctx); })) return nullptr;
    return doc;
}

std::unique_ptr<ContentTemplate> ContentReader::ReadScene(const std::string& path) {
    const std::size_t errorsBefore = errors_.size();
    LoadContext ctx;
    const json* doc = OpenDocument(path, ctx);
    if (!doc) return nullptr;
    if (!doc->is_object() || !doc->contains("objects")) {
        RecordWrongType(ctx, *doc, "a scene {\"objects\": [...]}");
        return nullptr;
    }
    // An unknown key is recorded but does not stop the read, so the objects' faults are reported
    // in the same run.
    for (auto it = doc->begin(); it != doc->end(); ++it)
        if (it.key() != "objects" && it.key() != "comment") {
            LoadContext::FieldScope field(ctx, it.key());
            Error(ctx.Where() + ": unknown key of a scene (a scene has objects)");
        }
    const json& list = (*doc)["objects"];
    if (!list.is_array()) {
        LoadContext::FieldScope field(ctx, "objects");
        RecordWrongType(ctx, list, "a list of objects");
        return nullptr;
    }
    // The empty prefix keeps the scene's own ids plain. Roots are kept in file order, and one that
    // fails does not stop the others.
    const Scope scope{path, ""};
    for (const json& el : list)
        if (auto index = ReadElement(el, scope, "", 0)) t_->roots.push_back(*index);
    return Finish(errorsBefore);
}

std::unique_ptr<ContentTemplate> ContentReader::ReadPrefab(const std::string& path) {
    const std::size_t errorsBefore = errors_.size();
    LoadContext ctx;
    const json* doc = OpenDocument(path, ctx);
    if (!doc) return nullptr;
    // The file itself goes on the stack, so a prefab that contains itself is caught at its first
    // inner instance. It also counts towards kMaxPrefabDepth, which a scene file does not.
    prefabStack_.push_back(path);
    const std::optional<std::size_t> root = ReadElement(*doc, Scope{path, ""}, "", 0);
    prefabStack_.pop_back();
    if (!root) return nullptr;
    t_->roots.push_back(*root);
    return Finish(errorsBefore);
}

}  // namespace engine
