// summary_check.hpp -- what the fuzz targets demand of a summary: host blocks, terminated texts.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fake_host.hpp"
#include "mp3reader.h"

namespace mp3fuzz {

[[noreturn]] inline void fail(const char *what) {
    std::fprintf(stderr, "mp3reader fuzz check failed: %s\n", what);
    std::abort();
}

inline void require(bool condition, const char *what) {
    if (!condition) fail(what);
}

// A text must be null or a live block of this host; strlen runs inside the
// block, so the sanitizer reports a missing terminator.
inline void checkText(const mp3test::FakeHost &host, const char *text, const char *what) {
    if (text == nullptr) return;
    require(host.owns(text), what);
    (void)std::strlen(text);
}

// Every pointer of a summary is null or a live block of `host`.
inline void checkSummary(const mp3test::FakeHost &host, const SummaryInfo &summary) {
    checkText(host, summary.title, "title is not a host block");
    checkText(host, summary.author, "author is not a host block");
    checkText(host, summary.comments, "comments are not a host block");
    const UserDefList *list = summary.userDefs;
    if (list == nullptr) return;
    require(host.owns(list), "property list is not a host block");
    require(list->count >= 0, "negative property count");
    if (list->count == 0) return;
    require(list->entries != nullptr && host.owns(list->entries), "entries are not a host block");
    for (int32_t index = 0; index < list->count; ++index) {
        const UserDefEntry &entry = list->entries[index];
        require(entry.kind == 1, "entry kind is not 1");
        require(entry.valueType == MP3_VALUE_STRING || entry.valueType == MP3_VALUE_INTEGER,
                "entry has an unknown value type");
        if (entry.valueType == MP3_VALUE_STRING) {
            checkText(host, entry.value.string, "property value is not a host block");
        }
        checkText(host, entry.name, "property name is not a host block");
    }
}

// The summary's content, for comparing two readings of one file.
inline std::string describeSummary(const SummaryInfo &summary) {
    auto text = [](const char *value) {
        return value != nullptr ? "\"" + std::string(value) + "\"" : std::string("null");
    };
    std::string out = "codePage=" + std::to_string(summary.codePage) +
                      " title=" + text(summary.title) + " author=" + text(summary.author) +
                      " comments=" + text(summary.comments);
    const UserDefList *list = summary.userDefs;
    if (list == nullptr) return out + " list=null";
    out += " count=" + std::to_string(list->count);
    for (int32_t index = 0; index < list->count; ++index) {
        const UserDefEntry &entry = list->entries[index];
        out += " [" + text(entry.name) + "=";
        out += entry.valueType == MP3_VALUE_INTEGER ? std::to_string(entry.value.number)
                                                    : text(entry.value.string);
        out += "]";
    }
    return out;
}

}  // namespace mp3fuzz
