/*
 * Turns a parsed template into live objects, and holds the field and reference reading that the
 * content check uses too. CreateObject makes each object with its components and notes them in a
 * node list indexed like the template's objects. ReadTemplateFields then reads every authored
 * value into those components, collecting references on the way, and resolves the references once
 * all fields are done. Objects must therefore exist before fields are read. Faults go to a report
 * callback instead of stopping the work.
 */
#include "engine/content/ContentTemplate.h"

#include <cctype>

#include "engine/content/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// The scope points at the prefix inside the template's origins, so the template must stay
// unchanged until the reference is resolved.
struct Pending {
    LoadContext::PendingRef ref;
    const std::string* scope;
};

std::string FieldList(const TypeInfo& type) {
    std::string list;
    for (const FieldInfo& f : type.fields) list += (list.empty() ? "" : ", ") + f.name;
    return list.empty() ? "it has no authored fields" : "it has " + list;
}

// Reference ids may reach into prefab instances ("goal1/trigger").
bool ValidReferenceId(std::string_view id) {
    // "goal1/trigger" passes; "/a", "a/" and "a//b" do not, as each has an empty part.
    if (id.empty() || id.front() == '/' || id.back() == '/') return false;
    for (char c : id)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.' && c != '/') return false;
    return id.find("//") == std::string_view::npos;
}

void ReadComponentFields(const ContentTemplate& t, const ContentTemplate::ComponentDef& def, Component& instance,
                         std::vector<Pending>& pending, const std::function<void(std::string)>& report) {
    const TypeInfo& type = *def.type;
    // Each field gets a context from its own origin, because one component can mix values from a
    // prefab with overrides from other files. A field that throws is reported and the next one is
    // still read.
    for (const ContentTemplate::Field& field : def.fields) {
        const ContentTemplate::Origin& origin = t.origins[field.origin];
        LoadContext ctx;
        ctx.file = origin.file;
        ctx.object = origin.object;
        ctx.component = type.name;
        LoadContext::FieldScope scope(ctx, field.name);
        const FieldInfo* info = type.FindField(field.name);
        if (!info) {
            report(ctx.Where() + ": unknown field of " + type.name + " (" + FieldList(type) + ")");
            continue;
        }
        try {
            info->read(type.ObjectOf(instance), *field.value, ctx);
        } catch (const ContentError& e) {
            report(e.what());
        }
        for (LoadContext::PendingRef& ref : ctx.pendingRefs) pending.push_back({std::move(ref), &origin.scope});
    }
}

void Resolve(const ContentTemplate& t, const std::vector<TemplateNode>& nodes, Pending& p,
             const std::function<void(std::string)>& report) {
    // Finds the target by id, picks the object or component that suits the reader, then runs the
    // optional check and assigns. Each failure is reported once and leaves the reference
    // unassigned.
    LoadContext::PendingRef& ref = p.ref;
    if (!ValidReferenceId(ref.id)) {
        report(ref.where + ": \"" + ref.id +
               "\" is not an id (ids hold letters, digits, '_', '-', '.'; '/' reaches into a prefab instance)");
        return;
    }
    // The prefix is that of the file that wrote the reference: "trigger" inside instance "goal1"
    // is looked up as "goal1/trigger", and so stays within its own instance.
    auto it = t.ids.find(*p.scope + ref.id);
    if (it == t.ids.end()) {
        report(ref.where + ": reference to unknown id \"" + ref.id + "\"");
        return;
    }
    const ContentTemplate::Target& target = it->second;
    if (target.broken) return;  // its own fault is reported already
    const TemplateNode& node = nodes[target.object];
    Component* named = target.component >= 0 ? node.components[static_cast<std::size_t>(target.component)] : nullptr;
    if (target.component >= 0 && !named) return;

    // A reader without a type check is offered only the exact target.
    const bool legacy = !ref.accepts;
    auto fits = [&](const Object* o) { return legacy || ref.accepts(o); };
    Object* chosen = nullptr;
    if (named) {
        if (fits(named)) chosen = named;
    } else if (fits(node.object)) {
        chosen = node.object;
    }
    // If the exact target does not fit, a reference that allows siblings tries the object itself,
    // then its Transform, then its components in order, and takes the first that fits.
    if (!chosen && ref.siblings && !legacy) {
        if (named && fits(node.object)) {
            chosen = node.object;
        } else if (fits(&node.object->transform())) {
            chosen = &node.object->transform();
        } else {
            for (Component* c : node.components)
                if (c && fits(c)) {
                    chosen = c;
                    break;
                }
        }
    }
    if (!chosen) {
        std::string what = "\"" + ref.id + "\" names " + target.label;
        if (ref.siblings)
            what += named ? ", which is not a " + ref.expected + ", and its object has no " + ref.expected
                          : ", which has no " + ref.expected + " component";
        else
            what += "; a " + ref.expected + " is wanted";
        report(ref.where + ": " + what);
        return;
    }
    // Runs before assign, so a refused target is never stored.
    if (ref.check) {
        std::string problem = ref.check(chosen);
        if (!problem.empty()) {
            report(std::move(problem));
            return;
        }
    }
    if (!ref.assign(chosen))
        report(ref.where + ": \"" + ref.id + "\" names " + target.label + ", not a " + ref.expected);
}

// ---- building ----

void CreateObject(const ContentTemplate& t, std::size_t index, Transform* parent, std::vector<TemplateNode>& nodes) {
    // Every component definition must have a type here, as it is used without a test. Parents are
    // made before their children, which need the parent's Transform.
    const ContentTemplate::ObjectDef& def = t.objects[index];
    GameObject* go = World::Get().CreateGameObject(def.name, parent);
    go->tag = def.tag;
    go->layer = def.layer;
    Transform& tr = go->transform();
    tr.SetLocalPosition(def.position);
    tr.SetLocalEulerAngles(def.euler);
    tr.SetLocalScale(def.scale);
    // Before its components exist, so they are never switched on on the way.
    if (!def.active) go->SetActive(false);
    TemplateNode& node = nodes[index];
    node.object = go;
    node.components.reserve(def.components.size());
    for (const ContentTemplate::ComponentDef& c : def.components) {
        std::unique_ptr<Component> made = c.type->create();
        made->SetEnabled(c.enabled);
        // The raw pointer is taken before the move gives the component away; the node only refers
        // to it.
        node.components.push_back(made.get());
        go->AttachComponent(std::move(made));
    }
    for (std::size_t child : def.children) CreateObject(t, child, &tr, nodes);
}

// A checked template reads cleanly; anything that still goes wrong (an asset
// file changed on disk since the check) is the engine's to report.
void ReportBuildFault(std::string message) { Log::EngineError("While building content: " + message); }

}  // namespace

void ReadTemplateFields(const ContentTemplate& t, const std::vector<TemplateNode>& nodes,
                        const std::function<void(std::string)>& report) {
    // Nodes must be indexed like t.objects. Null component slots are skipped, which the check
    // relies on for refused types.
    std::vector<Pending> pending;
    for (std::size_t i = 0; i < t.objects.size(); ++i) {
        const ContentTemplate::ObjectDef& def = t.objects[i];
        for (std::size_t k = 0; k < def.components.size(); ++k)
            if (def.components[k].type && k < nodes[i].components.size() && nodes[i].components[k])
                ReadComponentFields(t, def.components[k], *nodes[i].components[k], pending, report);
    }
    // After every field: a reference may point at anything in the file.
    for (Pending& p : pending) Resolve(t, nodes, p, report);
}

void ContentTemplate::Build() const {
    World& world = World::Get();
    world.BeginBatch();
    std::vector<TemplateNode> nodes(objects.size());
    // All roots are created before any field is read, since a reference in one may name an object
    // in another.
    for (std::size_t root : roots) CreateObject(*this, root, nullptr, nodes);
    ReadTemplateFields(*this, nodes, ReportBuildFault);
    world.EndBatch();
}

GameObject* ContentTemplate::BuildRoot(Transform* parent) const {
    World& world = World::Get();
    world.BeginBatch();
    std::vector<TemplateNode> nodes(objects.size());
    // Needs at least one root, and builds only the first.
    CreateObject(*this, roots.front(), parent, nodes);
    ReadTemplateFields(*this, nodes, ReportBuildFault);
    world.EndBatch();
    return nodes[roots.front()].object;
}

GameObject* ContentTemplate::BuildRoot(const glm::vec3& position, const glm::quat& rotation, Transform* parent) const {
    World& world = World::Get();
    world.BeginBatch();
    std::vector<TemplateNode> nodes(objects.size());
    CreateObject(*this, roots.front(), parent, nodes);
    GameObject* root = nodes[roots.front()].object;
    // Set after CreateObject, which writes the authored position and rotation, and before the
    // fields are read. The authored scale is kept.
    root->transform().SetPosition(position);
    root->transform().SetRotation(rotation);
    ReadTemplateFields(*this, nodes, ReportBuildFault);
    world.EndBatch();
    return root;
}

}  // namespace engine
