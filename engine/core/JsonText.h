#pragma once
// JsonText: how every JSON file the game reads (content, settings, replays)
// is parsed, so that no file can cost more than its size.
//
// Before parsing, one linear pass refuses text whose arrays and objects nest
// deeper than kMaxDepth: a few megabytes of "[" would otherwise become
// gigabytes of nested values. A number outside the range of a double
// ("1e400") is an error naming the field it stands in, never an exception
// that escapes the reader.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace engine {

class JsonText {
public:
    // Our deepest content (a UI scene) nests 19 levels.
    static constexpr int kMaxDepth = 128;

    // What is wrong with the nesting of `text` ("" when nothing): a pass over
    // the bytes that skips strings and counts brackets.
    static std::string DepthProblem(std::string_view text, int maxDepth = kMaxDepth);

    // The document in `text`, or a discarded value with `error` set to the
    // reason ("nested deeper than …", "not valid JSON: …", "field "x": the
    // number … is out of range"). J is nlohmann::json or ordered_json.
    template <class J>
    static J Parse(std::string_view text, std::string* error);
};

extern template nlohmann::json JsonText::Parse<nlohmann::json>(std::string_view, std::string*);
extern template nlohmann::ordered_json JsonText::Parse<nlohmann::ordered_json>(std::string_view, std::string*);

}  // namespace engine
