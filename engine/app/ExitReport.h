#pragma once
// ExitReport: the one JSON line the `zarnel` binary prints to stdout at exit.
//
// The app fills the core fields (frames, scene, buildIndex, seconds, seed,
// and hashMatch when a replay carried a hash); anything else comes from the
// registry below, so the game and later tools add their own fields without
// touching the app:
//
//   ExitReport::SetField("moves", [] { return nlohmann::json(LevelStats::moves); });
//
// Fields are read at exit, in the order they were first set, after the core
// fields. A field whose function throws is left out and logged; a name that
// clashes with a core field is refused. Main thread only.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

class ExitReport {
public:
    using Field = std::function<nlohmann::json()>;

    // Adds `name`, or replaces the function of a name already set.
    // False (and logged) when `name` is one of the app's own fields.
    static bool SetField(std::string name, Field field);
    static void RemoveField(std::string_view name);
    static void Clear();
    static bool IsCoreField(std::string_view name);

    // The line: `core` first, then every registered field; compact JSON, no newline.
    static std::string Build(const nlohmann::ordered_json& core);
};

}  // namespace engine
