/*
 * Gives each shader name a stable id and loads its source text on first use. Find only registers
 * names, without looking at the disk; Source later reads the files and remembers the outcome in
 * the table entry. A shader that cannot be loaded keeps its id and is marked missing.
 */
#include "engine/render/Shader.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/content/ContentPaths.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
// An id is an index into this table, so entries are never removed or reordered. Adding one may
// move them all, so references from Name and Source last only until Find adds a name.
std::vector<ShaderSource>& Table() {
    static std::vector<ShaderSource> table = [] {
        std::vector<ShaderSource> t;
        t.push_back({ShaderLibrary::kDefaultName, "", "", false, false, false});
        return t;
    }();
    return table;
}

bool ReadText(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}
}  // namespace

ShaderId ShaderLibrary::Find(std::string_view name) {
    auto& table = Table();
    if (name.empty()) return kDefault;
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].name == name) return static_cast<ShaderId>(i);
    // An unknown name is accepted here; a misspelt one shows up only when Source is called.
    table.push_back({std::string(name), "", "", false, false, false});
    return static_cast<ShaderId>(table.size() - 1);
}

// An id outside the table throws std::out_of_range.
const std::string& ShaderLibrary::Name(ShaderId id) { return Table().at(id).name; }

std::size_t ShaderLibrary::Count() { return Table().size(); }

const ShaderSource& ShaderLibrary::Source(ShaderId id) {
    ShaderSource& s = Table().at(id);
    if (s.loaded) return s;
    // Set before any attempt, so a failed load is logged once and not retried.
    s.loaded = true;
    // A shader name becomes part of a path: only plain names are accepted.
    const std::string base = "content/shaders/" + s.name;
    std::string why;
    if (s.name.find('/') != std::string::npos || !ContentPaths::IsCanonical(base + ".frag", &why)) {
        Log::EngineError("Shader '" + s.name + "' is not a plain shader name; drawing with the default shader");
        s.missing = true;
        return s;
    }
    const std::string frag = ContentPaths::Resolve(base + ".frag").string();
    std::string vert = ContentPaths::Resolve(base + ".vert").string();
    std::error_code ec;
    // A shader without its own vertex file uses the default shader's; an error while checking
    // counts as absent.
    if (!std::filesystem::exists(vert, ec))
        vert = ContentPaths::Resolve(std::string("content/shaders/") + kDefaultName + ".vert").string();
    if (!ReadText(frag, s.fragment)) {
        Log::EngineError("Shader '" + s.name + "': cannot read " + frag + "; drawing with the default shader");
        s.missing = true;
    } else if (!ReadText(vert, s.vertex)) {
        Log::EngineError("Shader '" + s.name + "': cannot read its vertex shader " + vert);
        s.missing = true;
    }
    // A plain text search, so the word counts even inside a shader comment.
    s.byShape = !s.missing && s.fragment.find("ZARNEL_SHAPES") != std::string::npos;
    return s;
}

}  // namespace engine
