// api_fields_test.cpp -- a result's fields by their JSON names: the restricted JSON is the whole
// object with members left out, and each field's text is the whole object's value.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "api_support.hpp"

using namespace mp3test;
using namespace mp3stest;
using Json = nlohmann::ordered_json;

namespace {

// Several values, a described TXXX, a cover and a chapter, an ID3v1 trailer behind: every kind
// of member has something in it.
Bytes richFile() {
    const Bytes image = bytesOf("\x89PNG\r\n\x1a\n") + Bytes(8, 0) + bytesOf("IHDR") +
                        bigEndianBytes(640, 4) + bigEndianBytes(480, 4) + Bytes(5, 0);
    // The artist's length is given because its two values are separated by a NUL, which would
    // otherwise end the literal: 4 + 1 + 5 bytes. There is no album frame, so an album can only
    // come from the ID3v1 trailer, which the text test relies on.
    return Id3v2Builder(4)
               .frame("TIT2", textBody(3, "A \"quoted\", title"))
               .frame("TPE1", textBody(3, std::string("Beta\0Gamma", 10)))
               .frame("TXXX", userTextBody(3, "MOOD", "calm"))
               .frame("PRIV", bytesOf("owner") + Bytes{0, 1, 2})
               .frame("APIC", pictureBody("image/png", 3, "front", image))
               .frame("CHAP", chapterBody("ch1", 0, 1500, Id3v2Builder(4).frame("TIT2", textBody(3, "Intro")).body()))
               .build() +
           mpegAudio(20) + id3v1(sampleId3v1());
}

// The text is copied because the returned view lasts only until a later field is asked for. An
// absent field stays nullopt, distinct from a field whose text is empty.
std::optional<std::string> field(mp3s::Result &result, const std::string &name, std::string_view file = "x.mp3") {
    const auto text = result.fieldText(name, file);
    return text ? std::optional<std::string>(std::string(*text)) : std::nullopt;
}

// What the whole object holds for `name`, projected as the restricted object must hold it.
void project(const Json &whole, const std::string &name, Json &out) {
    // These names stand for top-level members and are copied whole. One that the whole object
    // lacks adds nothing, unlike an unknown tag name below.
    static const std::vector<std::string> kMembers = {
        "file", "fileBytes", "ok", "status", "error", "tags", "values", "binary", "codePage",
        "encoding", "audio", "tagTypes", "pictures", "chapters", "raw", "warnings"};
    if (std::find(kMembers.begin(), kMembers.end(), name) != kMembers.end()) {
        if (whole.contains(name)) out[name] = whole[name];
        // Asking for the file name also brings its raw bytes, which the whole object has when the
        // name is not valid UTF-8.
        if (name == "file" && whole.contains("fileBytes")) out["fileBytes"] = whole["fileBytes"];
    } else if (name == "front_cover") {
        // This member is not in the whole object, so it is worked out from the pictures: true when
        // at least one has type code 3, false for an empty list.
        bool front = false;
        for (const Json &picture : whole["pictures"]) front = front || picture["type_code"] == 3;
        out[name] = front;
    } else if (name == "pictures.count") {
        out[name] = whole["pictures"].size();
    } else if (name.rfind("audio.", 0) == 0) {
        const std::string member = name.substr(6);
        // Without audio, any audio name gives a null "audio" member. With audio, an unknown member
        // adds nothing, so asking for audio.nothing alone leaves no "audio" at all.
        if (whole["audio"].is_null()) {
            out["audio"] = nullptr;
        } else if (whole["audio"].contains(member)) {
            out["audio"][member] = whole["audio"][member];
        }
    } else if (name.rfind("values.", 0) == 0) {
        const std::string key = name.substr(7);
        // The member is created even when the key is missing, and value() keeps the keys that
        // earlier names put there.
        out["values"] = out.value("values", Json::object());
        if (whole["values"].contains(key)) out["values"][key] = whole["values"][key];
    } else {
        // Any name not matched above is taken as a tag key, so "title" and "tags.title" select the
        // same member, and an unknown name such as "nothing" leaves an empty "tags" object.
        const std::string key = name.rfind("tags.", 0) == 0 ? name.substr(5) : name;
        out["tags"] = out.value("tags", Json::object());
        if (whole["tags"].contains(key)) out["tags"][key] = whole["tags"][key];
    }
}

// Object keys in the whole object's order, for comparing the order too.
Json inWholeOrder(const Json &whole, const Json &projected) {
    // The projection is filled in the order of the requested names, while the restricted JSON must
    // follow the whole object. An ordered object keeps insertion order, so walking the whole
    // object's keys and inserting the selected ones gives the expected order.
    Json ordered = Json::object();
    for (auto it = whole.begin(); it != whole.end(); ++it) {
        if (!projected.contains(it.key())) continue;
        const Json &part = projected[it.key()];
        // Reordering goes one level down, enough for tags, values and audio. Where the whole
        // object has null but the projection made an empty object, the other branch keeps the
        // empty object.
        if (part.is_object() && it->is_object()) {
            Json inner = Json::object();
            for (auto member = it->begin(); member != it->end(); ++member) {
                if (part.contains(member.key())) inner[member.key()] = part[member.key()];
            }
            ordered[it.key()] = inner;
        } else {
            ordered[it.key()] = part;
        }
    }
    // A member the whole object lacks but the projection made (an empty "tags") stays.
    for (auto it = projected.begin(); it != projected.end(); ++it) {
        if (!ordered.contains(it.key())) ordered[it.key()] = *it;
    }
    return ordered;
}

struct SelectionCase {
    const char *name;
    std::vector<const char *> fields;
};
// GoogleTest calls this to print a parameter, so failures show the case's name instead of a dump
// of the struct.
void PrintTo(const SelectionCase &c, std::ostream *out) { *out << c.name; }

// Each list is passed on unchanged, with its order, repeats and unknown names, since the output
// must not depend on the order or on repeats.
const SelectionCase kSelections[] = {
    {"file_status_tags", {"file", "status", "title", "artist", "album"}},
    {"order_of_the_object_not_the_list", {"album", "status", "title", "file"}},
    {"tags_prefix_and_described_key", {"tags.title", "TXXX:MOOD", "absent_key"}},
    {"audio_members", {"audio.duration", "audio.bitrate", "audio.encoder", "audio.nothing"}},
    {"whole_members", {"audio", "pictures", "chapters", "binary", "tagTypes", "warnings", "codePage", "encoding"}},
    {"values_and_error", {"values.artist", "values.title", "error", "ok"}},
    {"pictures_named", {"front_cover", "pictures.count", "file"}},
    {"repeated_and_unknown", {"title", "title", "nothing"}},
    {"nothing_at_all", {}},
};

class Selections : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(Selections, RestrictedJsonIsTheWholeObjectWithMembersLeftOut) {
    // The second name is not valid UTF-8, so it covers the raw bytes that accompany "file". With
    // the two inputs, one MP3 and one refused file, every selection runs four times.
    const std::string names[] = {"x.mp3", "b\xE9.mp3"};
    for (const Bytes &bytes : {richFile(), bytesOf("plain text, not audio")}) {
        for (const std::string &name : names) {
            mp3s::Result result = readBytes(bytes);
            const Json whole = Json::parse(std::string(result.json(name)));
            const Json restricted = Json::parse(std::string(result.jsonFields(name, GetParam().fields)));
            // Starting from an object rather than null makes the empty selection expect {}. An
            // empty list thus differs from a null list, which gives the whole object.
            Json projected = Json::object();
            for (const char *field : GetParam().fields) project(whole, field, projected);
            // Both sides are compared as text, so the order of the members counts as well as their
            // values.
            EXPECT_EQ(restricted.dump(), inWholeOrder(whole, projected).dump()) << whole.dump();
        }
    }
}

// The case names become part of the test names, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Fields, Selections, ::testing::ValuesIn(kSelections),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Fields, NoListIsTheWholeObject) {
    mp3s::Result result = readBytes(richFile());
    const std::string whole(result.json("x.mp3"));
    // The wrapper always has a list to pass, so the C function is called directly to give it a
    // null one. The 5 is the length of "x.mp3".
    EXPECT_EQ(std::string(mp3sJsonFields(const_cast<Mp3sResult *>(result.get()), "x.mp3", 5, nullptr, 0)), whole);
    EXPECT_EQ(mp3sJsonFields(nullptr, "x.mp3", 5, nullptr, 0), nullptr);
}

// Lists of plain values are joined with a slash, as with the two artists and the two tag types. An
// empty list of warnings gives an empty text, while a null or missing member gives none. Numbers
// and booleans are spelled as in JSON.
TEST(Fields, TextsOfTheCommonMembers) {
    mp3s::Result result = readBytes(richFile());
    const Json whole = Json::parse(std::string(result.json("x.mp3")));
    const struct {
        const char *name;
        std::optional<std::string> text;
    } cases[] = {
        {"file", "x.mp3"},
        {"fileBytes", std::nullopt},
        {"ok", "true"},
        {"status", "ok"},
        {"error", std::nullopt},
        {"title", "A \"quoted\", title"},
        {"tags.title", "A \"quoted\", title"},
        {"artist", "Beta/Gamma"},
        {"values.artist", "Beta/Gamma"},
        {"TXXX:MOOD", "calm"},
        {"album", sampleId3v1().album},
        {"lyrics", std::nullopt},
        {"codePage", "0"},
        {"encoding", std::nullopt},
        {"tagTypes", "id3v2.4/id3v1.1"},
        {"warnings", ""},
        {"front_cover", "true"},
        {"pictures.count", "1"},
        {"raw", std::nullopt},
        {"audio.nothing", std::nullopt},
        {"nothing", std::nullopt},
    };
    for (const auto &c : cases) EXPECT_EQ(field(result, c.name), c.text) << c.name;
    // An object or a list of objects is its JSON.
    for (const char *name : {"pictures", "chapters", "binary", "audio", "values", "tags"}) {
        // These members hold objects, so their text is parsed again before comparing, and spacing
        // plays no part.
        const auto text = field(result, name);
        ASSERT_TRUE(text) << name;
        EXPECT_EQ(Json::parse(*text), whole[name]) << name;
    }
    EXPECT_EQ(whole["pictures"].size(), 1u);
    EXPECT_EQ(whole["chapters"].size(), 1u);
}

TEST(Fields, WithoutPicturesAndWhenAbsentOrRefused) {
    // Frames without a tag make a readable file with no title and no pictures. Counting and
    // testing for pictures then still gives an answer, "0" and "false", rather than an absent
    // field.
    mp3s::Result result = readBytes(mpegAudio(4));
    EXPECT_EQ(field(result, "front_cover"), "false");
    EXPECT_EQ(field(result, "pictures.count"), "0");
    // The whole object never holds the members that are only named.
    const Json whole = Json::parse(std::string(result.json("x.mp3")));
    EXPECT_FALSE(whole.contains("front_cover") || whole.contains("pictures.count")) << whole.dump();
    // Absent is not a failure: the checked call tells them apart.
    Mp3sResult *raw = const_cast<Mp3sResult *>(result.get());
    // Starting at -1 proves that the call writes the error itself, also when it is 0. A missing
    // title and a null result both return null, and only the error, 0 or EINVAL, separates them.
    int error = -1;
    EXPECT_EQ(mp3sFieldTextChecked(raw, "title", "x.mp3", 5, &error), nullptr);
    EXPECT_EQ(error, 0);
    EXPECT_STREQ(mp3sFieldTextChecked(raw, "status", "x.mp3", 5, &error), "no_tag");
    EXPECT_EQ(error, 0);
    EXPECT_EQ(mp3sFieldTextChecked(nullptr, "status", "x.mp3", 5, &error), nullptr);
    EXPECT_EQ(error, EINVAL);
    EXPECT_EQ(mp3sFieldTextChecked(raw, nullptr, "x.mp3", 5, nullptr), nullptr);
}

TEST(Fields, EveryAudioMemberIsItsJsonValueAsText) {
    mp3s::Result result = readBytes(richFile());
    const Json audio = Json::parse(std::string(result.json("x.mp3")))["audio"];
    ASSERT_TRUE(audio.is_object());
    // The loop runs over the members the JSON really has, so a newly added audio member is covered
    // without a change here. Strings are compared without their quotes, other values as JSON
    // spells them, and null must be an absent text.
    for (auto it = audio.begin(); it != audio.end(); ++it) {
        const std::optional<std::string> expected =
            it->is_null() ? std::nullopt
                          : std::optional<std::string>(it->is_string() ? it->get<std::string>() : it->dump());
        EXPECT_EQ(field(result, "audio." + it.key()), expected) << it.key();
    }
    // The text is the result's until the next field: the first one does not change under a second.
    const char *first = mp3sFieldText(const_cast<Mp3sResult *>(result.get()), "title", "x.mp3", 5);
    const std::string kept = first;
    mp3sFieldText(const_cast<Mp3sResult *>(result.get()), "audio.duration", "x.mp3", 5);
    EXPECT_EQ(std::string(first), kept);
}

// A refused file still answers for its status, error and ok, while audio and tags are absent.
TEST(Fields, FailuresAndNamesThatAreNotUtf8) {
    mp3s::Result failed = readBytes(bytesOf("plain text, not audio"));
    EXPECT_EQ(field(failed, "status"), "not_mp3");
    EXPECT_EQ(field(failed, "error"), "not an MP3 file");
    EXPECT_EQ(field(failed, "ok"), "false");
    EXPECT_EQ(field(failed, "audio"), std::nullopt);
    EXPECT_EQ(field(failed, "audio.duration"), std::nullopt);
    EXPECT_EQ(field(failed, "title"), std::nullopt);

    mp3s::Result result = readBytes(mpegAudio(4));
    // The byte E9 is not valid UTF-8 here, so the name shows U+FFFD, EF BF BD, in its place. The
    // original six bytes stay available as twelve hex digits in fileBytes.
    EXPECT_EQ(field(result, "file", "b\xE9.mp3"), "b\xEF\xBF\xBD.mp3");
    EXPECT_EQ(field(result, "fileBytes", "b\xE9.mp3"), "62e92e6d7033");
    // A default string_view has a null pointer, which means that no file name was given, so the
    // field is absent.
    EXPECT_EQ(field(result, "file", std::string_view()), std::nullopt);
    EXPECT_EQ(mp3sFieldText(nullptr, "status", nullptr, 0), nullptr);
    EXPECT_EQ(mp3sFieldText(const_cast<Mp3sResult *>(result.get()), nullptr, nullptr, 0), nullptr);
}

TEST(Fields, TheKnownNamesAreEachFieldOnceAndEveryOneResolves) {
    const std::vector<std::string_view> names = mp3s::fieldNames();
    const std::set<std::string_view> distinct(names.begin(), names.end());
    // A set drops repeats, so equal sizes mean that no name is listed twice.
    EXPECT_EQ(distinct.size(), names.size());
    // The last two entries are prefixes: a real key adds a description, as TXXX:MOOD does above.
    for (const char *name : {"file", "fileBytes", "status", "audio", "audio.duration", "audio.audio_offset", "title",
                             "track", "musicbrainz_trackid", "file_url", "TXXX:", "comment:"}) {
        EXPECT_EQ(distinct.count(name), 1u) << name;
    }
    // The index just past the last name gives null, which lets a C caller walk the list without
    // knowing its length.
    EXPECT_EQ(mp3sFieldName(names.size()), nullptr);
}

}  // namespace
