#pragma once
// Base64: the standard alphabet of RFC 4648 with its closing '=' padding.
//
// Decoding is strict: only the standard alphabet, a length that is a
// multiple of four and padding only at the end. Anything else is refused
// rather than guessed at, so damaged preference text is recognised as such.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Tolvane::Utils {

class Base64 {
public:
    static std::string Encode(std::span<const std::uint8_t> bytes);
    // std::nullopt when `text` is not valid Base64.
    static std::optional<std::vector<std::uint8_t>> Decode(std::string_view text);
};

}  // namespace Tolvane::Utils
