// summary_view.cpp -- reading a SummaryInfo back in tests.
#include "summary_view.hpp"

namespace mp3test {

std::string textOf(const char *text) { return text != nullptr ? std::string(text) : "<null>"; }

// Without userDefs the list is empty. Each property fills either number or text and leaves the
// other at 0 or "".
std::vector<Property> propertiesOf(const SummaryInfo &summary) {
    std::vector<Property> properties;
    if (summary.userDefs == nullptr) return properties;
    for (int32_t index = 0; index < summary.userDefs->count; ++index) {
        const UserDefEntry &entry = summary.userDefs->entries[index];
        Property property{textOf(entry.name), entry.valueType, "", 0};
        if (entry.valueType == MP3_VALUE_INTEGER) {
            property.number = entry.value.number;
        } else {
            property.text = textOf(entry.value.string);
        }
        properties.push_back(property);
    }
    return properties;
}

// An integer property that is found gives "", which differs from "<missing>".
std::string propertyText(const SummaryInfo &summary, const std::string &name) {
    for (const Property &property : propertiesOf(summary)) {
        if (property.name == name) return property.text;
    }
    return "<missing>";
}

// Containers are checked before anything is read through them, so a stray pointer fails the check
// instead of being followed.
bool pointersBelongTo(const SummaryInfo &summary, const FakeHost &host) {
    auto ok = [&](const void *block) { return block == nullptr || host.owns(block); };
    if (!ok(summary.title) || !ok(summary.author) || !ok(summary.comments)) return false;
    if (!ok(summary.userDefs)) return false;
    if (summary.userDefs == nullptr) return true;
    if (!ok(summary.userDefs->entries)) return false;
    // Null entries are acceptable only when the count claims none.
    if (summary.userDefs->entries == nullptr) return summary.userDefs->count == 0;
    for (int32_t index = 0; index < summary.userDefs->count; ++index) {
        const UserDefEntry &entry = summary.userDefs->entries[index];
        // An integer entry holds a number where others hold a string pointer, so only its name is
        // checked.
        if (entry.valueType != MP3_VALUE_INTEGER && !ok(entry.value.string)) return false;
        if (!ok(entry.name)) return false;
    }
    return true;
}

}  // namespace mp3test
