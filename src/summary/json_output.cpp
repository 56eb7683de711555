// json_output.cpp -- JSON written straight into one string, so a tag of a million frames costs
// its text and no document tree.
#include "json_output.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "mp3reader.h"
#include "picture_type_names.hpp"
#include "utf8_validity.hpp"

namespace mp3s_impl {

namespace {

// Where the object's text goes: counted only, or appended to a line.
class JsonSink {
public:
    // A null line selects counting. Otherwise the sink only borrows the string, which must outlive
    // it.
    explicit JsonSink(std::string *line) : line_(line) {}

    // Both modes must account for the same bytes, since writeJson reserves exactly what the
    // counting pass adds up.
    void put(char byte) {
        if (line_ != nullptr) line_->push_back(byte); else ++size_;
    }
    void put(std::string_view text) {
        if (line_ != nullptr) line_->append(text.data(), text.size()); else size_ += text.size();
    }
    // The text must end in a zero byte and must not be null, as string_view measures its length
    // here.
    void put(const char *text) { put(std::string_view(text)); }
    void putNumber(uint64_t number) {
        // The largest 64-bit number has 20 digits, so to_chars always finds room and its error
        // code needs no check.
        char digits[24];
        const auto written = std::to_chars(digits, digits + sizeof digits, number);
        put(std::string_view(digits, static_cast<size_t>(written.ptr - digits)));
    }
    // A non-negative number with three decimals, from its thousandths.
    void putThousandths(uint64_t thousandths) {
        // Room for up to 20 digits, the point and three decimals. The decimals are written digit
        // by digit to keep their leading zeros: 61005 gives 61 and a rest of 5, so "61.005".
        char digits[28];
        auto written = std::to_chars(digits, digits + 20, thousandths / 1000);
        char *at = written.ptr;
        const unsigned rest = static_cast<unsigned>(thousandths % 1000);
        *at++ = '.';
        *at++ = static_cast<char>('0' + rest / 100);
        *at++ = static_cast<char>('0' + rest / 10 % 10);
        *at++ = static_cast<char>('0' + rest % 10);
        put(std::string_view(digits, static_cast<size_t>(at - digits)));
    }
    // The longest result, "-2147483648", takes 11 characters and a closing zero, which fits the
    // buffer.
    void putNumber(int32_t number) {
        char digits[16];
        const int length = std::snprintf(digits, sizeof digits, "%d", number);
        put(std::string_view(digits, static_cast<size_t>(length)));
    }
    // Meaningful for a counting sink only: one that appends to a line leaves it at 0.
    size_t size() const { return size_; }

private:
    std::string *line_;
    size_t size_ = 0;
};

// Declared ahead of its definition because appendTextOrNull calls it first.
void appendJsonString(JsonSink &out, std::string_view text);

// Keeps a missing text apart from an empty one: null gives the bare word null, an empty text gives
// a pair of quotes.
void appendTextOrNull(JsonSink &out, const char *text) {
    if (text == nullptr) {
        out.put("null");
    } else {
        appendJsonString(out, text);
    }
}

void appendHex(JsonSink &out, std::string_view bytes) {
    static const char kDigits[] = "0123456789abcdef";
    out.put('"');
    for (char byte : bytes) {
        // The cast matters where char is signed: a byte such as 0xE9 would otherwise shift to a
        // negative index. With it, 0xE9 gives "e9".
        out.put(kDigits[static_cast<unsigned char>(byte) >> 4]);
        out.put(kDigits[static_cast<unsigned char>(byte) & 0x0F]);
    }
    out.put('"');
}

// Walks the text once: ASCII bytes are escaped singly, while bytes from 0x80 up are handled as
// whole sequences, so that the output stays valid UTF-8.
void appendJsonString(JsonSink &out, std::string_view text) {
    out.put('"');
    size_t index = 0;
    while (index < text.size()) {
        const unsigned char byte = static_cast<unsigned char>(text[index]);
        if (byte >= 0x80) {
            const size_t length = sequenceLength(text.substr(index));
            // A length of 0 rejects just the byte at index, and the scan goes on with the next
            // one. A broken sequence can thus give several replacement characters, and good text
            // after it is kept.
            if (length == 0) {
                out.put("\xEF\xBF\xBD");
                ++index;
            } else {
                out.put(text.substr(index, length));
                index += length;
            }
            continue;
        }
        switch (byte) {
            case '"': out.put("\\\""); break;
            case '\\': out.put("\\\\"); break;
            case '\b': out.put("\\b"); break;
            case '\f': out.put("\\f"); break;
            case '\n': out.put("\\n"); break;
            case '\r': out.put("\\r"); break;
            case '\t': out.put("\\t"); break;
            default:
                if (byte < 0x20) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", byte);
                    out.put(escape);
                } else {
                    out.put(static_cast<char>(byte));
                }
        }
        ++index;
    }
    out.put('"');
}

// "values": the keys with several values, each as an array; "binary": the frames held in
// binary, by identifier, owner or description, and size.
void appendValuesAndBinary(JsonSink &out, const Mp3sResult &result) {
    out.put(",\"values\":{");
    bool first = true;
    for (size_t index = 0; index < result.tags.size(); ++index) {
        // tagSpans runs parallel to tags, entry for entry. A span holds the index of its first
        // value in tagValues and the number of values: (4, 2) reads entries 4 and 5.
        const auto &span = result.tagSpans[index];
        // A key with fewer than two values is left out here; "tags" already shows it.
        if (span.second < 2) continue;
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
    out.put("},\"binary\":[");
    first = true;
    for (const BinaryFrame &frame : result.binary) {
        if (!first) out.put(',');
        first = false;
        out.put("{\"id\":");
        appendJsonString(out, frame.identifier);
        // Unlike most fields of the object, a missing owner or description drops its key instead
        // of showing null.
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
}

// A name of the library's own, plain ASCII: nothing to escape.
void appendName(JsonSink &out, const char *name) {
    out.put('"');
    out.put(name);
    out.put('"');
}

// Without audio the whole value is null, so a consumer must test for that before looking at the
// fields.
void appendAudio(JsonSink &out, const Mp3sResult &result) {
    if (!result.hasAudio) {
        out.put("null");
        return;
    }
    const AudioProperties &audio = result.audio;
    // Milliseconds, of a duration that the properties keep finite and non-negative.
    const double thousandths = std::round(audio.duration * 1000);
    out.put("{\"duration\":");
    // Converting a double outside the range of the integer type is undefined, so the bounds are
    // tested first. NaN fails the comparison and gives 0 as well. A duration of 183.4567 rounds to
    // 183457 and shows as 183.457.
    out.putThousandths(thousandths >= 0 && thousandths < 1e18 ? static_cast<uint64_t>(thousandths) : 0);
    out.put(",\"bitrate\":");
    // The braces widen to uint64_t explicitly: a uint32_t argument would fit both putNumber
    // overloads equally well and not compile.
    if (audio.hasBitRate) out.putNumber(uint64_t{audio.bitRate}); else out.put("null");
    out.put(",\"sample_rate\":");
    out.putNumber(uint64_t{audio.sampleRate});
    out.put(",\"channels\":");
    out.putNumber(static_cast<uint64_t>(audio.channels));
    out.put(",\"channel_mode\":");
    appendName(out, channelModeName(audio.channelMode));
    out.put(",\"mpeg_version\":");
    appendName(out, mpegVersionName(audio.version));
    out.put(",\"layer\":");
    out.putNumber(static_cast<uint64_t>(audio.layer));
    out.put(audio.vbr ? ",\"vbr\":true" : ",\"vbr\":false");
    out.put(",\"frames\":");
    if (audio.hasFrames) out.putNumber(audio.frames); else out.put("null");
    out.put(",\"encoder\":");
    // An empty encoder name counts as unknown and shows as null, not as an empty string.
    appendTextOrNull(out, audio.encoder.empty() ? nullptr : audio.encoder.c_str());
    out.put(",\"encoder_delay\":");
    if (audio.hasDelays) out.putNumber(uint64_t{audio.encoderDelay}); else out.put("null");
    out.put(",\"encoder_padding\":");
    if (audio.hasDelays) out.putNumber(uint64_t{audio.encoderPadding}); else out.put("null");
    out.put(",\"duration_from\":");
    appendName(out, durationSourceName(audio.durationFrom));
    out.put(",\"audio_offset\":");
    out.putNumber(audio.audioOffset);
    out.put('}');
}

// Runs twice for each result, first to count and then to write. Its output may therefore depend on
// nothing but the arguments, or the reserved size would no longer match. Commas are written before
// every element but the first, hence the flag that is reset for each list.
void writeObject(JsonSink &out, const Mp3sResult &result, const char *fileName, size_t fileNameLength) {
    out.put("{\"file\":");
    if (fileName == nullptr) {
        out.put("null");
    } else {
        const std::string_view name(fileName, fileNameLength);
        appendJsonString(out, name);
        // The replacement characters in "file" lose the original bytes, so the hex form is added
        // to let a consumer still find the file.
        if (!isValidUtf8(name)) {
            out.put(",\"fileBytes\":");
            appendHex(out, name);
        }
    }
    // A file without a tag is a normal outcome: "ok" is true and no "error" key appears, while
    // "status" still tells the two cases apart.
    const bool ok = result.status == MP3S_OK || result.status == MP3S_NO_TAG;
    out.put(ok ? ",\"ok\":true" : ",\"ok\":false");
    out.put(",\"status\":");
    appendJsonString(out, mp3sStatusName(result.status));
    if (!ok) {
        out.put(",\"error\":");
        appendJsonString(out, result.error);
    }
    out.put(",\"tags\":{");
    bool first = true;
    for (const auto &tag : result.tags) {
        if (!first) out.put(',');
        first = false;
        appendJsonString(out, tag.first);
        out.put(':');
        appendJsonString(out, tag.second);
    }
    out.put('}');
    appendValuesAndBinary(out, result);
    out.put(",\"codePage\":");
    out.putNumber(uint64_t{result.codePage});
    out.put(",\"encoding\":");
    appendTextOrNull(out, result.encoding);
    out.put(",\"audio\":");
    appendAudio(out, result);
    out.put(",\"tagTypes\":[");
    for (size_t index = 0; index < result.tagTypes.size(); ++index) {
        if (index > 0) out.put(',');
        appendJsonString(out, result.tagTypes[index]);
    }
    out.put("],\"pictures\":[");
    first = true;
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
        // One flag covers both sides, so width and height are either both numbers or both null.
        if (picture.image.sized) out.putNumber(uint64_t{picture.image.width}); else out.put("null");
        out.put(",\"height\":");
        if (picture.image.sized) out.putNumber(uint64_t{picture.image.height}); else out.put("null");
        out.put('}');
    }
    out.put("],\"chapters\":[");
    first = true;
    for (const ChapterInfo &chapter : result.media.chapters) {
        if (!first) out.put(',');
        first = false;
        out.put("{\"id\":");
        appendTextOrNull(out, chapter.id);
        out.put(",\"start\":");
        // Chapter times are held in milliseconds and shown in seconds: 90500 gives 90.500.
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
    // The reader's own summary, when it was asked for.
    if (result.rawWanted && !result.hasRaw) {
        // Three outcomes: no "raw" key when it was not asked for, null when it was asked for but
        // is absent, and an object otherwise.
        out.put(",\"raw\":null");
    } else if (result.rawWanted) {
        out.put(",\"raw\":");
        const RawSummary &raw = result.raw;
        out.put("{\"title\":");
        appendTextOrNull(out, raw.title);
        out.put(",\"author\":");
        appendTextOrNull(out, raw.author);
        out.put(",\"comments\":");
        appendTextOrNull(out, raw.comments);
        out.put(",\"properties\":[");
        first = true;
        for (const RawProperty &property : raw.properties) {
            if (!first) out.put(',');
            first = false;
            out.put("{\"name\":");
            appendTextOrNull(out, property.name);
            out.put(",\"type\":");
            out.putNumber(property.type);
            out.put(",\"value\":");
            // The type decides which member is read. For types other than integer and string the
            // value is null, and the "type" number still tells what was there.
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
    }
    out.put(",\"warnings\":[");
    first = true;
    for (const std::string &warning : result.warnings) {
        if (!first) out.put(',');
        first = false;
        appendJsonString(out, warning);
    }
    out.put("]}");
}

}  // namespace

void writeJson(const Mp3sResult &result, const char *fileName, size_t fileNameLength,
               std::string &line) {
    // Measured first, then written into a block of its size: a line of many megabytes is
    // never copied as it grows.
    JsonSink measure(nullptr);
    // The old content of line is dropped before the second pass, so neither fileName nor any text
    // in result may point into it.
    writeObject(measure, result, fileName, fileNameLength);
    line.clear();
    // Asks for the old block to be released before the new one is reserved, so that two large
    // blocks need not exist at once.
    line.shrink_to_fit();
    // If this throws, line has already been emptied and its former text is gone.
    line.reserve(measure.size());
    JsonSink write(&line);
    writeObject(write, result, fileName, fileNameLength);
}

}  // namespace mp3s_impl
