/*
 * Checks the two guards of the JSON reader, a bracket depth limit of 128 and the range of numbers,
 * and that a failed parse shows both as a discarded value and as a non-empty error string.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/JsonText.h"

namespace engine {
namespace {

using nlohmann::json;

TEST(JsonText, TheDepthLimitCountsBracketsOutsideStringsOnly) {
    // One bracket past the limit, so the same run is refused as structure but accepted inside a
    // string.
    const std::string deep(129, '[');
    const struct {
        std::string text;
        bool tooDeep;
    } cases[] = {
        {std::string(128, '[') + std::string(128, ']'), false},
        {deep + std::string(129, ']'), true},
        {deep, true},  // cut short: refused before the parser sees it
        {"{\"a\": \"" + deep + "\"}", false},
        {"[\"\\\"" + deep + "\"]", false},  // an escaped quote does not end the string
        {std::string(200, ']') + "[1]", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        EXPECT_EQ(!JsonText::DepthProblem(c.text).empty(), c.tooDeep);
        std::string error;
        const json j = JsonText::Parse<json>(c.text, &error);
        if (c.tooDeep) {
            EXPECT_NE(error.find("nested deeper than 128"), std::string::npos) << error;
        }
        // This matters most for the 200 stray closing brackets: they pass the depth check but
        // still fail to parse.
        EXPECT_EQ(j.is_discarded(), !error.empty());
    }
}

TEST(JsonText, ANumberOutOfRangeIsAnErrorNamingItsField) {
    std::string error;
    const json j = JsonText::Parse<json>(R"({"mass": 2, "speed": [1, -1e400]})", &error);
    EXPECT_TRUE(j.is_discarded());
    EXPECT_NE(error.find("field \"speed\": number overflow parsing '-1e400'"), std::string::npos) << error;
    // The error string still holds the last failure here, so finding it empty afterwards shows
    // that a successful parse clears it.
    EXPECT_EQ(JsonText::Parse<nlohmann::ordered_json>(R"({"a": [1e308]})", &error)["a"][0], 1e308);
    EXPECT_TRUE(error.empty());
    JsonText::Parse<json>("{\"a\": tru}", &error);
    EXPECT_EQ(error.rfind("not valid JSON: ", 0), 0u) << error;
}

}  // namespace
}  // namespace engine
