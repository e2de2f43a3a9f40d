/*
 * Turns JSON text into a value, reporting the library's exceptions as a reason string. A scan for
 * nesting depth runs first, so text nested too deeply never reaches the parser. An out-of-range
 * number costs a second parse, made only to name its field.
 */
#include "engine/core/JsonText.h"

#include <nlohmann/json.hpp>

namespace engine {

std::string JsonText::DepthProblem(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With maxDepth 2, "[[[" makes depth 3 at i = 2 and is refused at byte 2.
            if (++depth > maxDepth)
                return "lists and objects nested deeper than " + std::to_string(maxDepth) + " (at byte " +
                       std::to_string(i) + ")";
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A stray closer at depth 0 is ignored here; the parser reports it.
            --depth;
        }
    }
    return {};
}

namespace {
// nlohmann's messages start with "[json.exception.<kind>.<id>] ".
std::string Reason(const std::exception& e) {
    std::string_view what = e.what();
    if (auto end = what.find("] "); what.starts_with("[json.exception.") && end != std::string_view::npos)
        what.remove_prefix(end + 2);
    // Copied because the view points into the exception's own message.
    return std::string(what);
}

// Only after a failure: parses again, remembering the last key, to name the
// field whose number did not fit.
template <class J>
std::string LastKeyBefore(std::string_view text) {
    std::string key;
    try {
        // A key is reported before its value is read, so for {"a": 1, "b": 1e999} the parse stops
        // with key holding "b".
        const J partial = J::parse(text, [&](int, typename J::parse_event_t event, J& parsed) {
            if (event == J::parse_event_t::key && parsed.is_string()) key = parsed.template get<std::string>();
            return true;
        });
    } catch (const typename J::exception&) {
        // The failure we already know of.
    }
    return key;
}
}  // namespace

template <class J>
J JsonText::Parse(std::string_view text, std::string* error) {
    if (error) error->clear();
    std::string problem = DepthProblem(text);
    if (problem.empty()) {
        try {
            // out_of_range derives from exception, so its handler must come first.
            return J::parse(text);
        } catch (const typename J::out_of_range& e) {
            const std::string key = LastKeyBefore<J>(text);
            problem = (key.empty() ? std::string() : "field \"" + key + "\": ") + Reason(e) + " (out of range)";
        } catch (const typename J::exception& e) {
            problem = "not valid JSON: " + Reason(e);
        }
    }
    if (error) *error = std::move(problem);
    // Discarded differs from null, which valid text can produce.
    return J(J::value_t::discarded);
}

// The template body is visible only here, so another JSON type needs its own line to link.
template nlohmann::json JsonText::Parse<nlohmann::json>(std::string_view, std::string*);
template nlohmann::ordered_json JsonText::Parse<nlohmann::ordered_json>(std::string_view, std::string*);

}  // namespace engine
