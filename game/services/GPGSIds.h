#pragma once
// GPGSIds: the seventeen achievements of the game services, by their
// constant names (achievement_<name>), with the identifiers the services'
// console issued for this build and the titles and descriptions the desktop's
// achievements list shows.
//
// The values are configuration of the build, the file
// content/settings/GameServices.json:
//
//   {"achievements": {"achievement_first_of_many": {"id": "CgkIhLz4kZ8XEAIQAQ",
//                      "title": "First of Many", "description": "Lose the ball once."}, …},
//    "storePage": "https://…"}
//
// Every one of the seventeen names must be there, nothing else; an id is 18
// letters, digits, '_' or '-', and no two are the same; titles are not
// empty; the store page is an https link. Check reports each fault as a
// content error (the content check runs it); a faulty file at run time is
// logged once and gives no ids (every report is then dropped) and no store
// page. Read once per session, on first use. Main thread only.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

// The seventeen names, in the order of the rules.
#define ZARNEL_ACHIEVEMENTS(X)    \
    X(first_of_many)              \
    X(getting_the_hang_of_it)     \
    X(beyond)                     \
    X(bouncing_around)            \
    X(getting_dizzy)              \
    X(shifter)                    \
    X(master_of_camouflage)       \
    X(windy)                      \
    X(speed_is_key)               \
    X(beautiful_and_dangerous)    \
    X(cant_pull_me)               \
    X(first_try)                  \
    X(complete_pulsating_pack)    \
    X(complete_accelerating_pack) \
    X(complete_shifting_pack)     \
    X(complete_collapsing_pack)   \
    X(complete_zarnel)

class GPGSIds {
public:
    static constexpr const char* kConfigPath = "content/settings/GameServices.json";
    static constexpr std::size_t kIdLength = 18;

    struct Achievement {
        std::string name;  // "achievement_first_of_many"
        std::string id;
        std::string title;
        std::string description;
    };
    struct Config {
        std::vector<Achievement> achievements;  // the seventeen, in the order above
        std::string storePage;
    };

#define ZARNEL_ACHIEVEMENT_ID(name) static const std::string& achievement_##name();
    ZARNEL_ACHIEVEMENTS(ZARNEL_ACHIEVEMENT_ID)
#undef ZARNEL_ACHIEVEMENT_ID

    // The session's configuration (empty when the file is faulty).
    static const Config& Get();
    // The achievement with this service id, or null.
    static const Achievement* ById(std::string_view id);

    // Every fault of a configuration document, each starting with `file`;
    // `out` is filled when there is none.
    static std::vector<std::string> Check(const nlohmann::json& doc, Config* out = nullptr,
                                          std::string_view file = kConfigPath);
    // Every fault of the file (unreadable, not JSON or nested too deep, and
    // Check's), each starting with `path`.
    static std::vector<std::string> CheckFile(const std::string& path, Config* out = nullptr);
};
