/*
 * Turns a scene path or build index into a content path and loads it through SceneManager.
 * Session::LoadScene calls Resolve first and hands its result to LoadNow. Resolve reads the
 * default build list on demand, but only while no scenes are listed.
 */
#include "engine/app/SceneStart.h"

#include <algorithm>
#include <cctype>

#include "engine/content/ContentPaths.h"
#include "engine/content/SceneManager.h"

namespace engine {

bool SceneStart::IsIndex(std::string_view text) {
    // Nine digits at most keep std::stoi in Resolve within a 32-bit int: 999999999 fits,
    // 9999999999 would throw. Longer digit strings are handled as paths. The unsigned char matters
    // because isdigit is undefined for negative values.
    return !text.empty() && text.size() <= 9 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool SceneStart::LoadBuildList(std::string* error) { return LoadBuildList(SceneManager::kBuildListPath, error); }

bool SceneStart::LoadBuildList(const std::string& path, std::string* error) {
    return SceneManager::LoadBuildList(path, error);
}

std::optional<std::string> SceneStart::Resolve(std::string_view pathOrIndex, std::string* error) {
    // A list that was set earlier is kept, so a session's own build list is not overwritten here.
    if (SceneManager::SceneCount() == 0 && !LoadBuildList(error)) return std::nullopt;
    if (IsIndex(pathOrIndex)) {
        const int index = std::stoi(std::string(pathOrIndex));
        const std::string& path = SceneManager::PathOf(index);
        if (path.empty()) {
            if (error)
                *error = "no scene has build index " + std::string(pathOrIndex) + "; " + SceneManager::kBuildListPath +
                         " lists " + std::to_string(SceneManager::SceneCount()) + " scene(s), indices from 0";
            return std::nullopt;
        }
        return path;
    }
    std::string why;
    // The path is not looked up in the build list here; only its form is checked.
    if (!ContentPaths::IsCanonical(pathOrIndex, &why)) {
        if (error) *error = "scene '" + std::string(pathOrIndex) + "': " + why + " (write content/scenes/Name.json)";
        return std::nullopt;
    }
    return std::string(pathOrIndex);
}

bool SceneStart::LoadNow(const std::string& path, std::string* error) {
    return SceneManager::LoadSceneNow(path, error);
}

}  // namespace engine
