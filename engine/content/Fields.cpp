/*
 * Turns authored JSON into field values, reporting faults with their location, and keeps the cache
 * of loaded assets. ReadRecordFields matches keys to registered fields and calls their readers,
 * which for a nested record lead back to it. AssetCache::Load asks Find first, and on a miss loads
 * the file, for JSON assets through ReadJson, then calls Store. LoadContext::Fail does not return,
 * so the code after a check relies on the value having passed it. Method argument checks last for
 * the whole process, while assets belong to the current session.
 */
#include "engine/content/Fields.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <typeindex>

#include "engine/content/ContentPaths.h"
#include "engine/core/JsonText.h"
#include "engine/core/SessionState.h"

namespace engine {

std::string JsonKind(const json& v) {
    switch (v.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "a boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float:
            return "a number";
        case json::value_t::string:
            return "a string";
        case json::value_t::array:
            return "a list";
        case json::value_t::object:
            return "an object";
        // Binary and discarded values land here.
        default:
            return "an unsupported value";
    }
}

bool TypeIsA(const TypeInfo& type, const TypeInfo& base) {
    // Starts at the type itself, so a type counts as its own base. Types are compared by address,
    // which relies on each having a single TypeInfo.
    for (const TypeInfo* t = &type; t; t = t->base)
        if (t == &base) return true;
    return false;
}

std::string WrongTypeText(const json& v, const char* expected) {
    std::string shown = v.dump();
    // 57 bytes plus the three dots keep the shown value at 60.
    if (shown.size() > 60) shown = shown.substr(0, 57) + "...";
    return std::string("expected ") + expected + ", found " + JsonKind(v) + " " + shown;
}

void WrongType(LoadContext& ctx, const json& v, const char* expected) { ctx.Fail(WrongTypeText(v, expected)); }

float ToFloat(const json& v, LoadContext& ctx) {
    if (!v.is_number()) WrongType(ctx, v, "a number");
    const double d = v.get<double>();
    // Below 2^128 - 2^103 a double still rounds to the largest float.
    if (!(std::abs(d) < 0x1p128 - 0x1p103)) ctx.Fail("value " + v.dump() + " is out of range");
    // The range test is written as a negated "less than" so that a NaN, which fails every
    // comparison, is refused too.
    return static_cast<float>(d);
}

// `v` must already be known to be an object, since key() throws on an iterator into a list.
void CheckKeys(const json& v, LoadContext& ctx, std::initializer_list<const char*> allowed) {
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (std::find_if(allowed.begin(), allowed.end(), [&](const char* a) { return it.key() == a; }) != allowed.end())
            continue;
        std::string list;
        for (const char* a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
        // The scope adds the offending key to the location that Fail reports.
        LoadContext::FieldScope scope(ctx, it.key());
        ctx.Fail("unknown key (expected " + list + ")");
    }
}

// `out` needs room for `n` floats. Elements the list leaves out are not written, so the caller
// presets them, as the colour reader does with alpha 1.
void ReadFloats(float* out, int n, int minimum, const json& v, LoadContext& ctx, const char* what) {
    if (!v.is_array() || static_cast<int>(v.size()) < minimum || static_cast<int>(v.size()) > n)
        WrongType(ctx, v, what);
    for (std::size_t i = 0; i < v.size(); ++i) {
        // Checked here as well as in ToFloat so that the message shows the whole list and the
        // expected shape, not just one element.
        if (!v[i].is_number()) WrongType(ctx, v, what);
        out[i] = ToFloat(v[i], ctx);
    }
}

static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void FieldCodec<Color>::Read(Color& out, const json& v, LoadContext& ctx) {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float ch[4] = {0, 0, 0, 1};
            bool ok = true;
            // Seven characters give three pairs and nine give four, so `ch` cannot overflow and
            // alpha stays 1 without a fourth pair. "#FF8000" reads as 255, 128, 0, giving about
            // (1, 0.502, 0, 1).
            for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
                int hi = HexDigit(s[1 + 2 * i]), lo = HexDigit(s[2 + 2 * i]);
                // A bad digit makes the channel below meaningless, but `ok` keeps it from reaching
                // `out`.
                if (hi < 0 || lo < 0) ok = false;
                ch[i] = static_cast<float>(hi * 16 + lo) / 255.f;
            }
            if (ok) {
                out = Color(ch[0], ch[1], ch[2], ch[3]);
                return;
            }
        }
        WrongType(ctx, v, "a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]");
    }
    float ch[4] = {0, 0, 0, 1};
    if (!v.is_array() || v.size() < 3) WrongType(ctx, v, "a colour [r, g, b, a] or \"#RRGGBB\"");
    ReadFloats(ch, 4, 3, v, ctx, "a colour [r, g, b, a]");
    out = Color(ch[0], ch[1], ch[2], ch[3]);
}

// `object` must point to the very type that `type` describes, because the readers cast the bare
// pointer back. The JSON's keys drive the loop, so a field that is absent keeps the value it had.
void ReadRecordFields(const TypeInfo& type, void* object, const json& v, LoadContext& ctx) {
    if (!v.is_object()) WrongType(ctx, v, ("an object of " + type.name + " fields").c_str());
    for (auto it = v.begin(); it != v.end(); ++it) {
        const FieldInfo* f = type.FindField(it.key());
        LoadContext::FieldScope scope(ctx, it.key());
        if (!f) ctx.Fail("unknown field of " + type.name);
        f->read(object, it.value(), ctx);
    }
}

// Both pointers must be of the type described. A field without a copy function leaves the
// destination's value alone.
void CopyRecordFields(const TypeInfo& type, const void* src, void* dst, CloneContext& ctx) {
    for (const FieldInfo& f : type.fields)
        if (f.copy) f.copy(src, dst, ctx);
}

namespace {
std::map<std::pair<const TypeInfo*, std::string>, MethodArgCheck, std::less<>>& MethodArgChecks() {
    // Built on first use, because types register from static initialisers in other source files,
    // whose order is not fixed.
    static std::map<std::pair<const TypeInfo*, std::string>, MethodArgCheck, std::less<>> checks;
    return checks;
}
}  // namespace

void RegisterMethodArgCheck(const TypeInfo& type, std::string method, MethodArgCheck check) {
    // Registering the same name again for one type replaces the earlier check.
    MethodArgChecks()[{&type, std::move(method)}] = std::move(check);
}

const MethodArgCheck* FindMethodArgCheck(const TypeInfo& type, std::string_view method) {
    // The most derived type is searched first, so its check wins over a base's. Base<B>() copies
    // methods but not their checks, hence the walk.
    for (const TypeInfo* t = &type; t; t = t->base) {
        auto it = MethodArgChecks().find(std::pair<const TypeInfo*, std::string>(t, std::string(method)));
        if (it != MethodArgChecks().end()) return &it->second;
    }
    return nullptr;
}

namespace {
// Shared assets belong to their session: a material a tween recoloured in
// one session starts as authored in the next.
struct AssetCacheState {
    // The type is part of the key, so one path can be loaded as two types and the cast back from
    // void in Load stays valid.
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> assets;
};
std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>>& Cache() {
    return SessionState::Current().Get<AssetCacheState>().assets;
}
// Content files are small; anything this big is not ours.
constexpr std::streamoff kMaxContentBytes = std::streamoff{16} * 1024 * 1024;
}  // namespace

std::shared_ptr<void> AssetCache::Find(const std::type_info& type, const std::string& path) {
    auto it = Cache().find({std::type_index(type), path});
    return it == Cache().end() ? nullptr : it->second;
}

void AssetCache::Store(const std::type_info& type, const std::string& path, std::shared_ptr<void> asset) {
    Cache()[{std::type_index(type), path}] = std::move(asset);
}

json AssetCache::ReadJson(const std::string& path, LoadContext& ctx) {
    std::string why;
    // Must come before Resolve, so that a refused path is never looked up on disk. Failures in
    // this method are reported at the place that named the asset.
    if (!ContentPaths::IsCanonical(path, &why)) ctx.Fail("bad content path \"" + path + "\": " + why);
    const std::filesystem::path file = ContentPaths::Resolve(path);
    std::error_code ec;
    // With the error code overload a file system error yields false instead of throwing, and is
    // reported as a missing file.
    if (!std::filesystem::is_regular_file(file, ec))
        ctx.Fail("no content file " + path + " (looked in " + file.string() + ")");
    std::ifstream in(file, std::ios::binary);
    if (!in) ctx.Fail("cannot open content file " + path);
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    // Tested before the buffer is allocated; exactly 16 MiB still passes.
    if (size > kMaxContentBytes) ctx.Fail("content file " + path + " is larger than 16 MiB");
    in.seekg(0);
    // tellg gives -1 on failure, which would turn into a huge length if cast directly.
    std::string text(static_cast<std::size_t>(size < 0 ? 0 : size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    std::string problem;
    json doc = JsonText::Parse<json>(text, &problem);
    if (doc.is_discarded()) ctx.Fail("content file " + path + ": " + problem);
    return doc;
}

}  // namespace engine
