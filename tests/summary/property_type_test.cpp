// property_type_test.cpp -- the reader's property types as the C API and the JSON both show them,
// a type neither knows included.
#include <gtest/gtest.h>

#include <string>

#include "output/json_output.hpp"
#include "mp3summary.h"
#include "file/result.hpp"

namespace {

// Checks that a raw property's type alone decides what the C accessors and the JSON show of it.
// Properties that differ only in type go into one result, which is written as JSON once and then
// compared property by property with both.
TEST(PropertyTypes, AnUnknownTypeHasNoTextNoNumberAndANullValue) {
    Mp3sResult result;
    result.rawWanted = true;
    result.hasRaw = true;
    const struct {
        int32_t type;
        const char *text;          // what mp3sRawPropertyText gives
        uint64_t number;           // what mp3sRawPropertyNumber gives
        const char *value;         // the property's value in the JSON
    } cases[] = {
        {MP3S_VALUE_STRING, "words", 0, "\"value\":\"words\""},
        {MP3S_VALUE_INTEGER, nullptr, 42, "\"value\":42"},
        {0, nullptr, 0, "\"value\":null"},
        {7, nullptr, 0, "\"value\":null"},
    };
    for (const auto &c : cases) {
        mp3s_impl::RawProperty property;
        // Text and number are both filled whatever the type, so an accessor that ignored the type
        // would give the wrong one away.
        property.name = "Name";
        property.text = "words";
        property.number = 42;
        property.type = c.type;
        result.raw.properties.push_back(property);
    }
    std::string json;
    mp3s_impl::writeJson(result, nullptr, 0, json);
    size_t searchFrom = 0;
    for (size_t index = 0; index < std::size(cases); ++index) {
        SCOPED_TRACE(cases[index].type);
        EXPECT_EQ(mp3sRawPropertyType(&result, index), cases[index].type);
        const char *text = mp3sRawPropertyText(&result, index);
        EXPECT_EQ(text != nullptr ? std::string(text) : "(null)",
                  cases[index].text != nullptr ? cases[index].text : "(null)");
        EXPECT_EQ(mp3sRawPropertyNumber(&result, index), cases[index].number);
        const size_t at = json.find(cases[index].value, searchFrom);
        ASSERT_NE(at, std::string::npos) << json;
        // Going on past the last match keeps the order checked and makes the two null values match
        // two separate places.
        searchFrom = at + 1;
    }
}

}  // namespace
