/*
 * Gives each request a ContentReader of its own, which puts its faults into the error list it was
 * built with.
 */
#include "engine/content/SceneLoader.h"

#include "engine/content/ContentReader.h"

namespace engine {

std::unique_ptr<ContentTemplate> SceneLoader::ParseScene(const std::string& path, std::vector<std::string>& errors) {
    return ContentReader(errors).ReadScene(path);
}

std::unique_ptr<ContentTemplate> SceneLoader::ParsePrefab(const std::string& path, std::vector<std::string>& errors) {
    return ContentReader(errors).ReadPrefab(path);
}

std::vector<std::string> SceneLoader::Check(const std::string& path) {
    std::vector<std::string> errors;
    // The template is dropped at once, as only the faults are wanted.
    ContentReader(errors).ReadScene(path);
    return errors;
}

}  // namespace engine
