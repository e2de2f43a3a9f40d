/*
 * Turns a Replay into JSON text and back, and works out how long a playback runs and how much time
 * each frame takes. FromJson takes the fields one after another and gives up at the first bad one,
 * so a caller gets either a fully checked Replay or none. Save and Load put AtomicFile around the
 * two conversions. The frame order of the touches, checked on reading, is what lets the length be
 * taken from the last touch alone.
 */
#include "engine/replay/Replay.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/core/Time.h"
#include "engine/storage/AtomicFile.h"

namespace engine {
namespace {
using ojson = nlohmann::ordered_json;

constexpr int kMaxSide = 16384;

// Returns false so that a bool function can report and leave in one statement. A null `error` is
// allowed and drops the message.
bool Fail(std::string* error, std::string what) {
    if (error) *error = std::move(what);
    return false;
}

// Reads `key` of `obj` as T, with the field named in the message.
template <typename T>
bool Get(const ojson& obj, const char* key, T& out, std::string* error, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) return Fail(error, where + "\"" + key + "\" is missing");
    try {
        // T picks the check at compile time. A whole-number field refuses 3.0, while a
        // floating-point field accepts 3.
        if constexpr (std::is_integral_v<T>) {
            if (!it->is_number_integer()) return Fail(error, where + "\"" + key + "\" must be a whole number");
            if constexpr (std::is_unsigned_v<T>) {
                // The parser stores non-negative whole numbers as unsigned, so a signed one here
                // is below zero. Without this check -1 would convert to 18446744073709551615.
                if (it->is_number_integer() && !it->is_number_unsigned())
                    return Fail(error, where + "\"" + key + "\" must not be negative");
            } else {
                // get<T>() would wrap 4294967296 round to 0.
                const bool fits =
                    it->is_number_unsigned()
                        ? it->template get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())
                        : it->template get<std::int64_t>() >= std::numeric_limits<T>::min() &&
                              it->template get<std::int64_t>() <= std::numeric_limits<T>::max();
                // Each side was compared in the 64-bit type the value is stored in; reading
                // 18446744073709551615 as signed first would turn it into -1 and let it pass.
                if (!fits) return Fail(error, where + "\"" + key + "\" is out of range");
            }
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!it->is_number()) return Fail(error, where + "\"" + key + "\" must be a number");
        } else {
            if (!it->is_string()) return Fail(error, where + "\"" + key + "\" must be a string");
        }
        out = it->get<T>();
    } catch (const nlohmann::json::exception&) {
        return Fail(error, where + "\"" + key + "\" is out of range");
    }
    return true;
}

std::optional<std::uint64_t> ParseHash(const std::string& text) {
    std::uint64_t v = 0;
    if (text.size() != 16) return std::nullopt;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, 16);
    // from_chars stops at the first character that is not a hex digit, so the end must be checked
    // too, or "12g4" followed by 12 more characters would pass as 12.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}
}  // namespace

std::string FormatStateHash(std::uint64_t hash) {
    // Sixteen digits and the terminating null. Zero padding keeps the width ParseHash insists on:
    // 255 becomes "00000000000000ff".
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
    return buf;
}

std::int64_t Replay::PlaybackLength() const {
    // With no touches this is -1, which makes the length 300. A last touch on frame 10 gives 10 +
    // 1 + 300 = 311, that is frames 0 to 310.
    const std::int64_t last = touches.empty() ? -1 : touches.back().frame;
    return last + 1 + kTailFrames;
}

// Frames outside the list take the default time: those past its end, and the -1 a ReplayPlayer
// passes while it waits to begin.
double Replay::FrameTime(std::int64_t frame) const {
    if (frame >= 0 && frame < static_cast<std::int64_t>(frameTimes.size()))
        return frameTimes[static_cast<std::size_t>(frame)];
    return kDefaultFrameTime;
}

std::string Replay::ToJson() const {
    ojson j;
    j["format"] = kFormat;
    j["version"] = kVersion;
    j["scene"] = scene;
    j["screen"] = {width, height};
    j["seed"] = seed;
    j["frames"] = frames;
    if (!frameTimes.empty()) j["frameTimes"] = frameTimes;
    // The two fields are written as a pair because FromJson demands "hashAfterFrames" whenever
    // "stateHash" is present.
    if (stateHash) {
        j["stateHash"] = FormatStateHash(*stateHash);
        j["hashAfterFrames"] = hashAfterFrames;
    }
    ojson list = ojson::array();
    for (const ReplayTouch& t : touches) {
        list.push_back({{"frame", t.frame},
                        {"finger", t.record.fingerId},
                        {"phase", TouchPhaseName(t.record.phase)},
                        {"x", t.record.position.x},
                        {"y", t.record.position.y}});
    }
    j["touches"] = std::move(list);
    // One touch per line keeps a replay readable and its diffs small.
    std::string out = "{\n";
    bool first = true;
    // Only the top level is laid out by hand; dump() quotes and escapes the keys and writes each
    // value on one line.
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!first) out += ",\n";
        first = false;
        out += "  " + ojson(it.key()).dump() + ": ";
        if (it.key() == "touches") {
            out += "[";
            // The comma goes in front of each touch but the first, so none trails, and an empty
            // list comes out as "[]".
            for (std::size_t i = 0; i < it->size(); ++i) out += (i ? ",\n    " : "\n    ") + (*it)[i].dump();
            out += it->empty() ? "]" : "\n  ]";
        } else {
            out += it->dump();
        }
    }
    out += "\n}\n";
    return out;
}

std::optional<Replay> Replay::FromJson(std::string_view text, std::string* error) {
    std::string problem;
    ojson j = JsonText::Parse<ojson>(text, &problem);
    if (j.is_discarded()) {
        Fail(error, problem);
        return std::nullopt;
    }
    if (!j.is_object()) {
        Fail(error, "not a replay (the document is not a JSON object)");
        return std::nullopt;
    }
    Replay r;
    std::string format;
    int version = 0;
    if (!Get(j, "format", format, error, "")) return std::nullopt;
    // Format and version are checked before the other fields, so a foreign or unsupported file is
    // named as such and not reported for some missing field.
    if (format != kFormat) {
        Fail(error, "not a replay (\"format\" is \"" + format + "\", expected \"" + std::string(kFormat) + "\")");
        return std::nullopt;
    }
    if (!Get(j, "version", version, error, "")) return std::nullopt;
    if (version != kVersion) {
        Fail(error, "replay version " + std::to_string(version) + " is not supported (this build reads version " +
                        std::to_string(kVersion) + ")");
        return std::nullopt;
    }
    // An empty scene: the session built its objects in code (a test).
    if (!Get(j, "scene", r.scene, error, "")) return std::nullopt;
    auto screen = j.find("screen");
    if (screen == j.end() || !screen->is_array() || screen->size() != 2 || !(*screen)[0].is_number_integer() ||
        !(*screen)[1].is_number_integer()) {
        Fail(error, "\"screen\" must be [width, height] in pixels");
        return std::nullopt;
    }
    // Read in 64 bits so that the range check comes before the narrowing to int. An unsigned value
    // too big for int64 turns negative and fails the lower bound.
    const std::int64_t w = (*screen)[0].get<std::int64_t>(), h = (*screen)[1].get<std::int64_t>();
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) {
        Fail(error, "\"screen\" " + std::to_string(w) + "x" + std::to_string(h) + " is not a screen size");
        return std::nullopt;
    }
    r.width = static_cast<int>(w);
    r.height = static_cast<int>(h);
    if (!Get(j, "seed", r.seed, error, "")) return std::nullopt;
    if (!Get(j, "frames", r.frames, error, "")) return std::nullopt;
    if (r.frames < 0 || r.frames > kMaxFrames) {
        Fail(error, "\"frames\" must be 0 to " + std::to_string(kMaxFrames));
        return std::nullopt;
    }

    // Optional: without it the list stays empty and FrameTime answers with the default for every
    // frame.
    if (auto ft = j.find("frameTimes"); ft != j.end()) {
        if (!ft->is_array() || ft->size() > static_cast<std::size_t>(kMaxFrames)) {
            Fail(error, "\"frameTimes\" must be a list of at most " + std::to_string(kMaxFrames) + " seconds");
            return std::nullopt;
        }
        r.frameTimes.reserve(ft->size());
        for (std::size_t i = 0; i < ft->size(); ++i) {
            const ojson& v = (*ft)[i];
            // An entry that is not a number becomes -1 and fails the range check below. The check
            // is written in negated form so that a NaN would fail it as well.
            const double s = v.is_number() ? v.get<double>() : -1.0;
            if (!(s >= 0.0 && s <= Time::kMaxFrameDelta)) {
                Fail(error, "\"frameTimes\"[" + std::to_string(i) + "] must be seconds from 0 to " +
                                std::to_string(Time::kMaxFrameDelta));
                return std::nullopt;
            }
            r.frameTimes.push_back(s);
        }
    }

    // Without a hash, "hashAfterFrames" is not read and stays 0.
    if (auto sh = j.find("stateHash"); sh != j.end()) {
        std::optional<std::uint64_t> hash = sh->is_string() ? ParseHash(sh->get<std::string>()) : std::nullopt;
        if (!hash) {
            Fail(error, "\"stateHash\" must be 16 hex digits");
            return std::nullopt;
        }
        r.stateHash = hash;
        if (!Get(j, "hashAfterFrames", r.hashAfterFrames, error, "")) return std::nullopt;
        if (r.hashAfterFrames < 0 || r.hashAfterFrames > kMaxFrames) {
            Fail(error, "\"hashAfterFrames\" must be 0 to " + std::to_string(kMaxFrames));
            return std::nullopt;
        }
    }

    auto list = j.find("touches");
    if (list == j.end() || !list->is_array()) {
        Fail(error, "\"touches\" must be a list");
        return std::nullopt;
    }
    r.touches.reserve(list->size());
    std::vector<int> down;  // fingers pressed and not yet released
    for (std::size_t i = 0; i < list->size(); ++i) {
        const ojson& t = (*list)[i];
        const std::string where = "touch " + std::to_string(i) + ": ";
        if (!t.is_object()) {
            Fail(error, where + "must be an object");
            return std::nullopt;
        }
        ReplayTouch rt;
        std::string phase;
        double x = 0, y = 0;
        if (!Get(t, "frame", rt.frame, error, where) || !Get(t, "finger", rt.record.fingerId, error, where) ||
            !Get(t, "phase", phase, error, where) || !Get(t, "x", x, error, where) || !Get(t, "y", y, error, where))
            return std::nullopt;
        if (rt.frame < 0 || rt.frame > kMaxFrames) {
            Fail(error, where + "\"frame\" must be 0 to " + std::to_string(kMaxFrames));
            return std::nullopt;
        }
        // Equal frames are fine, since a press and its release can share one. A step backwards is
        // refused because ReplayPlayer walks the list with a single forward index and would skip
        // the late touch.
        if (!r.touches.empty() && rt.frame < r.touches.back().frame) {
            Fail(error, where + "frame " + std::to_string(rt.frame) + " comes after frame " +
                            std::to_string(r.touches.back().frame) + "; touches must be in frame order");
            return std::nullopt;
        }
        if (rt.record.fingerId < 0) {
            Fail(error, where + "\"finger\" must not be negative");
            return std::nullopt;
        }
        // Stationary is refused although it is a phase of its own: it marks a finger without an
        // event, and a replay lists events.
        std::optional<TouchPhase> p = TouchPhaseFromName(phase);
        if (!p || *p == TouchPhase::Stationary) {
            Fail(error, where + "\"phase\" \"" + phase + "\" is not one of Began, Moved, Ended, Canceled");
            return std::nullopt;
        }
        rt.record.phase = *p;
        // Follows which fingers are down, only to enforce the limit. A second Began of a held
        // finger, or an Ended of one not held, changes nothing here and is still stored: Began 1,
        // Began 1, Ended 1 leaves no finger down.
        const auto held = std::find(down.begin(), down.end(), rt.record.fingerId);
        if (*p == TouchPhase::Began && held == down.end()) {
            if (static_cast<int>(down.size()) == kMaxFingersDown) {
                Fail(error, where + "more than " + std::to_string(kMaxFingersDown) + " fingers down at once");
                return std::nullopt;
            }
            down.push_back(rt.record.fingerId);
        } else if ((*p == TouchPhase::Ended || *p == TouchPhase::Canceled) && held != down.end()) {
            down.erase(held);
        }
        // Finiteness is tested after the narrowing, since 1e300 is a finite double but too large
        // for a float.
        const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
        if (!std::isfinite(fx) || !std::isfinite(fy)) {
            Fail(error, where + "the position is not finite");
            return std::nullopt;
        }
        rt.record.position = {fx, fy};
        r.touches.push_back(rt);
    }
    return r;
}

bool Replay::Save(const std::filesystem::path& path, std::string* error) const {
    FileResult written = AtomicFile::Write(path, ToJson());
    if (!written) return Fail(error, written.error);
    return true;
}

std::optional<Replay> Replay::Load(const std::filesystem::path& path, std::string* error) {
    // The size limit goes to the reader, so an oversized file is refused before any parsing.
    FileRead read = AtomicFile::Read(path, kMaxFileBytes);
    if (read.status == FileRead::Status::Missing) {
        Fail(error, "replay " + path.string() + ": no such file");
        return std::nullopt;
    }
    if (!read.Ok()) {
        Fail(error, "replay " + path.string() + ": " + read.error);
        return std::nullopt;
    }
    // The message is caught in a local string first so that the path can be put in front of it.
    std::string why;
    std::optional<Replay> r = FromJson(read.bytes, &why);
    if (!r) Fail(error, "replay " + path.string() + ": " + why);
    return r;
}

}  // namespace engine
