/*
 * Holds the journal and pending label shared by the core suites' probes, and registers the probe
 * kinds with their execution order.
 */
#include "tests/engine/core/CoreProbes.h"

#include "engine/content/Fields.h"

namespace coretest {

std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// The label stays until it is overwritten, so a probe made without AddProbe takes the last one
// set.
std::string& PendingLabel() {
    static std::string label = "?";
    return label;
}

std::vector<std::string> Calls(const std::string& call) {
    std::vector<std::string> out;
    const std::string suffix = "." + call;
    for (const std::string& e : Journal())
        if (e.size() > suffix.size() && e.compare(e.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(e.substr(0, e.size() - suffix.size()));
    return out;
}

}  // namespace coretest

// The label is a field so that a copied probe keeps its name.
ZARNEL_REGISTER(coretest::CoreProbe, "CoreProbe") { b.Field("label", &coretest::CoreProbe::label); }
ZARNEL_REGISTER(coretest::CoreProbeEarly, "CoreProbeEarly") { b.Base<coretest::CoreProbe>().Order(-10); }
ZARNEL_REGISTER(coretest::CoreProbeLate, "CoreProbeLate") { b.Base<coretest::CoreProbe>().Order(10); }
