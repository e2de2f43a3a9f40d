#pragma once
// ContentTemplate: a scene or prefab file read and checked, ready to be built
// into the World any number of times.
//
// A template is plain data: objects with their placement and components by
// type, each authored field as the JSON value it was written with (the
// documents are kept alive here), where every value was written (for
// messages and for the id scope its references resolve in), and the id
// table. It holds no component instance, so a template kept by a prefab
// asset never shows up in any system's list of components.
//
// Reading the fields and resolving the references is one routine,
// ReadTemplateFields, run twice with the same rules: once by the reader on
// stand-ins (to find every fault before anything exists) and once by the
// build on the real objects. Building creates every object first, then reads
// every field, all inside one World batch, so the build's Awake/OnEnable calls
// come after all values and references are in place and before any Start.
//
// Positions are local to the parent, in world units; rotations come from
// Euler degrees (z, then x, then y, as Transform).
#include <cstdint>
#include <deque>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;
class GameObject;
class Transform;
class TypeInfo;

class ContentTemplate {
public:
    // Where a piece of content was written.
    struct Origin {
        std::string file;
        std::string object;  // the object's id, else its path of names in that file
        std::string scope;   // id prefix of that file's instance ("" for the top file)
    };
    struct Field {
        std::string name;
        const nlohmann::json* value = nullptr;
        std::size_t origin = 0;
    };
    struct ComponentDef {
        const TypeInfo* type = nullptr;  // null only while a faulty file is being read
        bool enabled = true;
        std::vector<Field> fields;
    };
    struct ObjectDef {
        std::string name = "GameObject";
        std::string tag = "Untagged";
        int layer = 0;
        bool active = true;
        glm::vec3 position{0.f};
        glm::vec3 euler{0.f};  // degrees
        glm::vec3 scale{1.f};
        std::size_t origin = 0;
        std::vector<ComponentDef> components;
        std::vector<std::size_t> children;
    };
    struct Target {
        std::size_t object = 0;
        int component = -1;   // -1: the object itself
        bool broken = false;  // its definition had a fault (only while a faulty file is read)
        std::string label;    // "object 'ball'", for messages
    };

    std::string path;
    std::vector<std::shared_ptr<const nlohmann::json>> documents;
    std::deque<ObjectDef> objects;
    std::deque<Origin> origins;
    std::vector<std::size_t> roots;
    std::unordered_map<std::string, Target> ids;  // scoped id -> what it names

    // Builds every root into the active scene, in one batch.
    void Build() const;
    // Builds the first root under `parent` (its authored local placement) in one batch.
    GameObject* BuildRoot(Transform* parent) const;
    // The same, with the root placed at a world position and rotation.
    GameObject* BuildRoot(const glm::vec3& position, const glm::quat& rotation, Transform* parent) const;
};

// One object as references see it: the object and its components in
// authored order (null for a faulty one).
struct TemplateNode {
    GameObject* object = nullptr;
    std::vector<Component*> components;
};

// Reads every authored field of `t` into the nodes' components and resolves
// every reference in the scope of the file that wrote it; each fault goes to
// `report` with its location. `nodes` is indexed like `t.objects`.
void ReadTemplateFields(const ContentTemplate& t, const std::vector<TemplateNode>& nodes,
                        const std::function<void(std::string)>& report);

}  // namespace engine
