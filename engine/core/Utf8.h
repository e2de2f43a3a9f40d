#pragma once
// Utf8: the one check of UTF-8 text that every file format shares (settings
// keys and texts, save-file element names). Overlong forms, surrogates and
// code points past U+10FFFF are not UTF-8.
#include <string_view>

namespace engine {

bool IsValidUtf8(std::string_view text);

}  // namespace engine
