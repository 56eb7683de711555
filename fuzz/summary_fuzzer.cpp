// summary_fuzzer.cpp -- libmp3summary over bytes in memory: every accessor, the JSON parsed back.
//
// The first eight bytes choose the call (the same width as the host-protocol seeds' fault plan,
// so their files start where this target's do): byte 0 a forced encoding, byte 1 the per-file
// memory bound, byte 2 how many of the input's last bytes are the file name, byte 3 how much of
// the options record an older caller would fill and whether the reader's own summary is asked
// for. The rest is the file.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "mp3summary.h"

namespace {

// Only bytes 0 to 3 of the plan steer the call; bytes 4 to 7 are skipped over, and the file still
// starts at byte 8.
constexpr size_t kPlanBytes = 8;

// Known code pages, names iconv refuses, and one that is not a legacy code page at all.
constexpr const char *kEncodings[] = {
    nullptr, "CP1251", "SHIFT_JIS", "CP949", "GB18030", "UTF-16", "no-such-encoding", "",
};
// 0 is the default bound, 64 MiB; a bound above it only makes the reader's buffers larger.
constexpr uint64_t kMemoryBounds[] = {0, 1, 100, 1024, 4096, 65536, 1u << 20, 16u << 20};

// Ends the run through abort, so the fuzzer records the current input as a crash. The detail is
// often the whole JSON text, which shows the disagreement next to the message.
[[noreturn]] void fail(const char *what, std::string_view detail = {}) {
    // A string_view need not end in a zero byte, so the length goes in as the precision of %.*s,
    // which takes an int; hence the cast.
    std::fprintf(stderr, "summary fuzzer: %s: %.*s\n", what, static_cast<int>(detail.size()),
                 detail.data());
    std::abort();
}

// Written apart from the library's own check, so that the two cannot share a fault.
bool validUtf8(std::string_view text) {
    // Each pass of the loop consumes one whole sequence, so `at` stands on a lead byte whenever
    // the loop condition is tested.
    size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        size_t length = 0;
        uint32_t value = 0;
        if (lead < 0x80) {
            ++at;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            value = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            value = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            value = lead & 0x07;
        } else {
            // What falls through to here is 0x80 to 0xC1 and 0xF5 to 0xFF: stray continuation
            // bytes, C0 and C1 that could only begin overlong forms, and leads whose values would
            // lie past U+10FFFF.
            return false;
        }
        // The loop condition keeps `at` below the size, so the subtraction cannot wrap, and the
        // test makes the reads at `at + next` stay inside the text.
        if (text.size() - at < length) return false;
        for (size_t next = 1; next < length; ++next) {
            const auto byte = static_cast<unsigned char>(text[at + next]);
            if ((byte & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits. For E2 82 AC the lead leaves 0x2, then 0x82,
            // then 0x20AC, the euro sign.
            value = (value << 6) | (byte & 0x3F);
        }
        // The lead byte alone does not rule out every bad form, so the decoded value is tested
        // too: E0 80 80 decodes to 0 and is below 0x800, ED A0 80 gives the surrogate 0xD800, and
        // F4 90 80 80 gives 0x110000, past the last code point.
        const uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
        at += length;
    }
    return true;
}

// A returned text: NUL-terminated, valid UTF-8; null only where the caller allows it.
void checkText(const char *text, const char *what, bool mayBeNull) {
    if (text == nullptr) {
        if (!mayBeNull) fail("missing text", what);
        return;
    }
    // Building the view measures the text with a strlen, so under a sanitizer a text without its
    // terminator is reported here, before the UTF-8 check runs.
    const std::string_view view(text);
    if (!validUtf8(view)) fail("not UTF-8", what);
}

// Null must pair with null and text with equal text. The is_string test comes first because
// get<std::string> throws on a value of another type.
void checkSameText(const nlohmann::json &value, const char *text, const char *what) {
    if (text == nullptr) {
        if (!value.is_null()) fail("JSON has a text the accessor lacks", what);
    } else if (!value.is_string() || value.get<std::string>() != text) {
        fail("JSON differs from the accessor", what);
    }
}

// The audio's numbers are never negative or NaN, and the JSON's "audio" says what the
// accessors say.
void checkAudio(const Mp3sResult *result, const nlohmann::json &audio, const char *json) {
    const double duration = mp3sAudioDuration(result);
    // The negated comparison also catches NaN, for which `duration >= 0` is false; isfinite then
    // adds infinity.
    if (!(duration >= 0) || !std::isfinite(duration)) fail("audio duration negative or not finite", json);
    if (mp3sHasAudio(result) == 0) {
        if (!audio.is_null()) fail("JSON audio without audio", json);
        if (duration != 0 || mp3sAudioFrames(result) != -1 || mp3sAudioChannelMode(result) != nullptr) {
            fail("audio values without audio", json);
        }
        // With no audio there are no members to compare, and the at() calls below would throw on a
        // null value.
        return;
    }
    if (!audio.is_object()) fail("JSON audio missing", json);
    // A missing member makes at() throw, and a wrong type makes get throw. Nothing here catches
    // either, so a malformed audio object also ends the run.
    const double shown = audio.at("duration").get<double>();
    // The JSON may round the duration to three decimals, which moves it by at most half a
    // millisecond: 1.0004 shown as 1.0 passes, while 1.002 shown as 1.0 fails. The relative term
    // leaves room for floating-point error in very long durations.
    if (!(shown >= 0) || std::fabs(shown - duration) > 0.0005 + duration * 1e-12) fail("JSON duration", json);
    const uint32_t bitrate = mp3sAudioBitrate(result);
    // Zero means the bit rate is not known, which the JSON must show as null and not as the number
    // 0. The frame count and the encoder delays below follow the same pattern with -1.
    if (bitrate == 0 ? !audio.at("bitrate").is_null() : audio.at("bitrate") != bitrate) fail("JSON bitrate", json);
    const uint32_t rate = mp3sAudioSampleRate(result);
    if (rate == 0 || audio.at("sample_rate") != rate) fail("JSON sample rate", json);
    const uint32_t channels = mp3sAudioChannels(result);
    if ((channels != 1 && channels != 2) || audio.at("channels") != channels) fail("JSON channels", json);
    checkSameText(audio.at("channel_mode"), mp3sAudioChannelMode(result), "channel mode");
    checkSameText(audio.at("mpeg_version"), mp3sAudioMpegVersion(result), "MPEG version");
    const uint32_t layer = mp3sAudioLayer(result);
    if (layer < 1 || layer > 3 || audio.at("layer") != layer) fail("JSON layer", json);
    if (audio.at("vbr") != (mp3sAudioVbr(result) != 0)) fail("JSON vbr", json);
    const int64_t frames = mp3sAudioFrames(result);
    if (frames < -1 || (frames == -1 ? !audio.at("frames").is_null() : audio.at("frames") != frames)) {
        fail("JSON frames", json);
    }
    checkSameText(audio.at("encoder"), mp3sAudioEncoder(result), "encoder");
    const int32_t delay = mp3sAudioEncoderDelay(result);
    const int32_t padding = mp3sAudioEncoderPadding(result);
    // Delay and padding come from the same header extension, so either both are known or both are
    // -1.
    if (delay < -1 || padding < -1 || (delay == -1) != (padding == -1)) fail("encoder delays", json);
    if (delay == -1 ? !audio.at("encoder_delay").is_null() : audio.at("encoder_delay") != delay) {
        fail("JSON encoder delay", json);
    }
    if (padding == -1 ? !audio.at("encoder_padding").is_null() : audio.at("encoder_padding") != padding) {
        fail("JSON encoder padding", json);
    }
    checkSameText(audio.at("duration_from"), mp3sAudioDurationFrom(result), "duration source");
    if (audio.at("audio_offset") != mp3sAudioOffset(result)) fail("JSON audio offset", json);
}

// Walks every list by index and once past its end, then holds the JSON to what the accessors said,
// and last holds the restricted JSON to the whole one. The result is not const because making JSON
// or field text stores that text in it.
void checkResult(Mp3sResult *result, std::string_view fileName, bool hasName, bool rawAsked) {
    const Mp3sStatus status = mp3sStatus(result);
    const char *statusName = mp3sStatusName(status);
    if (statusName == nullptr) fail("unnamed status");
    const bool ok = status == MP3S_OK || status == MP3S_NO_TAG;
    // Passing `ok` as mayBeNull makes a reason mandatory for each failing status; the next line
    // demands the converse, no reason on a good one.
    checkText(mp3sError(result), "error", ok);
    if (ok && mp3sError(result) != nullptr) fail("error text on a good status");
    if (status != MP3S_IO_ERROR && mp3sErrno(result) != 0) fail("errno without an I/O error");
    checkText(mp3sEncoding(result), "encoding", true);
    // No value is expected of this one. It is called so that a sanitizer sees the access, as with
    // the property types and numbers below.
    static_cast<void>(mp3sCodePage(result));

    const size_t tagCount = mp3sTagCount(result);
    for (size_t index = 0; index < tagCount; ++index) {
        const char *key = mp3sTagKey(result, index);
        checkText(key, "tag key", false);
        checkText(mp3sTagValue(result, index), "tag value", false);
        // A key that the index lists must also be found by name; only the presence and encoding of
        // the value are checked here.
        checkText(mp3sTag(result, key), "tag by key", false);
    }
    // The index equal to the count is the first invalid one, where an off-by-one in the accessor's
    // bounds test would show.
    if (mp3sTagKey(result, tagCount) != nullptr || mp3sTagValue(result, tagCount) != nullptr) {
        fail("tag past the count");
    }

    checkText(mp3sRawTitle(result), "raw title", true);
    checkText(mp3sRawAuthor(result), "raw author", true);
    checkText(mp3sRawComments(result), "raw comments", true);
    const size_t propertyCount = mp3sRawPropertyCount(result);
    for (size_t index = 0; index < propertyCount; ++index) {
        checkText(mp3sRawPropertyName(result, index), "raw property name", true);
        static_cast<void>(mp3sRawPropertyType(result, index));
        checkText(mp3sRawPropertyText(result, index), "raw property text", true);
        static_cast<void>(mp3sRawPropertyNumber(result, index));
    }
    if (mp3sRawPropertyName(result, propertyCount) != nullptr) fail("property past the count");

    const size_t pictureCount = mp3sPictureCount(result);
    for (size_t index = 0; index < pictureCount; ++index) {
        checkText(mp3sPictureType(result, index), "picture type", false);
        checkText(mp3sPictureMime(result, index), "picture MIME type", false);
        checkText(mp3sPictureDescription(result, index), "picture description", false);
        checkText(mp3sPictureExtension(result, index), "picture extension", false);
        size_t size = 0;
        const void *data = mp3sPictureData(result, index, &size);
        // Null data is accepted, since the bytes are there only when the picture data was asked
        // for; when they are given, their size must match the stated one.
        if (data != nullptr && size != mp3sPictureBytes(result, index)) fail("picture bytes");
        // Width and height are both known or both 0.
        if ((mp3sPictureWidth(result, index) == 0) != (mp3sPictureHeight(result, index) == 0)) {
            fail("a picture with one side");
        }
    }
    if (mp3sPictureType(result, pictureCount) != nullptr) fail("picture past the count");
    const size_t chapterCount = mp3sChapterCount(result);
    for (size_t index = 0; index < chapterCount; ++index) {
        checkText(mp3sChapterId(result, index), "chapter id", false);
        checkText(mp3sChapterTitle(result, index), "chapter title", true);
        checkText(mp3sChapterSubtitle(result, index), "chapter subtitle", true);
        checkText(mp3sChapterUrl(result, index), "chapter URL", true);
    }
    if (mp3sChapterId(result, chapterCount) != nullptr) fail("chapter past the count");
    const size_t tagTypeCount = mp3sTagTypeCount(result);
    for (size_t index = 0; index < tagTypeCount; ++index) checkText(mp3sTagType(result, index), "tag type", false);

    const size_t warningCount = mp3sWarningCount(result);
    for (size_t index = 0; index < warningCount; ++index) {
        checkText(mp3sWarning(result, index), "warning", false);
    }
    if (mp3sWarning(result, warningCount) != nullptr) fail("warning past the count");

    // Without a name the length passed is 0 as well, because a nonzero name length always sets
    // hasName.
    const char *json = mp3sJson(result, hasName ? fileName.data() : nullptr, fileName.size());
    if (json == nullptr) return;  // memory ran out
    checkText(json, "JSON", false);
    // With the last argument false, a syntax error yields a discarded value instead of an
    // exception, so the next check can print the offending text.
    const nlohmann::json object = nlohmann::json::parse(json, nullptr, false);
    if (object.is_discarded() || !object.is_object()) fail("JSON does not parse", json);
    if (object.at("status") != statusName || object.at("ok") != ok) fail("JSON status", json);
    if (!hasName && !object.at("file").is_null()) fail("JSON names a file it was not given", json);
    if (hasName && !object.at("file").is_string()) fail("JSON lost the file name", json);
    const nlohmann::json &tags = object.at("tags");
    for (size_t index = 0; index < tagCount; ++index) {
        if (!tags.contains(mp3sTagKey(result, index))) fail("JSON lacks a tag", json);
    }
    checkSameText(object.at("encoding"), mp3sEncoding(result), "encoding");
    if (object.contains("raw") != rawAsked) fail("JSON raw member", json);
    if (!rawAsked && mp3sHasRaw(result) != 0) fail("raw summary not asked for", json);
    // When raw was not asked for, a null value stands in, so the comparisons below are skipped
    // without touching a member that is absent.
    const nlohmann::json raw = rawAsked ? object.at("raw") : nlohmann::json();
    if (rawAsked && raw.is_null() != (mp3sHasRaw(result) == 0)) fail("JSON raw presence", json);
    if (!raw.is_null()) {
        checkSameText(raw.at("title"), mp3sRawTitle(result), "raw title");
        checkSameText(raw.at("author"), mp3sRawAuthor(result), "raw author");
        checkSameText(raw.at("comments"), mp3sRawComments(result), "raw comments");
        if (raw.at("properties").size() != propertyCount) fail("JSON property count", json);
    }
    if (object.at("warnings").size() != warningCount) fail("JSON warning count", json);
    checkAudio(result, object.at("audio"), json);
    if (object.at("pictures").size() != pictureCount) fail("JSON picture count", json);
    if (object.at("chapters").size() != chapterCount) fail("JSON chapter count", json);
    if (object.at("tagTypes").size() != tagTypeCount) fail("JSON tag type count", json);

    // Fields by name: a tag's text is its value, and the restricted JSON is the whole one's part.
    std::vector<std::string> names = {"status", "audio.duration", "file"};
    for (size_t index = 0; index < tagCount; ++index) {
        const std::string key = mp3sTagKey(result, index);
        // The "tags." prefix makes the name mean a tag even where a key is spelled like another
        // member of the object.
        const char *text = mp3sFieldText(result, ("tags." + key).c_str(), nullptr, 0);
        if (text != nullptr && std::strcmp(text, mp3sTagValue(result, index)) != 0) fail("field text of a tag");
        // The first three keys go in without the prefix, so the restricted JSON exercises the bare
        // spelling too.
        if (index < 3) names.push_back(key);
    }
    std::vector<const char *> pointers;
    for (const std::string &name : names) pointers.push_back(name.c_str());
    // This call may replace the text `json` points to, so later failures print `restricted`;
    // `object` is a parsed copy and stays usable.
    const char *restricted = mp3sJsonFields(result, hasName ? fileName.data() : nullptr, fileName.size(),
                                            pointers.data(), pointers.size());
    if (restricted == nullptr) return;  // memory ran out
    const nlohmann::json part = nlohmann::json::parse(restricted, nullptr, false);
    if (part.is_discarded() || part.at("status") != object.at("status") || part.at("file") != object.at("file")) {
        fail("restricted JSON", restricted);
    }
    // Names 0 to 2 are the fixed ones, so tag keys start at 3. With two tags, indexes 3 and 4 are
    // compared.
    for (size_t index = 3; index < names.size(); ++index) {
        if (part.at("tags").at(names[index]) != object.at("tags").at(names[index])) fail("restricted JSON tag", restricted);
    }
    if (object.at("audio").is_null() ? !part.at("audio").is_null()
                                    : part.at("audio").at("duration") != object.at("audio").at("duration")) {
        fail("restricted JSON audio", restricted);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    uint8_t plan[kPlanBytes] = {};
    // An input shorter than eight bytes leaves the rest of the plan zero and the file empty.
    std::memcpy(plan, data, size < kPlanBytes ? size : kPlanBytes);
    const uint8_t *file = size < kPlanBytes ? data + size : data + kPlanBytes;
    size_t fileSize = size < kPlanBytes ? 0 : size - kPlanBytes;

    // Bit 7 of byte 2 gives a name even when it is empty.
    const size_t nameLength = (plan[2] & 0x3F) < fileSize ? (plan[2] & 0x3F) : fileSize;
    const bool hasName = (plan[2] & 0xC0) != 0 || nameLength != 0;
    // The name is cut from the end. For a 20-byte input with byte 2 equal to 5, 12 bytes follow
    // the plan: the first 7 are the file and the last 5 the name.
    fileSize -= nameLength;
    // A copy of exact size, so that reading past the name's end is caught.
    const std::string name(reinterpret_cast<const char *>(file + fileSize), nameLength);

    Mp3sOptions options;
    mp3sOptionsInit(&options);
    options.encoding = kEncodings[plan[0] % (sizeof kEncodings / sizeof kEncodings[0])];
    options.maxFileMemory = kMemoryBounds[plan[1] % (sizeof kMemoryBounds / sizeof kMemoryBounds[0])];
    constexpr uint32_t kRecordSizes[] = {sizeof(Mp3sOptions), offsetof(Mp3sOptions, flags),
                                         offsetof(Mp3sOptions, maxFileMemory),
                                         offsetof(Mp3sOptions, encoding), 0};
    // The low two bits give 0 to 3 and bit 4 adds one, so the index stays within the five sizes:
    // 0x13 picks the last, size 0.
    options.structSize = kRecordSizes[(plan[3] & 3) + ((plan[3] & 0x10) != 0 ? 1 : 0)];
    const bool defaults = (plan[3] & 4) != 0;
    options.flags = ((plan[3] & 8) != 0 ? MP3S_WANT_RAW : 0u) |
                    ((plan[3] & 0x20) != 0 ? MP3S_WANT_EXACT_DURATION : 0u) |
                    ((plan[3] & 0x40) != 0 ? MP3S_WANT_PICTURE_DATA : 0u);
    // The flags count only if the record is given and its size covers them. With byte 3 equal to
    // 0x09 the raw bit is set, but the size stops before the flags, so no raw summary is expected.
    const bool rawAsked = !defaults && options.structSize == sizeof(Mp3sOptions) &&
                          (options.flags & MP3S_WANT_RAW) != 0;

    Mp3sResult *result = mp3sReadMemory(file, fileSize, defaults ? nullptr : &options);
    // Even a failed read must return a result with its status; null is left for a record that
    // could not be allocated.
    if (result == nullptr) fail("no result");
    checkResult(result, name, hasName, rawAsked);
    // A second call replaces the text the first returned; the old one must not leak.
    checkText(mp3sJson(result, nullptr, 0), "second JSON", true);
    // The JSON texts belong to the result, so this must follow the last use of them.
    mp3sFree(result);
    return 0;
}
