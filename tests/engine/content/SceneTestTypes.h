#pragma once
// Small component and record types the content tests author in their
// fixture files (tests/content/fixtures/), and a journal of the lifecycle
// calls they receive.
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/content/Prefab.h"
#include "engine/content/SceneEvent.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

enum class SceneTestKind { Small, Large };
ZARNEL_ENUM(SceneTestKind, {"Small", SceneTestKind::Small}, {"Large", SceneTestKind::Large});

namespace scenetest {

// "Name.Call" for every lifecycle call of the types below, in order.
std::vector<std::string>& Journal();
void ResetJournal();
// Index of the first / last entry ending in ".call"; -1 when none.
int FirstOf(const std::string& call);
int LastOf(const std::string& call);
int CountOf(const std::string& entry);

class Other;
class Probe;

struct Point {
    ZARNEL_RECORD(Point)
    float weight = 0.f;
    engine::Ref<engine::GameObject> anchor;
    std::vector<engine::Ref<Probe>> probes;
};

class Probe : public engine::Component {
    ZARNEL_COMPONENT(Probe)
public:
    int count = 0;
    float speed = 1.f;
    bool flag = false;
    std::string label;
    SceneTestKind kind = SceneTestKind::Small;
    glm::vec2 offset{0.f};
    engine::Color tint;
    engine::Ref<engine::GameObject> targetObject;
    engine::Ref<engine::Transform> targetTransform;
    engine::Ref<Probe> partner;
    engine::Ref<Other> other;
    std::vector<engine::Ref<Probe>> friends;
    Point point;
    std::vector<Point> points;
    std::shared_ptr<engine::Prefab> spawn;

    // Probes that had Awake and not yet OnDestroy, and the most ever at once.
    static int live;
    static int maxLive;
    // What this probe saw of its partner during Awake (references and
    // authored values are in place before any Awake).
    int partnerCountAtAwake = -1;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
};

class Other : public engine::Component {
    ZARNEL_COMPONENT(Other)
public:
    int value = 0;
    void Awake() override;
    void Start() override;
};

// Keeps a list of every instance from its constructor, as some engine
// components do (renderers, audio sources): content must never leave
// detached instances in such lists.
class Listed : public engine::Component {
    ZARNEL_COMPONENT(Listed)
public:
    Listed();
    ~Listed() override;
    static std::vector<Listed*>& All();
};

// Target of authored calls.
class Receiver : public engine::Component {
    ZARNEL_COMPONENT(Receiver)
public:
    int pings = 0;
    int lastCount = 0;
    float lastSpeed = 0.f;
    std::string lastLabel;
    bool lastFlag = false;
    SceneTestKind lastKind = SceneTestKind::Small;
    std::vector<std::string> calls;  // method names in call order

    engine::SceneEvent onFire;
    std::vector<engine::SceneEvent> onButtons;

    void Ping();
    void SetCount(int value);
    void SetSpeed(float value);
    void SetLabel(std::string value);
    void SetFlag(bool value);
    void SetKind(SceneTestKind value);
    void Fail();
};

}  // namespace scenetest
