/*
 * Records what the fixture components experience, so tests can check the order and number of
 * calls. Probe and Other append to one shared journal that the search helpers scan, while Receiver
 * keeps its calls and arguments on the instance. The registrations at the end tie the members to
 * the names used for authored content.
 */
#include "tests/engine/content/SceneTestTypes.h"

#include <stdexcept>

#include "engine/core/GameObject.h"

namespace scenetest {

// A function-local static is built on first use, so it is ready whichever source file asks first.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// Call this while no probe is awake if the counters matter: with two awake, their later OnDestroy
// calls would take live to -2.
void ResetJournal() {
    Journal().clear();
    Probe::live = 0;
    Probe::maxLive = 0;
}

int FirstOf(const std::string& call) {
    // The dot keeps the match to a whole call name: "Destroy" does not match "A1.OnDestroy".
    const std::string suffix = "." + call;
    for (std::size_t i = 0; i < Journal().size(); ++i)
        if (Journal()[i].ends_with(suffix)) return static_cast<int>(i);
    return -1;
}

int LastOf(const std::string& call) {
    const std::string suffix = "." + call;
    // The test comes before the decrement, so the unsigned index runs from size - 1 to 0 without
    // wrapping, and an empty journal falls through to -1.
    for (std::size_t i = Journal().size(); i-- > 0;)
        if (Journal()[i].ends_with(suffix)) return static_cast<int>(i);
    return -1;
}

// Accepts a full entry or a bare call: "A1.Awake" counts for one object name, "Awake" counts
// across all of them.
int CountOf(const std::string& entry) {
    int n = 0;
    for (const std::string& e : Journal())
        if (e == entry || e.ends_with("." + entry)) ++n;
    return n;
}

int Probe::live = 0;
int Probe::maxLive = 0;

void Probe::Awake() {
    Journal().push_back(name() + ".Awake");
    ++live;
    if (live > maxLive) maxLive = live;
    // Without a partner the field keeps its -1, which tells "no partner" from a partner whose
    // count is 0.
    if (partner) partnerCountAtAwake = partner->count;
}
void Probe::OnEnable() { Journal().push_back(name() + ".OnEnable"); }
void Probe::Start() { Journal().push_back(name() + ".Start"); }
void Probe::OnDisable() { Journal().push_back(name() + ".OnDisable"); }
void Probe::OnDestroy() {
    Journal().push_back(name() + ".OnDestroy");
    --live;
}

// On an object that also has a Probe this writes the same text, so CountOf adds the two together.
// The live counters are for probes only.
void Other::Awake() { Journal().push_back(name() + ".Awake"); }
void Other::Start() { Journal().push_back(name() + ".Start"); }

// Listing follows construction and destruction, not Awake and OnDestroy, so an instance that was
// built but never awoken is still visible here.
Listed::Listed() { All().push_back(this); }
Listed::~Listed() { std::erase(All(), this); }
std::vector<Listed*>& Listed::All() {
    static std::vector<Listed*> all;
    return all;
}

void Receiver::Ping() {
    ++pings;
    calls.push_back("Ping");
}
void Receiver::SetCount(int value) {
    lastCount = value;
    calls.push_back("SetCount");
}
void Receiver::SetSpeed(float value) {
    lastSpeed = value;
    calls.push_back("SetSpeed");
}
void Receiver::SetLabel(std::string value) {
    lastLabel = std::move(value);
    calls.push_back("SetLabel");
}
void Receiver::SetFlag(bool value) {
    lastFlag = value;
    calls.push_back("SetFlag");
}
void Receiver::SetKind(SceneTestKind value) {
    lastKind = value;
    calls.push_back("SetKind");
}
void Receiver::Fail() {
    // Recorded before the throw, so a test can see that the call was made.
    calls.push_back("Fail");
    throw std::runtime_error("authored call failed on purpose");
}

}  // namespace scenetest

using scenetest::Listed;
using scenetest::Other;
using scenetest::Point;
using scenetest::Probe;
using scenetest::Receiver;

ZARNEL_REGISTER(Point, "SceneTestPoint") {
    b.Field("weight", &Point::weight).Field("anchor", &Point::anchor).Field("probes", &Point::probes);
}

// These strings must match the keys in the fixture files, and the type name also appears in the
// error text that tests look for. partnerCountAtAwake is left out because it is a result, not an
// authored value.
ZARNEL_REGISTER(Probe, "SceneTestProbe") {
    b.Field("count", &Probe::count)
        .Field("speed", &Probe::speed)
        .Field("flag", &Probe::flag)
        .Field("label", &Probe::label)
        .Field("kind", &Probe::kind)
        .Field("offset", &Probe::offset)
        .Field("tint", &Probe::tint)
        .Field("targetObject", &Probe::targetObject)
        .Field("targetTransform", &Probe::targetTransform)
        .Field("partner", &Probe::partner)
        .Field("other", &Probe::other)
        .Field("friends", &Probe::friends)
        .Field("point", &Probe::point)
        .Field("points", &Probe::points)
        .Field("spawn", &Probe::spawn);
}

ZARNEL_REGISTER(Other, "SceneTestOther") { b.Field("value", &Other::value); }

ZARNEL_REGISTER(Listed, "SceneTestListed") {}

ZARNEL_REGISTER(Receiver, "SceneTestReceiver") {
    b.Field("onFire", &Receiver::onFire)
        .Field("onButtons", &Receiver::onButtons)
        .Method("Ping", &Receiver::Ping)
        .Method("SetCount", &Receiver::SetCount)
        .Method("SetSpeed", &Receiver::SetSpeed)
        .Method("SetLabel", &Receiver::SetLabel)
        .Method("SetFlag", &Receiver::SetFlag)
        .Method("SetKind", &Receiver::SetKind)
        .Method("Fail", &Receiver::Fail);
}
