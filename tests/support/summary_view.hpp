// summary_view.hpp -- reading a SummaryInfo back in tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fake_host.hpp"
#include "mp3reader.h"
#include "tag_builder.hpp"

namespace mp3test {

struct Property {
    std::string name;
    int32_t valueType;
    std::string text;  // the string value, for valueType 1
    uint64_t number;   // the number, for valueType 2
};

// The zero-terminated text, or "<null>" for a null pointer.
std::string textOf(const char *text);
std::vector<Property> propertiesOf(const SummaryInfo &summary);
// The value of the first property with this name, or "<missing>".
std::string propertyText(const SummaryInfo &summary, const std::string &name);

// Every pointer of the summary is null or a live block of the host.
bool pointersBelongTo(const SummaryInfo &summary, const FakeHost &host);

}  // namespace mp3test
