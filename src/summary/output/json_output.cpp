// json_output.cpp -- JSON written straight into one string, so a tag of a million frames costs
// its text and no document tree.
#include "json_output.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "mp3reader.h"
#include "media/media.hpp"
#include "result_members.hpp"
#include "text/text.hpp"

namespace mp3s_impl {

namespace {

// Where the object's text goes: counted only, or appended to a line.
class JsonSink {
public:
    // A null `line` makes a sink that only counts; otherwise the text goes to the end of `*line`,
    // which the sink does not own and which must outlive it.
    explicit JsonSink(std::string *line) : line_(line) {}

    // One branch or the other runs, so a counting sink never touches a string and a writing sink
    // never counts. Every other put ends in this one or the next, which keeps the two passes of
    // writeJson in step.
    void put(char byte) {
        if (line_ != nullptr) line_->push_back(byte); else ++size_;
    }
    void put(std::string_view text) {
        if (line_ != nullptr) line_->append(text.data(), text.size()); else size_ += text.size();
    }
    void put(const char *text) { put(std::string_view(text)); }
    // The largest uint64_t has 20 digits, so to_chars cannot run out of room. It writes no
    // terminator, hence the length taken from its end pointer.
    void putNumber(uint64_t number) {
        char digits[24];
        const auto written = std::to_chars(digits, digits + sizeof digits, number);
        put(std::string_view(digits, static_cast<size_t>(written.ptr - digits)));
    }
    // A non-negative number with three decimals, from its thousandths.
    void putThousandths(uint64_t thousandths) {
        // Room for 20 digits, the point and three decimals, 24 bytes in all.
        char digits[28];
        // The whole part may use only the first 20 bytes, which leaves the rest for the point and
        // the decimals written by hand below.
        auto written = std::to_chars(digits, digits + 20, thousandths / 1000);
        char *at = written.ptr;
        // The three digits are taken one by one so that leading zeros stay: 61005 gives 61 and a
        // rest of 5, which is written 0, 0, 5 for "61.005".
        const unsigned rest = static_cast<unsigned>(thousandths % 1000);
        *at++ = '.';
        *at++ = static_cast<char>('0' + rest / 100);
        *at++ = static_cast<char>('0' + rest / 10 % 10);
        *at++ = static_cast<char>('0' + rest % 10);
        put(std::string_view(digits, static_cast<size_t>(at - digits)));
    }
    // A number as short as it reads back exactly: a gain of -2.8 dB is "-2.8".
    void putDecimal(double number) {
        // The shortest form that reads back to the same double takes at most 24 characters, as in
        // "-2.2250738585072014e-308".
        char digits[32];
        const auto written = std::to_chars(digits, digits + sizeof digits, number);
        put(std::string_view(digits, static_cast<size_t>(written.ptr - digits)));
    }
    // The signed overload. A 32-bit unsigned argument would convert equally well to either
    // overload and be ambiguous, which is why callers widen theirs to uint64_t first. The longest
    // text, "-2147483648", is 11 characters and fits with snprintf's terminator.
    void putNumber(int32_t number) {
        char digits[16];
        const int length = std::snprintf(digits, sizeof digits, "%d", number);
        put(std::string_view(digits, static_cast<size_t>(length)));
    }
    // The count of a sink without a line; it stays 0 for one that writes.
    size_t size() const { return size_; }

private:
    std::string *line_;
    size_t size_ = 0;
};

// Declared ahead because appendTextOrNull calls it before its definition.
void appendJsonString(JsonSink &out, std::string_view text);

// Null and empty stay apart: a null pointer becomes the word null, an empty text becomes a pair of
// quotes.
void appendTextOrNull(JsonSink &out, const char *text) {
    if (text == nullptr) {
        out.put("null");
    } else {
        appendJsonString(out, text);
    }
}

// The escape of an ASCII byte that a JSON string cannot hold as it is.
void putEscape(JsonSink &out, unsigned char byte) {
    switch (byte) {
        case '"': out.put("\\\""); return;
        case '\\': out.put("\\\\"); return;
        case '\b': out.put("\\b"); return;
        case '\f': out.put("\\f"); return;
        case '\n': out.put("\\n"); return;
        case '\r': out.put("\\r"); return;
        case '\t': out.put("\\t"); return;
        default: {
            static const char kDigits[] = "0123456789abcdef";
            const char escape[6] = {'\\', 'u', '0', '0', kDigits[byte >> 4], kDigits[byte & 0x0F]};
            // The array has no terminator, so its size must be passed along.
            out.put(std::string_view(escape, sizeof escape));
        }
    }
}

// The runs of bytes that need no escape are copied whole; a byte that is not UTF-8 becomes U+FFFD.
void appendJsonString(JsonSink &out, std::string_view text) {
    // With the text a"b the quote is met at index 1: the run "a" is written, then the escape, and
    // the run restarts at 2. The last put after the loop writes "b".
    out.put('"');
    size_t run = 0;  // where the bytes not yet written start
    size_t index = 0;
    while (index < text.size()) {
        const unsigned char byte = static_cast<unsigned char>(text[index]);
        // Plain ASCII only moves the index and stays in the current run. 0x7F passes too, since
        // JSON requires escapes only below 0x20 and for the quote and the backslash.
        if (byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\') {
            ++index;
            continue;
        }
        // A whole valid sequence is skipped in one step and stays in the run. A length of 0 means
        // that no valid sequence starts here, and the byte falls through to be replaced.
        if (byte >= 0x80) {
            const size_t length = sequenceLength(text.substr(index));
            if (length != 0) {
                index += length;
                continue;
            }
        }
        // The pending run must go out before the replacement, or the bytes would change order. It
        // is empty when two such bytes stand side by side.
        out.put(text.substr(run, index - run));
        // The three bytes are U+FFFD in UTF-8. Just one input byte is consumed, so two bad bytes
        // in a row give two replacement characters.
        if (byte >= 0x80) out.put("\xEF\xBF\xBD"); else putEscape(out, byte);
        run = ++index;
    }
    // When the last byte was replaced, or the text is empty, `run` equals the size and this writes
    // nothing.
    out.put(text.substr(run));
    out.put('"');
}

// Writes an object's members with the commas between them.
class Members {
public:
    explicit Members(JsonSink &out) : out_(out) {}
    // Writes the comma, the name and the colon; the caller must write exactly one value before the
    // next call. The name is not escaped, so it has to be plain text without quotes or
    // backslashes.
    void name(std::string_view name) {
        out_.put(first_ ? "\"" : ",\"");
        out_.put(name);
        out_.put("\":");
        first_ = false;
    }

private:
    JsonSink &out_;
    bool first_ = true;
};

// "tags": each key's value, as one string.
bool writeTags(JsonSink &out, const Mp3sResult &result, const FieldSelection &selection) {
    // The keys go through appendJsonString rather than Members, which does not escape. With
    // nothing selected the value is an empty object, not null.
    out.put('{');
    bool first = true;
    for (const auto &tag : result.tags) {
        // The filter comes before the comma, so a skipped tag leaves no stray comma behind.
        if (!selection.wantsTag(tag.first)) continue;
        if (!first) out.put(',');
        first = false;
        appendJsonString(out, tag.first);
        out.put(':');
        appendJsonString(out, tag.second);
    }
    out.put('}');
    return true;
}

// "values": the keys with several values, each as an array.
bool writeValues(JsonSink &out, const Mp3sResult &result, const FieldSelection &selection) {
    out.put('{');
    bool first = true;
    // tagSpans runs parallel to tags and must have an entry for each of them. An entry is the
    // start in tagValues and the count: {4, 3} stands for tagValues[4], [5] and [6].
    for (size_t index = 0; index < result.tags.size(); ++index) {
        const auto &span = result.tagSpans[index];
        // A key with a single value is left out here, as "tags" has it already.
        if (span.second < 2 || !selection.wantsValues(result.tags[index].first)) continue;
        if (!first) out.put(',');
        first = false;
        appendJsonString(out, result.tags[index].first);
        out.put(":[");
        for (uint32_t value = 0; value < span.second; ++value) {
            if (value > 0) out.put(',');
            appendJsonString(out, result.tagValues[span.first + value]);
        }
        out.put(']');
    }
    out.put('}');
    return true;
}

// "binary": the frames held in binary, by identifier, owner or description, and size.
bool writeBinary(JsonSink &out, const Mp3sResult &result, const FieldSelection &) {
    // An absent owner or description is left out of the frame's object, unlike the texts of a
    // picture or a chapter, which are written as null.
    out.put('[');
    bool first = true;
    for (const BinaryFrame &frame : result.binary) {
        if (!first) out.put(',');
        first = false;
        out.put("{\"id\":");
        appendJsonString(out, frame.identifier);
        if (frame.owner != nullptr) {
            out.put(",\"owner\":");
            appendJsonString(out, frame.owner);
        }
        if (frame.description != nullptr) {
            out.put(",\"description\":");
            appendJsonString(out, frame.description);
        }
        out.put(",\"bytes\":");
        out.putNumber(frame.bytes);
        out.put('}');
    }
    out.put(']');
    return true;
}

// A name of the library's own, plain ASCII: nothing to escape.
void appendName(JsonSink &out, const char *name, bool quoted) {
    if (quoted) out.put('"');
    out.put(name);
    if (quoted) out.put('"');
}

// Milliseconds, of a duration that the properties keep finite and non-negative.
void appendSeconds(JsonSink &out, double seconds) {
    // Rounded to the nearest millisecond: 215.0404 seconds become 215040 and are written
    // "215.040".
    const double thousandths = std::round(seconds * 1000);
    // The range is checked before the cast, because casting a double that uint64_t cannot hold is
    // undefined. A NaN fails both comparisons and, like a negative or huge value, is written as
    // "0.000".
    out.putThousandths(thousandths >= 0 && thousandths < 1e18 ? static_cast<uint64_t>(thousandths) : 0);
}

// One member of "audio": as JSON, or with `quoted` false as plain text (a name or a text
// unquoted and unescaped). False, with nothing written, for a null.
bool appendAudioMember(JsonSink &out, const AudioProperties &audio, AudioMember member, bool quoted) {
    // A false return leaves the sink untouched, so each caller decides what a null looks like:
    // writeAudio puts the word null, writeAudioText passes the false on. Each case must therefore
    // test for absence before its first put.
    switch (member) {
        case AudioMember::Duration: appendSeconds(out, audio.duration); return true;
        case AudioMember::Bitrate:
            if (!audio.hasBitRate) return false;
            out.putNumber(uint64_t{audio.bitRate});
            return true;
        case AudioMember::SampleRate: out.putNumber(uint64_t{audio.sampleRate}); return true;
        case AudioMember::Channels: out.putNumber(static_cast<uint64_t>(audio.channels)); return true;
        case AudioMember::ChannelMode: appendName(out, channelModeName(audio.channelMode), quoted); return true;
        case AudioMember::MpegVersion: appendName(out, mpegVersionName(audio.version), quoted); return true;
        case AudioMember::Layer: out.putNumber(static_cast<uint64_t>(audio.layer)); return true;
        case AudioMember::Vbr: out.put(audio.vbr ? "true" : "false"); return true;
        case AudioMember::Frames:
            if (!audio.hasFrames) return false;
            out.putNumber(audio.frames);
            return true;
        case AudioMember::Encoder:
            // An empty text stands for no encoder and gives a null, not an empty string.
            if (audio.encoder.empty()) return false;
            if (quoted) appendJsonString(out, audio.encoder); else out.put(audio.encoder);
            return true;
        // One flag covers both numbers, so delay and padding are null together or present
        // together.
        case AudioMember::EncoderDelay:
        case AudioMember::EncoderPadding:
            if (!audio.hasDelays) return false;
            out.putNumber(uint64_t{member == AudioMember::EncoderDelay ? audio.encoderDelay : audio.encoderPadding});
            return true;
        case AudioMember::DurationFrom: appendName(out, durationSourceName(audio.durationFrom), quoted); return true;
        case AudioMember::Offset: out.putNumber(audio.audioOffset); return true;
        case AudioMember::StreamDuration: appendSeconds(out, audio.streamDuration); return true;
        case AudioMember::EncoderSettings:
            if (audio.encoderSettings.empty()) return false;
            if (quoted) appendJsonString(out, audio.encoderSettings); else out.put(audio.encoderSettings);
            return true;
        case AudioMember::Lowpass:
            // Zero means no value here, so it is never written as a number.
            if (audio.lowpass == 0) return false;
            out.putNumber(uint64_t{audio.lowpass});
            return true;
        case AudioMember::TrackGain:
            if (!audio.hasTrackGain) return false;
            out.putDecimal(audio.trackGain);
            return true;
        case AudioMember::TrackPeak:
            if (!audio.hasTrackPeak) return false;
            out.putDecimal(audio.trackPeak);
            return true;
        // Count only marks the end of the enum; it leaves the switch and is answered like a null.
        case AudioMember::Count: break;
    }
    return false;
}

// Without audio the whole member is null. With it, an object follows in which a selected member
// without a value is still present, as null, so the shape does not depend on the file.
bool writeAudio(JsonSink &out, const Mp3sResult &result, const FieldSelection &selection) {
    if (!result.hasAudio) return false;
    out.put('{');
    Members members(out);
    // The members come out in the order of the enum, whatever the order in which the selection
    // names them.
    for (size_t index = 0; index < size_t(AudioMember::Count); ++index) {
        const AudioMember member = AudioMember(index);
        if (!selection.wantsAudio(member)) continue;
        members.name(audioMemberName(member));
        // The name is already written, so a value has to follow for the object to stay valid JSON.
        if (!appendAudioMember(out, result.audio, member, true)) out.put("null");
    }
    out.put('}');
    return true;
}

// "url" and "truncated" appear only when they apply; the other names are present for each picture,
// with null for a text or a dimension that is not there.
bool writePictures(JsonSink &out, const Mp3sResult &result, const FieldSelection &) {
    out.put('[');
    bool first = true;
    for (const PictureInfo &picture : result.media.pictures) {
        if (!first) out.put(',');
        first = false;
        out.put("{\"type\":");
        appendJsonString(out, pictureTypeName(picture.typeCode));
        out.put(",\"type_code\":");
        out.putNumber(uint64_t{picture.typeCode});
        out.put(",\"mime\":");
        appendTextOrNull(out, picture.mime);
        out.put(",\"description\":");
        appendTextOrNull(out, picture.description);
        out.put(",\"bytes\":");
        out.putNumber(picture.size);
        out.put(",\"width\":");
        // Width and height depend on the same flag, so one is never a number while the other is
        // null.
        if (picture.image.sized) out.putNumber(uint64_t{picture.image.width}); else out.put("null");
        out.put(",\"height\":");
        if (picture.image.sized) out.putNumber(uint64_t{picture.image.height}); else out.put("null");
        if (picture.url != nullptr) {
            out.put(",\"url\":");
            appendJsonString(out, picture.url);
        }
        if (picture.truncated) out.put(",\"truncated\":true");
        out.put('}');
    }
    out.put(']');
    return true;
}

// Start and end are held in milliseconds and written in seconds, so a startMs of 90500 becomes
// 90.500.
bool writeChapters(JsonSink &out, const Mp3sResult &result, const FieldSelection &) {
    out.put('[');
    bool first = true;
    for (const ChapterInfo &chapter : result.media.chapters) {
        if (!first) out.put(',');
        first = false;
        out.put("{\"id\":");
        appendTextOrNull(out, chapter.id);
        out.put(",\"start\":");
        out.putThousandths(chapter.startMs);
        out.put(",\"end\":");
        out.putThousandths(chapter.endMs);
        out.put(",\"title\":");
        appendTextOrNull(out, chapter.title);
        out.put(",\"subtitle\":");
        appendTextOrNull(out, chapter.subtitle);
        out.put(",\"url\":");
        appendTextOrNull(out, chapter.url);
        out.put('}');
    }
    out.put(']');
    return true;
}

// The reader's own summary; null when it was asked for and the file could not be read.
bool writeRaw(JsonSink &out, const Mp3sResult &result, const FieldSelection &) {
    // Returns before anything is written, so that appendMember can put null in its place.
    if (!result.hasRaw) return false;
    const RawSummary &raw = result.raw;
    out.put("{\"title\":");
    appendTextOrNull(out, raw.title);
    out.put(",\"author\":");
    appendTextOrNull(out, raw.author);
    out.put(",\"comments\":");
    appendTextOrNull(out, raw.comments);
    out.put(",\"properties\":[");
    bool first = true;
    for (const RawProperty &property : raw.properties) {
        if (!first) out.put(',');
        first = false;
        out.put("{\"name\":");
        appendTextOrNull(out, property.name);
        out.put(",\"type\":");
        out.putNumber(property.type);
        out.put(",\"value\":");
        // The type decides which field holds the value. A property of another type gets null,
        // while its type number is still written and tells the reader why.
        if (property.type == MP3S_VALUE_INTEGER) {
            out.putNumber(property.number);
        } else if (property.type == MP3S_VALUE_STRING) {
            appendTextOrNull(out, property.text);
        } else {
            out.put("null");
        }
        out.put('}');
    }
    out.put("]}");
    return true;
}

using ObjectWriter = bool (*)(JsonSink &out, const Mp3sResult &result, const FieldSelection &selection);

// The writers of the members that are objects or lists of objects, beside the table's rows; a
// writer false wrote nothing, for a null.
#define MP3S_WRITER_TEXT(Id) nullptr
#define MP3S_WRITER_NUMBER(Id) nullptr
#define MP3S_WRITER_BOOLEAN(Id) nullptr
#define MP3S_WRITER_TEXTS(Id) nullptr
// Pastes the Id of the list onto "write", so Id Tags picks writeTags. An object member added to
// the list without a function of that name does not compile.
#define MP3S_WRITER_OBJECT(Id) write##Id
#define MP3S_WRITER_OBJECTS(Id) write##Id
// Indexed by size_t(member), so the entries rely on the list and the enum having the same order.
const ObjectWriter kObjectWriters[] = {
#define MP3S_MEMBER_WRITER(Id, name, kind, presence) MP3S_WRITER_##kind(Id),
    MP3S_RESULT_MEMBERS(MP3S_MEMBER_WRITER)
#undef MP3S_MEMBER_WRITER
};
// Checks the number of entries only, not their order.
static_assert(sizeof kObjectWriters / sizeof *kObjectWriters == size_t(Member::Count), "a writer a member");

// A member's value as its row says; `scratch` holds a text that had to be made.
void appendMember(JsonSink &out, const MemberSubject &subject, Member member, const FieldSelection &selection,
                  std::string &scratch) {
    // The row's kind picks the single accessor that may be called, as the others in the row are
    // null. Each branch writes exactly one JSON value, which is what Members expects after a name.
    const MemberRow &row = memberRow(member);
    switch (row.kind) {
        case MemberKind::TEXT: {
            // The text may point into `scratch`, so it is written out before the next member can
            // reuse that string.
            const MemberText text = row.text(subject, scratch);
            if (text.data == nullptr) out.put("null"); else appendJsonString(out, {text.data, text.size});
            return;
        }
        case MemberKind::NUMBER: out.putNumber(row.number(subject)); return;
        case MemberKind::BOOLEAN: out.put(row.flag(subject) ? "true" : "false"); return;
        case MemberKind::TEXTS: {
            out.put('[');
            const size_t count = row.textCount(subject.result);
            for (size_t index = 0; index < count; ++index) {
                if (index > 0) out.put(',');
                appendJsonString(out, row.textAt(subject.result, index));
            }
            out.put(']');
            return;
        }
        case MemberKind::OBJECT:
        case MemberKind::OBJECTS:
            // Writers return false only before their first put, so the null cannot land after half
            // an object.
            if (!kObjectWriters[size_t(member)](out, subject.result, selection)) out.put("null");
            return;
    }
}

// writeJson runs this twice, once to count and once to write. It must produce the same bytes both
// times, so nothing here may depend on the sink or change the result.
void writeObject(JsonSink &out, const MemberSubject &subject, const FieldSelection &selection) {
    out.put('{');
    Members members(out);
    std::string scratch;
    for (size_t index = 0; index < size_t(Member::Count); ++index) {
        const Member member = Member(index);
        if (!selection.wants(member)) continue;
        // Two tests apply: the selection must want the member and the row's presence must hold for
        // this file. Rows marked NAMED pass only with a selection that is not everything, so the
        // full object leaves them out.
        if (!memberPresent(memberRow(member), subject, !selection.everything())) continue;
        members.name(memberName(member));
        appendMember(out, subject, member, selection, scratch);
    }
    out.put('}');
}

}  // namespace

void writeJson(const Mp3sResult &result, const char *fileName, size_t fileNameLength,
               const FieldSelection &selection, std::string &line) {
    const MemberSubject subject{result, fileName, fileNameLength};
    // Measured first, then written into a block of its size: a line of many megabytes is
    // never copied as it grows.
    JsonSink measure(nullptr);
    writeObject(measure, subject, selection);
    // The old text is dropped and its block given up before the new one is reserved, so a long
    // line from an earlier file need not stay in memory beside it. shrink_to_fit is only a
    // request, and the result is right either way.
    line.clear();
    line.shrink_to_fit();
    line.reserve(measure.size());
    JsonSink write(&line);
    writeObject(write, subject, selection);
}

// The text is cleared first, so it is empty on both ways to false: a member whose kind has no
// writer, and a writer that met a null.
bool writeMemberJson(const Mp3sResult &result, Member member, std::string &text) {
    text.clear();
    const auto writer = kObjectWriters[size_t(member)];
    if (writer == nullptr) return false;
    JsonSink out(&text);
    // The default selection is the one the short form of writeJson passes, so the text matches the
    // member's value in that object.
    return writer(out, result, FieldSelection());
}

// Shares appendAudioMember with the JSON, so numbers look the same in both; only the quotes and
// escapes of names and texts are dropped.
bool writeAudioText(const Mp3sResult &result, AudioMember member, std::string &text) {
    text.clear();
    if (!result.hasAudio) return false;
    JsonSink out(&text);
    return appendAudioMember(out, result.audio, member, false);
}

}  // namespace mp3s_impl
