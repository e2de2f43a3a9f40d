#pragma once
// BetterPrefs: typed values on top of the engine's settings store, which
// itself keeps only 32-bit ints, floats and strings.
//
// Booleans live in a key's int slot (1 or 0). Everything else lives in its
// string slot as Base64 text of a little-endian byte layout whose first byte
// is the ArrayType code; colours and vectors are one-element-wide Float
// arrays, a 64-bit integer an Int32 array [low, high]. The layout is a stored
// format on players' machines: see BetterPrefs.cpp before changing a byte.
//
// Problems of format or type are logged and read as the empty result of the
// kind (empty array, zero vector, identity rotation, colour (0, 0, 0, 0),
// 0); a caller's default is used only when the key is absent. Nothing here
// throws or aborts on damaged stored text.
//
// Strings are UTF-8; a string array counts each string's length in UTF-16
// code units (at most 255), as its stored form does.
//
// All static; the byte conversion keeps class-wide state, so main thread only.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/storage/SettingsStore.h"

namespace Tolvane::Utils {

// A type that nlohmann/json can write (to_json) or read back (from_json).
template <class T>
concept JsonWritable = requires(nlohmann::json& j, const T& v) {
    nlohmann::adl_serializer<T>::to_json(j, v);
};
template <class T>
concept JsonReadable = requires(const nlohmann::json& j) {
    j.template get<T>();
};

class BetterPrefs {
public:
    using Color = engine::Color;

    // Stored as the first byte of every array; the codes are on disk.
    enum class ArrayType : std::uint8_t { Float, Int32, Bool, String, Vector2, Vector3, Quaternion, Color };

    static void SetBool(std::string_view saveName, bool b);
    static bool GetBool(std::string_view saveName);
    static bool GetBool(std::string_view saveName, bool defaultB);

    static void SetLong(std::string_view key, std::int64_t value);
    static std::int64_t GetLong(std::string_view key);
    static std::int64_t GetLong(std::string_view key, std::int64_t defaultValue);

    static void SetColor(std::string_view key, const Color& color);
    static Color GetColor(std::string_view key);
    static Color GetColor(std::string_view key, const Color& defaultValue);

    static void SetVector2(std::string_view key, const glm::vec2& vector);
    static glm::vec2 GetVector2(std::string_view key);
    static glm::vec2 GetVector2(std::string_view key, const glm::vec2& defaultValue);

    static void SetVector3(std::string_view key, const glm::vec3& vector);
    static glm::vec3 GetVector3(std::string_view key);
    static glm::vec3 GetVector3(std::string_view key, const glm::vec3& defaultValue);

    // Stored x, y, z, w.
    static void SetQuaternion(std::string_view key, const glm::quat& vector);
    static glm::quat GetQuaternion(std::string_view key);
    static glm::quat GetQuaternion(std::string_view key, const glm::quat& defaultValue);

    static void SetIntArray(std::string_view key, std::span<const std::int32_t> array);
    static void SetFloatArray(std::string_view key, std::span<const float> array);
    static void SetVector2Array(std::string_view key, std::span<const glm::vec2> array);
    static void SetVector3Array(std::string_view key, std::span<const glm::vec3> array);
    static void SetQuaternionArray(std::string_view key, std::span<const glm::quat> array);
    static void SetColorArray(std::string_view key, std::span<const Color> array);

    static std::vector<std::int32_t> GetIntArray(std::string_view key);
    static std::vector<float> GetFloatArray(std::string_view key);
    static std::vector<glm::vec2> GetVector2Array(std::string_view key);
    static std::vector<glm::vec3> GetVector3Array(std::string_view key);
    static std::vector<glm::quat> GetQuaternionArray(std::string_view key);
    static std::vector<Color> GetColorArray(std::string_view key);

    // When the key is absent: `defaultSize` copies of `defaultValue`.
    static std::vector<std::int32_t> GetIntArray(std::string_view key, std::int32_t defaultValue,
                                                 std::size_t defaultSize);
    static std::vector<float> GetFloatArray(std::string_view key, float defaultValue, std::size_t defaultSize);
    static std::vector<glm::vec2> GetVector2Array(std::string_view key, const glm::vec2& defaultValue,
                                                  std::size_t defaultSize);
    static std::vector<glm::vec3> GetVector3Array(std::string_view key, const glm::vec3& defaultValue,
                                                  std::size_t defaultSize);
    static std::vector<glm::quat> GetQuaternionArray(std::string_view key, const glm::quat& defaultValue,
                                                     std::size_t defaultSize);
    static std::vector<Color> GetColorArray(std::string_view key, const Color& defaultValue, std::size_t defaultSize);

    static void SetBoolArray(std::string_view key, const std::vector<bool>& boolArray);
    static std::vector<bool> GetBoolArray(std::string_view key);
    static std::vector<bool> GetBoolArray(std::string_view key, bool defaultValue, std::size_t defaultSize);

    static void SetStringArray(std::string_view key, std::span<const std::string> stringArray);
    static std::vector<std::string> GetStringArray(std::string_view key);
    static std::vector<std::string> GetStringArray(std::string_view key, const std::string& defaultValue,
                                                   std::size_t defaultSize);

    static void SetBytes(std::string_view key, std::span<const std::uint8_t> bytes);
    static std::vector<std::uint8_t> GetBytes(std::string_view key);
    static std::vector<std::uint8_t> GetBytes(std::string_view key, std::span<const std::uint8_t> defaultValue);

    // Any type with nlohmann/json to_json/from_json; stored as the Base64 of
    // its JSON text. A read that fails gives std::nullopt.
    template <class T>
    static void SetObject(std::string_view key, const T& value);
    template <class T>
    static std::optional<T> GetObject(std::string_view key);
    template <class T>
    static std::optional<T> GetObject(std::string_view key, const T& defaultValue);

    // Logs which kind of array `key` holds (a debugging aid).
    static void ShowArrayType(std::string_view key);

private:
    // The key's bytes; std::nullopt, with the damage logged, when its text
    // is not Base64. An absent key decodes to no bytes.
    static std::optional<std::vector<std::uint8_t>> DecodeStored(std::string_view key);
    static void LogCorrupt(std::string_view key);
    // One reader for the six numeric kinds (defined beside them).
    template <class T>
    static std::vector<T> GetArray(std::string_view key);
};

template <class T>
void BetterPrefs::SetObject(std::string_view key, const T& value) {
    if constexpr (JsonWritable<T>) {
        std::string text;
        try {
            text = nlohmann::json(value).dump();
        } catch (const std::exception& e) {
            engine::Log::Error("Error: Could not save the object for " + std::string(key) + ": " + e.what());
            return;
        }
        SetBytes(key, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    } else {
        engine::Log::Error("Error: Could not save as Object was not marked as Serializable.");
    }
}

template <class T>
std::optional<T> BetterPrefs::GetObject(std::string_view key) {
    if constexpr (JsonReadable<T>) {
        if (!engine::SettingsStore::Get().HasKey(key)) return std::nullopt;
        std::optional<std::vector<std::uint8_t>> bytes = DecodeStored(key);
        if (!bytes) return std::nullopt;
        const nlohmann::json j = engine::JsonText::Parse<nlohmann::json>(
            std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), nullptr);
        try {
            if (!j.is_discarded()) return j.get<T>();
        } catch (const std::exception&) {
        }
        LogCorrupt(key);
        return std::nullopt;
    } else {
        engine::Log::Error("Error: Could not load as Object was not marked as Serializable.");
        return std::nullopt;
    }
}

template <class T>
std::optional<T> BetterPrefs::GetObject(std::string_view key, const T& defaultValue) {
    if (!engine::SettingsStore::Get().HasKey(key)) return defaultValue;
    return GetObject<T>(key);
}

}  // namespace Tolvane::Utils
