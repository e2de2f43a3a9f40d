/*
 * Turns typed values into byte buffers and back, and keeps them as text in the settings store. A
 * numeric setter sizes a buffer, writes the type code at byte 0, resets the shared cursor with
 * BeginConversion and lets Kind<T> push its components through Put and WriteBlock; GetArray checks
 * length and code, then runs the same path backwards through Take and ReadBlock. Single colours,
 * vectors, rotations and 64-bit integers are thin layers over the Float and Int32 arrays. Bool and
 * string arrays have layouts of their own, and a raw byte block carries no type code. Because the
 * cursor is shared, one conversion must finish before the next begins.
 */
#include "game/core/BetterPrefs.h"

#include <array>
#include <bit>
#include <cstring>
#include <limits>

#include "game/core/Base64.h"

// Stored layouts (every 4-byte value least significant byte first, floats in
// IEEE 754 single format, then Base64 of the whole buffer):
//   numeric array  [code][element 0 components][element 1 components]...
//   bool array     [2][count: int32][bits, element i at byte 5 + i / 8, bit i % 8]
//   string array   Base64([3][length of each string]) + "|" + the strings joined
// A numeric array of n elements of c components is 1 + 4 * c * n bytes.

namespace Tolvane::Utils {
namespace {
using ArrayType = BetterPrefs::ArrayType;
using Bytes = std::vector<std::uint8_t>;

static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big,
              "the 4-byte copies below know only plain little- and big-endian machines");

// Conversion state, shared by the whole class: `idx` is the next byte to
// write or read, `byteBlock` one value in the machine's byte order, and the
// two offsets pick which of its bytes lands at each stored position.
struct {
    // Starts at 1 because byte 0 is the type code, which is written and checked directly and not
    // through the cursor.
    std::size_t idx = 1;
    std::array<std::uint8_t, 4> byteBlock{};
    std::size_t endianDiff1 = 0;
    std::size_t endianDiff2 = 0;
} conv;

engine::SettingsStore& Store() { return engine::SettingsStore::Get(); }

// Must run before the first Put or Take of a buffer, since the cursor still stands where the
// previous conversion ended. The offsets mirror the four bytes on a big-endian machine: with 3 and
// 1, stored positions 0, 1, 2, 3 take machine bytes 3, 2, 1, 0; with 0 and 0 they map straight
// through. The int 1 is therefore stored as 01 00 00 00 on either kind of machine.
void BeginConversion() {
    conv.idx = 1;
    const bool big = std::endian::native == std::endian::big;
    conv.endianDiff1 = big ? 3 : 0;
    conv.endianDiff2 = big ? 1 : 0;
}

// Does no bounds check: the caller must have sized the buffer so that four bytes remain at the
// cursor.
void WriteBlock(Bytes& bytes) {
    bytes[conv.idx] = conv.byteBlock[conv.endianDiff1];
    bytes[conv.idx + 1] = conv.byteBlock[1 + conv.endianDiff2];
    bytes[conv.idx + 2] = conv.byteBlock[2 - conv.endianDiff2];
    bytes[conv.idx + 3] = conv.byteBlock[3 - conv.endianDiff1];
    conv.idx += 4;
}

// Exact inverse of WriteBlock, with the same index pairs and the sides swapped; change both
// together or stored values come back with their bytes shuffled. The caller must have checked that
// four bytes remain.
void ReadBlock(const Bytes& bytes) {
    conv.byteBlock[conv.endianDiff1] = bytes[conv.idx];
    conv.byteBlock[1 + conv.endianDiff2] = bytes[conv.idx + 1];
    conv.byteBlock[2 - conv.endianDiff2] = bytes[conv.idx + 2];
    conv.byteBlock[3 - conv.endianDiff1] = bytes[conv.idx + 3];
    conv.idx += 4;
}

// Copies the value's bits, not its numeric value, so a float keeps its exact pattern, NaN
// included. Each call moves the cursor by four, which makes the order of calls the order on disk.
template <class V>
void Put(Bytes& bytes, V value) {
    static_assert(sizeof(V) == 4);
    std::memcpy(conv.byteBlock.data(), &value, 4);
    WriteBlock(bytes);
}

// The type asked for decides how the four bits-for-bits copied bytes are read; nothing here checks
// it against the buffer, so the type code has to be verified first.
template <class V>
V Take(const Bytes& bytes) {
    ReadBlock(bytes);
    V value;
    std::memcpy(&value, conv.byteBlock.data(), 4);
    return value;
}

// What each numeric element kind is on disk, and how its components go.
template <class T>
struct Kind;
// The specialisations tie an element type to its code, its count of 4-byte components and its read
// and write order. `components` must equal the number of Put calls in Write and Take calls in
// Read, because SetArray sizes the buffer from it and GetArray validates the length with it.
template <>
struct Kind<float> {
    static constexpr ArrayType code = ArrayType::Float;
    static constexpr std::size_t components = 1;
    static void Write(Bytes& b, float v) { Put(b, v); }
    static float Read(const Bytes& b) { return Take<float>(b); }
};
template <>
struct Kind<std::int32_t> {
    static constexpr ArrayType code = ArrayType::Int32;
    static constexpr std::size_t components = 1;
    static void Write(Bytes& b, std::int32_t v) { Put(b, v); }
    static std::int32_t Read(const Bytes& b) { return Take<std::int32_t>(b); }
};
// The comma operator evaluates left to right, so x is stored before y. Passing the Take calls as
// function arguments instead would leave their order unspecified and could swap the components.
template <>
struct Kind<glm::vec2> {
    static constexpr ArrayType code = ArrayType::Vector2;
    static constexpr std::size_t components = 2;
    static void Write(Bytes& b, const glm::vec2& v) { Put(b, v.x), Put(b, v.y); }
    static glm::vec2 Read(const Bytes& b) {
        glm::vec2 v;
        v.x = Take<float>(b), v.y = Take<float>(b);
        return v;
    }
};
template <>
struct Kind<glm::vec3> {
    static constexpr ArrayType code = ArrayType::Vector3;
    static constexpr std::size_t components = 3;
    static void Write(Bytes& b, const glm::vec3& v) { Put(b, v.x), Put(b, v.y), Put(b, v.z); }
    static glm::vec3 Read(const Bytes& b) {
        glm::vec3 v;
        v.x = Take<float>(b), v.y = Take<float>(b), v.z = Take<float>(b);
        return v;
    }
};
// The stored order is x, y, z, w, whatever order glm uses in memory or in its constructor.
template <>
struct Kind<glm::quat> {
    static constexpr ArrayType code = ArrayType::Quaternion;
    static constexpr std::size_t components = 4;
    static void Write(Bytes& b, const glm::quat& q) { Put(b, q.x), Put(b, q.y), Put(b, q.z), Put(b, q.w); }
    static glm::quat Read(const Bytes& b) {
        glm::quat q;  // glm's constructor takes w first; set by name instead
        q.x = Take<float>(b), q.y = Take<float>(b), q.z = Take<float>(b), q.w = Take<float>(b);
        return q;
    }
};
template <>
struct Kind<engine::Color> {
    static constexpr ArrayType code = ArrayType::Color;
    static constexpr std::size_t components = 4;
    static void Write(Bytes& b, const engine::Color& c) { Put(b, c.r), Put(b, c.g), Put(b, c.b), Put(b, c.a); }
    static engine::Color Read(const Bytes& b) {
        engine::Color c;
        c.r = Take<float>(b), c.g = Take<float>(b), c.b = Take<float>(b), c.a = Take<float>(b);
        return c;
    }
};

// The table is indexed by the stored code, so its order must follow the ArrayType enumerators:
// code 4 gives "Vector2".
std::string TypeName(std::uint8_t code) {
    static constexpr const char* kNames[] = {"Float",   "Int32",   "Bool",       "String",
                                             "Vector2", "Vector3", "Quaternion", "Color"};
    return code < std::size(kNames) ? kNames[code] : "unknown";  // callers check the code first
}

std::string TypeName(ArrayType code) { return TypeName(static_cast<std::uint8_t>(code)); }

void StoreBytes(std::string_view key, const Bytes& bytes) { Store().SetString(key, Base64::Encode(bytes)); }

// Builds the whole buffer before touching the store, so a refused empty array leaves the key's
// earlier value in place. Three Vector2 elements, for example, need 1 + 4 * 2 * 3 = 25 bytes.
template <class T>
void SetArray(std::string_view key, std::span<const T> array) {
    if (array.empty()) {
        engine::Log::Error("The " + TypeName(Kind<T>::code) + " array cannot have 0 entries when setting " +
                           std::string(key));
        return;
    }
    Bytes bytes(1 + 4 * Kind<T>::components * array.size());
    bytes[0] = static_cast<std::uint8_t>(Kind<T>::code);
    BeginConversion();
    for (const T& element : array) Kind<T>::Write(bytes, element);
    StoreBytes(key, bytes);
}

// Tests only whether the key exists. A present but damaged entry goes through `read` and comes
// back empty, not as the default. The parameter's function pointer type also selects the
// one-argument overload when a caller passes a name such as GetIntArray, which has two.
template <class T>
std::vector<T> DefaultArray(std::string_view key, const T& defaultValue, std::size_t defaultSize,
                            std::vector<T> (*read)(std::string_view)) {
    return Store().HasKey(key) ? read(key) : std::vector<T>(defaultSize, defaultValue);
}

// UTF-8 <-> UTF-16, refusing malformed input either way (a lone surrogate
// cut out of damaged text must not become invented characters).
std::optional<std::u16string> ToUtf16(std::string_view s) {
    std::u16string out;
    // Enough in one go: a character never takes more UTF-16 units than it has UTF-8 bytes.
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the sequence length; a continuation byte or an impossible
        // lead gives 0 and is refused. 0xC3, for instance, has 110 on top, so it opens a two-byte
        // character.
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + len > s.size()) return std::nullopt;
        // Keeps the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for lengths 2, 3
        // and 4. For the bytes C3 A9 this gives 3, and the loop then makes (3 << 6) | 0x29 = 0xE9.
        char32_t cp = len == 1 ? c : c & (0x7Fu >> len);
        for (std::size_t k = 1; k < len; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return std::nullopt;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Smallest code point that needs each length, indexed by length. It refuses overlong forms
        // such as C0 80, which would otherwise decode to 0 and give one character two spellings.
        constexpr char32_t kMinForLength[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMinForLength[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
        if (cp < 0x10000) {
            out += static_cast<char16_t>(cp);
        } else {
            // Above 0xFFFF a character becomes a surrogate pair and so counts as two units.
            // U+1F600 leaves 0xF600 after the subtraction, which splits into 0xD83D and 0xDE00.
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        }
        i += len;
    }
    return out;
}

std::optional<std::string> ToUtf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t cp = s[i];
        // A low surrogate reached here has no high one before it, because a valid pair is consumed
        // whole below.
        if (cp >= 0xDC00 && cp <= 0xDFFF) return std::nullopt;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (i + 1 >= s.size() || s[i + 1] < 0xDC00 || s[i + 1] > 0xDFFF) return std::nullopt;
            // The increment inside the expression steps over the low surrogate, so the loop's own
            // ++i moves on to the next character.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[++i] - 0xDC00);
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}
}  // namespace

// Only reports; the stored text stays as it is, so the same key is reported again on later reads
// until something overwrites it.
void BetterPrefs::LogCorrupt(std::string_view key) {
    engine::Log::Error("Corrupt preference file for " + std::string(key));
}

// Checks the Base64 layer only. Callers still have to test the length and the type code of what
// they get.
std::optional<Bytes> BetterPrefs::DecodeStored(std::string_view key) {
    std::optional<Bytes> bytes = Base64::Decode(Store().GetString(key));
    if (!bytes) LogCorrupt(key);
    return bytes;
}

// Validates before it reads, because Take checks no bounds. Results are built only from a buffer
// whose length and code both fit T; otherwise the array is empty.
template <class T>
std::vector<T> BetterPrefs::GetArray(std::string_view key) {
    if (!Store().HasKey(key)) return {};
    std::optional<Bytes> bytes = DecodeStored(key);
    if (!bytes) return {};
    const std::size_t stride = 4 * Kind<T>::components;
    // The empty test must come first, since size() - 1 would wrap around on zero bytes. A Vector3
    // array has a stride of 12, so 25 bytes hold two elements and 24 are refused. This runs before
    // the code check, so an array of another kind whose length does not fit the stride is logged
    // as corrupt and not as the wrong type.
    if (bytes->empty() || (bytes->size() - 1) % stride != 0) {
        LogCorrupt(key);
        return {};
    }
    if ((*bytes)[0] != static_cast<std::uint8_t>(Kind<T>::code)) {
        engine::Log::Error(std::string(key) + " is not a " + TypeName(Kind<T>::code) + " array");
        return {};
    }
    std::vector<T> out;
    out.reserve((bytes->size() - 1) / stride);
    // The length check above guarantees that the cursor lands exactly on the end of the buffer, so
    // the loop never reads a partial element.
    BeginConversion();
    while (conv.idx < bytes->size()) out.push_back(Kind<T>::Read(*bytes));
    return out;
}

// ---- booleans, 64-bit integers, vectors -----------------------------------

void BetterPrefs::SetBool(std::string_view saveName, bool b) { Store().SetInt(saveName, b ? 1 : 0); }
// Only 1 counts as true; another stored integer, such as 2, reads as false.
bool BetterPrefs::GetBool(std::string_view saveName) { return Store().GetInt(saveName, 0) == 1; }
bool BetterPrefs::GetBool(std::string_view saveName, bool defaultB) {
    return Store().HasKey(saveName) ? GetBool(saveName) : defaultB;
}

// Splits the bits into low and high 32-bit halves, going through unsigned types so that the shift
// does not drag the sign along. 5000000000 is stored as [705032704, 1], and -1 as [-1, -1].
void BetterPrefs::SetLong(std::string_view key, std::int64_t value) {
    const auto bits = static_cast<std::uint64_t>(value);
    const std::int32_t parts[2] = {static_cast<std::int32_t>(static_cast<std::uint32_t>(bits)),
                                   static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 32))};
    SetIntArray(key, parts);
}

std::int64_t BetterPrefs::GetLong(std::string_view key) {
    std::vector<std::int32_t> parts = GetIntArray(key);
    // GetIntArray gives an empty array for absent or damaged data, so those cases end here too, as
    // does an Int32 array of another length.
    if (parts.size() != 2) return 0;
    // Low half as unsigned plus high half times 2^32, done on the bits.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(static_cast<std::uint32_t>(parts[1])) << 32 |
                                     static_cast<std::uint32_t>(parts[0]));
}

std::int64_t BetterPrefs::GetLong(std::string_view key, std::int64_t defaultValue) {
    return Store().HasKey(key) ? GetLong(key) : defaultValue;
}

// Stored under the Float code, not the Color code, so a value written here cannot be read with
// GetColorArray, nor a one-element SetColorArray entry with GetColor: the code check rejects both.
void BetterPrefs::SetColor(std::string_view key, const Color& c) {
    const float f[] = {c.r, c.g, c.b, c.a};
    SetFloatArray(key, f);
}

BetterPrefs::Color BetterPrefs::GetColor(std::string_view key) {
    std::vector<float> f = GetFloatArray(key);
    // Extra floats are ignored; fewer than four, including the empty result of a failed read, give
    // the clear colour.
    return f.size() < 4 ? Color::Clear() : Color(f[0], f[1], f[2], f[3]);
}

BetterPrefs::Color BetterPrefs::GetColor(std::string_view key, const Color& defaultValue) {
    return Store().HasKey(key) ? GetColor(key) : defaultValue;
}

void BetterPrefs::SetVector2(std::string_view key, const glm::vec2& v) {
    const float f[] = {v.x, v.y};
    SetFloatArray(key, f);
}

glm::vec2 BetterPrefs::GetVector2(std::string_view key) {
    std::vector<float> f = GetFloatArray(key);
    return f.size() < 2 ? glm::vec2(0.f) : glm::vec2(f[0], f[1]);
}

glm::vec2 BetterPrefs::GetVector2(std::string_view key, const glm::vec2& defaultValue) {
    return Store().HasKey(key) ? GetVector2(key) : defaultValue;
}

void BetterPrefs::SetVector3(std::string_view key, const glm::vec3& v) {
    const float f[] = {v.x, v.y, v.z};
    SetFloatArray(key, f);
}

glm::vec3 BetterPrefs::GetVector3(std::string_view key) {
    std::vector<float> f = GetFloatArray(key);
    return f.size() < 3 ? glm::vec3(0.f) : glm::vec3(f[0], f[1], f[2]);
}

glm::vec3 BetterPrefs::GetVector3(std::string_view key, const glm::vec3& defaultValue) {
    return Store().HasKey(key) ? GetVector3(key) : defaultValue;
}

// The component order matches the quaternion array's element layout, but the code byte is Float,
// so the two forms are not interchangeable.
void BetterPrefs::SetQuaternion(std::string_view key, const glm::quat& q) {
    const float f[] = {q.x, q.y, q.z, q.w};
    SetFloatArray(key, f);
}

glm::quat BetterPrefs::GetQuaternion(std::string_view key) {
    std::vector<float> f = GetFloatArray(key);
    // Falls back to identity because an all-zero quaternion does not describe a rotation.
    if (f.size() < 4) return glm::identity<glm::quat>();
    glm::quat q;
    q.x = f[0], q.y = f[1], q.z = f[2], q.w = f[3];
    return q;
}

glm::quat BetterPrefs::GetQuaternion(std::string_view key, const glm::quat& defaultValue) {
    return Store().HasKey(key) ? GetQuaternion(key) : defaultValue;
}

// ---- numeric arrays ---------------------------------------------------------

void BetterPrefs::SetIntArray(std::string_view key, std::span<const std::int32_t> a) { SetArray(key, a); }
// The span's element type picks the Kind, and with it the code byte and layout, so these wrappers
// carry no format knowledge of their own.
void BetterPrefs::SetFloatArray(std::string_view key, std::span<const float> a) { SetArray(key, a); }
void BetterPrefs::SetVector2Array(std::string_view key, std::span<const glm::vec2> a) { SetArray(key, a); }
void BetterPrefs::SetVector3Array(std::string_view key, std::span<const glm::vec3> a) { SetArray(key, a); }
void BetterPrefs::SetQuaternionArray(std::string_view key, std::span<const glm::quat> a) { SetArray(key, a); }
void BetterPrefs::SetColorArray(std::string_view key, std::span<const Color> a) { SetArray(key, a); }

std::vector<std::int32_t> BetterPrefs::GetIntArray(std::string_view key) { return GetArray<std::int32_t>(key); }
std::vector<float> BetterPrefs::GetFloatArray(std::string_view key) { return GetArray<float>(key); }
std::vector<glm::vec2> BetterPrefs::GetVector2Array(std::string_view key) { return GetArray<glm::vec2>(key); }
std::vector<glm::vec3> BetterPrefs::GetVector3Array(std::string_view key) { return GetArray<glm::vec3>(key); }
std::vector<glm::quat> BetterPrefs::GetQuaternionArray(std::string_view key) { return GetArray<glm::quat>(key); }
std::vector<BetterPrefs::Color> BetterPrefs::GetColorArray(std::string_view key) { return GetArray<Color>(key); }

// The three-argument forms hand their one-argument namesake to DefaultArray, which calls it only
// when the key is present.
std::vector<std::int32_t> BetterPrefs::GetIntArray(std::string_view key, std::int32_t d, std::size_t n) {
    return DefaultArray(key, d, n, GetIntArray);
}
std::vector<float> BetterPrefs::GetFloatArray(std::string_view key, float d, std::size_t n) {
    return DefaultArray(key, d, n, GetFloatArray);
}
std::vector<glm::vec2> BetterPrefs::GetVector2Array(std::string_view key, const glm::vec2& d, std::size_t n) {
    return DefaultArray(key, d, n, GetVector2Array);
}
std::vector<glm::vec3> BetterPrefs::GetVector3Array(std::string_view key, const glm::vec3& d, std::size_t n) {
    return DefaultArray(key, d, n, GetVector3Array);
}
std::vector<glm::quat> BetterPrefs::GetQuaternionArray(std::string_view key, const glm::quat& d, std::size_t n) {
    return DefaultArray(key, d, n, GetQuaternionArray);
}
std::vector<BetterPrefs::Color> BetterPrefs::GetColorArray(std::string_view key, const Color& d, std::size_t n) {
    return DefaultArray(key, d, n, GetColorArray);
}

// ---- boolean arrays -------------------------------------------------------

void BetterPrefs::SetBoolArray(std::string_view key, const std::vector<bool>& boolArray) {
    if (boolArray.empty()) {
        engine::Log::Error("The bool array cannot have 0 entries when setting " + std::string(key));
        return;
    }
    // The count is stored as a signed 32-bit value.
    if (boolArray.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        engine::Log::Error("The bool array has too many entries when setting " + std::string(key));
        return;
    }
    // Five bytes for the code and the count, then the bits rounded up to whole bytes: 10 entries
    // take (10 + 7) / 8 + 5 = 7 bytes. The buffer starts zeroed, so only the true entries need
    // writing.
    Bytes bytes((boolArray.size() + 7) / 8 + 5);
    bytes[0] = static_cast<std::uint8_t>(ArrayType::Bool);
    BeginConversion();
    // Fills bytes 1 to 4, which is why the packed bits start at byte 5.
    Put(bytes, static_cast<std::int32_t>(boolArray.size()));
    // Entry 9 lands in byte 5 + 9 / 8 = 6 at bit 9 % 8 = 1, so it sets the value 2 there.
    for (std::size_t i = 0; i < boolArray.size(); ++i)
        if (boolArray[i]) bytes[5 + i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
    StoreBytes(key, bytes);
}

std::vector<bool> BetterPrefs::GetBoolArray(std::string_view key) {
    if (!Store().HasKey(key)) return {};
    std::optional<Bytes> bytes = DecodeStored(key);
    if (!bytes) return {};
    // The shortest valid form is the code, the four-byte count and one byte of bits. This also
    // guarantees that the count can be read below.
    if (bytes->size() < 6) {
        LogCorrupt(key);
        return {};
    }
    if ((*bytes)[0] != static_cast<std::uint8_t>(ArrayType::Bool)) {
        engine::Log::Error(std::string(key) + " is not a boolean array");
        return {};
    }
    BeginConversion();
    const std::int32_t count = Take<std::int32_t>(*bytes);
    // A count the packed bits cannot hold is damage, not a shorter array.
    if (count < 0 || static_cast<std::size_t>(count) > (bytes->size() - 5) * 8) {
        LogCorrupt(key);
        return {};
    }
    // The count decides the length, because the bytes alone cannot: two bytes of bits fit any
    // count from 9 to 16, and the unused high bits are ignored.
    std::vector<bool> out(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = ((*bytes)[5 + i / 8] >> (i % 8)) & 1u;
    return out;
}

std::vector<bool> BetterPrefs::GetBoolArray(std::string_view key, bool defaultValue, std::size_t defaultSize) {
    return Store().HasKey(key) ? GetBoolArray(key) : std::vector<bool>(defaultSize, defaultValue);
}

// ---- string arrays --------------------------------------------------------

void BetterPrefs::SetStringArray(std::string_view key, std::span<const std::string> stringArray) {
    // Every string is checked before the single write at the end, so one bad entry leaves the
    // previously stored array untouched.
    if (stringArray.empty()) {
        engine::Log::Error("The string array cannot have 0 entries when setting " + std::string(key));
        return;
    }
    // One length byte per string follows the code, which is where the limit of 255 units comes
    // from.
    Bytes header(stringArray.size() + 1);
    header[0] = static_cast<std::uint8_t>(ArrayType::String);
    std::string joined;
    for (std::size_t i = 0; i < stringArray.size(); ++i) {
        // Converted only to validate the text and count its units; the UTF-8 original is what gets
        // joined.
        std::optional<std::u16string> units = ToUtf16(stringArray[i]);
        if (!units) {
            engine::Log::Error("Strings must be valid UTF-8 text when setting " + std::string(key));
            return;
        }
        if (units->size() > 255) {
            engine::Log::Error("Strings cannot be longer than 255 characters when setting " + std::string(key));
            return;
        }
        header[i + 1] = static_cast<std::uint8_t>(units->size());
        joined += stringArray[i];
    }
    // The strings need no escaping, even when they contain '|', because they are cut by length.
    // {"ab", "é"} has the header bytes 3, 2, 1 and is stored as "AwIB|abé".
    Store().SetString(key, Base64::Encode(header) + "|" + joined);
}

std::vector<std::string> BetterPrefs::GetStringArray(std::string_view key) {
    if (!Store().HasKey(key)) return {};
    const std::string text = Store().GetString(key);
    // Base64 never contains '|', so the first one ends the header, and the
    // shortest header (one byte) is four characters.
    const std::size_t bar = text.find('|');
    std::optional<Bytes> header;
    // The header stays unset when the separator is missing or too early, so those cases share the
    // corrupt path below with text that is not Base64.
    if (bar != std::string::npos && bar >= 4) header = Base64::Decode(std::string_view(text).substr(0, bar));
    if (!header || header->empty()) {
        LogCorrupt(key);
        return {};
    }
    if ((*header)[0] != static_cast<std::uint8_t>(ArrayType::String)) {
        engine::Log::Error(std::string(key) + " is not a string array");
        return {};
    }
    // The lengths count UTF-16 units, so the body is converted before cutting; slicing the UTF-8
    // text directly would go wrong after the first non-ASCII character.
    const std::optional<std::u16string> body = ToUtf16(std::string_view(text).substr(bar + 1));
    std::vector<std::string> out;
    // Start of the next string in the body, in UTF-16 units.
    std::size_t at = 0;
    // If the body is not valid UTF-8 the loop does not run, and the count check after it reports
    // the damage.
    for (std::size_t i = 1; body && i < header->size(); ++i) {
        const std::size_t len = (*header)[i];
        std::optional<std::string> piece;
        // The bounds test comes before the slice, and ToUtf8 refuses a piece that cuts a surrogate
        // pair in two. Either failure stops the loop with too few strings.
        if (at + len <= body->size()) piece = ToUtf8(std::u16string_view(*body).substr(at, len));
        if (!piece) break;
        out.push_back(std::move(*piece));
        at += len;
    }
    // All or nothing: a cut-off text never yields the strings read so far.
    if (out.size() != header->size() - 1) {
        LogCorrupt(key);
        return {};
    }
    return out;
}

std::vector<std::string> BetterPrefs::GetStringArray(std::string_view key, const std::string& defaultValue,
                                                     std::size_t defaultSize) {
    return Store().HasKey(key) ? GetStringArray(key) : std::vector<std::string>(defaultSize, defaultValue);
}

// ---- bytes and diagnostics ------------------------------------------------

void BetterPrefs::SetBytes(std::string_view key, std::span<const std::uint8_t> bytes) {
    Store().SetString(key, Base64::Encode(bytes));
}

// Returns the decoded buffer as it stands. For a key written by a numeric or bool array setter
// that includes the leading type code.
std::vector<std::uint8_t> BetterPrefs::GetBytes(std::string_view key) {
    if (!Store().HasKey(key)) return {};
    // Text that fails to decode has already been logged by DecodeStored and reads as no bytes.
    return DecodeStored(key).value_or(Bytes{});
}

// The default is copied into a new vector, so the result does not depend on the caller's span
// staying alive.
std::vector<std::uint8_t> BetterPrefs::GetBytes(std::string_view key, std::span<const std::uint8_t> defaultValue) {
    return Store().HasKey(key) ? GetBytes(key) : Bytes(defaultValue.begin(), defaultValue.end());
}

void BetterPrefs::ShowArrayType(std::string_view key) {
    // A string array's code sits in the Base64 header before its '|'.
    const std::string text = Store().GetString(key);
    // Without a '|', find gives npos and substr keeps the whole text, so the same line serves the
    // numeric and bool layouts.
    const std::optional<Bytes> bytes = Base64::Decode(std::string_view(text).substr(0, text.find('|')));
    if (!bytes) {
        LogCorrupt(key);
        return;
    }
    // No first byte means no code to name, so nothing is logged.
    if (bytes->empty()) return;
    // Whatever the first byte is gets read as a code, so data stored through SetBytes, which has
    // none, is reported by the value its first byte happens to have.
    const std::uint8_t code = (*bytes)[0];
    // Color is the last enumerator, so this bound also keeps the TypeName lookup inside its table;
    // it has to move when a kind is added after it.
    if (code > static_cast<std::uint8_t>(ArrayType::Color))
        engine::Log::Info(std::string(key) + " holds an unknown array type " + std::to_string(code));
    else
        engine::Log::Info(std::string(key) + " is a " + TypeName(code) + " array");
}

}  // namespace Tolvane::Utils
