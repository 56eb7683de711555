// mp3summary.hpp -- header-only C++17 wrapper over mp3summary.h: one owning result per file.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mp3summary.h"

namespace mp3s {

// Every accessor that the C API answers with NULL (an index past the end, a status without a
// name, a result that could not be allocated) gives an empty std::optional here.

// A view of a text the result owns, or nothing for a null.
inline std::optional<std::string_view> optionalText(const char *text) {
    if (text == nullptr) return std::nullopt;
    return std::string_view(text);
}

// The name of an ID3v1 genre number, or nothing past the list.
inline std::optional<std::string_view> genreName(uint64_t number) {
    return optionalText(mp3sGenreName(number));
}

// The field names that fieldText and jsonFields know (mp3sFieldName), in its order; empty when
// memory ran out making them.
inline std::vector<std::string_view> fieldNames() {
    std::vector<std::string_view> names;
    for (size_t index = 0; const char *name = mp3sFieldName(index); ++index) names.emplace_back(name);
    return names;
}

struct Options {
    std::string encoding;        // forced legacy encoding, empty to decode as usual
    uint64_t maxFileMemory = 0;  // 0: the default bound
    bool raw = false;            // the reader's own summary too (MP3S_WANT_RAW)
    bool exactDuration = false;  // every frame counted (MP3S_WANT_EXACT_DURATION)
    bool pictureData = false;    // the pictures' bytes too (MP3S_WANT_PICTURE_DATA)
};

// The audio's properties; the members the C API answers with NULL, 0 or -1 for "none" are
// empty here.
struct Audio {
    double duration = 0;  // seconds
    std::optional<uint32_t> bitrate;  // bit/s
    uint32_t sampleRate = 0;
    uint32_t channels = 0;
    std::string_view channelMode;  // "stereo", "joint_stereo", "dual_channel", "mono"
    std::string_view mpegVersion;  // "1", "2", "2.5"
    uint32_t layer = 0;
    bool vbr = false;
    std::optional<int64_t> frames;
    std::optional<std::string_view> encoder;
    std::optional<int32_t> encoderDelay;
    std::optional<int32_t> encoderPadding;
    std::string_view durationFrom;  // "xing", "info", "vbri", "estimate", "frame_scan", "xing+lame", ...
    uint64_t audioOffset = 0;
    double streamDuration = 0;  // seconds, the encoder's delay and padding left in
    std::optional<std::string_view> encoderSettings;  // "-V 2", "-b 320", ...
    std::optional<uint32_t> lowpass;                  // Hz
    std::optional<double> trackGain;                  // dB
    std::optional<double> trackPeak;                  // 1.0 is full scale
};

// One attached picture; its views live as long as the result.
struct Picture {
    std::string_view type;  // "front_cover", ...
    uint32_t typeCode = 0;
    std::string_view mime;
    std::string_view description;
    std::string_view extension;  // "jpg", "png", ... or "bin"
    uint64_t bytes = 0;
    uint32_t width = 0;  // 0 when not known
    uint32_t height = 0;
    const void *data = nullptr;  // with Options::pictureData only
    size_t dataSize = 0;
    std::optional<std::string_view> url;  // a linked picture's, which has no bytes
    bool truncated = false;               // the file ends before the picture does
};

struct Chapter {
    std::string_view id;
    uint32_t startMs = 0;
    uint32_t endMs = 0;
    std::optional<std::string_view> title;
    std::optional<std::string_view> subtitle;
    std::optional<std::string_view> url;
};

// Owns one Mp3sResult; views it hands out live as long as it does.
class Result {
public:
    explicit Result(Mp3sResult *result) : result_(result) {}

    static Result readPath(const std::string &path, const Options &options = {}) {
        Mp3sOptions raw = toC(options);
        return Result(mp3sReadPath(path.c_str(), &raw));
    }
    static Result readFd(int fd, const Options &options = {}) {
        Mp3sOptions raw = toC(options);
        return Result(mp3sReadFd(fd, &raw));
    }
    static Result readMemory(const void *data, size_t size, const Options &options = {}) {
        Mp3sOptions raw = toC(options);
        return Result(mp3sReadMemory(data, size, &raw));
    }

    static Result failure(Mp3sStatus status, int errorNumber, const std::string &error) {
        return Result(mp3sFailure(status, errorNumber, error.c_str()));
    }

    // False only when not even the result record could be allocated.
    explicit operator bool() const { return result_ != nullptr; }
    const Mp3sResult *get() const { return result_.get(); }

    Mp3sStatus status() const { return mp3sStatus(get()); }
    std::optional<std::string_view> statusName() const {
        return optionalText(mp3sStatusName(status()));
    }
    bool ok() const { return mp3sResultOk(result_.get()) != 0; }
    int errorNumber() const { return mp3sErrno(get()); }
    std::optional<std::string_view> error() const { return optionalText(mp3sError(get())); }
    std::optional<std::string_view> encoding() const { return optionalText(mp3sEncoding(get())); }
    uint32_t codePage() const { return mp3sCodePage(get()); }

    size_t tagCount() const { return mp3sTagCount(get()); }
    std::optional<std::string_view> tagKey(size_t index) const {
        return optionalText(mp3sTagKey(get(), index));
    }
    std::optional<std::string_view> tagValue(size_t index) const {
        return optionalText(mp3sTagValue(get(), index));
    }
    std::optional<std::string_view> tag(const std::string &key) const {
        return optionalText(mp3sTag(get(), key.c_str()));
    }

    // The tag's values one by one; empty past the last tag.
    std::vector<std::string_view> tagValues(size_t index) const {
        std::vector<std::string_view> values;
        const size_t count = mp3sTagValueCount(get(), index);
        values.reserve(count);
        for (size_t value = 0; value < count; ++value) {
            values.emplace_back(mp3sTagValueAt(get(), index, value));
        }
        return values;
    }
    // The values of `key`; empty when absent.
    std::vector<std::string_view> tagValues(const std::string &key) const {
        for (size_t index = 0; index < tagCount(); ++index) {
            if (tagKey(index) == std::string_view(key)) return tagValues(index);
        }
        return {};
    }

    size_t binaryFrameCount() const { return mp3sBinaryFrameCount(get()); }
    std::optional<std::string_view> binaryFrameId(size_t index) const {
        return optionalText(mp3sBinaryFrameId(get(), index));
    }
    std::optional<std::string_view> binaryFrameOwner(size_t index) const {
        return optionalText(mp3sBinaryFrameOwner(get(), index));
    }
    std::optional<std::string_view> binaryFrameDescription(size_t index) const {
        return optionalText(mp3sBinaryFrameDescription(get(), index));
    }
    uint64_t binaryFrameBytes(size_t index) const { return mp3sBinaryFrameBytes(get(), index); }

    bool hasRaw() const { return mp3sHasRaw(get()) != 0; }
    std::optional<std::string_view> rawTitle() const { return optionalText(mp3sRawTitle(get())); }
    std::optional<std::string_view> rawAuthor() const { return optionalText(mp3sRawAuthor(get())); }
    std::optional<std::string_view> rawComments() const {
        return optionalText(mp3sRawComments(get()));
    }
    size_t rawPropertyCount() const { return mp3sRawPropertyCount(get()); }
    std::optional<std::string_view> rawPropertyName(size_t index) const {
        return optionalText(mp3sRawPropertyName(get(), index));
    }
    int32_t rawPropertyType(size_t index) const { return mp3sRawPropertyType(get(), index); }
    std::optional<std::string_view> rawPropertyText(size_t index) const {
        return optionalText(mp3sRawPropertyText(get(), index));
    }
    uint64_t rawPropertyNumber(size_t index) const { return mp3sRawPropertyNumber(get(), index); }

    // Empty when no frame was found.
    std::optional<Audio> audio() const {
        const Mp3sResult *result = get();
        if (mp3sHasAudio(result) == 0) return std::nullopt;
        Audio audio;
        audio.duration = mp3sAudioDuration(result);
        if (const uint32_t bitrate = mp3sAudioBitrate(result); bitrate != 0) audio.bitrate = bitrate;
        audio.sampleRate = mp3sAudioSampleRate(result);
        audio.channels = mp3sAudioChannels(result);
        audio.channelMode = optionalText(mp3sAudioChannelMode(result)).value_or("");
        audio.mpegVersion = optionalText(mp3sAudioMpegVersion(result)).value_or("");
        audio.layer = mp3sAudioLayer(result);
        audio.vbr = mp3sAudioVbr(result) != 0;
        if (const int64_t frames = mp3sAudioFrames(result); frames >= 0) audio.frames = frames;
        audio.encoder = optionalText(mp3sAudioEncoder(result));
        if (const int32_t delay = mp3sAudioEncoderDelay(result); delay >= 0) audio.encoderDelay = delay;
        if (const int32_t padding = mp3sAudioEncoderPadding(result); padding >= 0) {
            audio.encoderPadding = padding;
        }
        audio.durationFrom = optionalText(mp3sAudioDurationFrom(result)).value_or("");
        audio.audioOffset = mp3sAudioOffset(result);
        audio.streamDuration = mp3sAudioStreamDuration(result);
        audio.encoderSettings = optionalText(mp3sAudioEncoderSettings(result));
        if (const uint32_t lowpass = mp3sAudioLowpass(result); lowpass != 0) audio.lowpass = lowpass;
        if (const double gain = mp3sAudioTrackGain(result); gain == gain) audio.trackGain = gain;
        if (const double peak = mp3sAudioTrackPeak(result); peak == peak) audio.trackPeak = peak;
        return audio;
    }

    // What the file holds, in file order: "id3v2.3", "apev2", "id3v1.1", ...
    std::vector<std::string_view> tagTypes() const {
        std::vector<std::string_view> types;
        for (size_t index = 0; index < mp3sTagTypeCount(get()); ++index) {
            types.emplace_back(mp3sTagType(get(), index));
        }
        return types;
    }

    size_t pictureCount() const { return mp3sPictureCount(get()); }
    std::optional<Picture> picture(size_t index) const {
        if (index >= pictureCount()) return std::nullopt;
        Picture picture;
        picture.type = mp3sPictureType(get(), index);
        picture.typeCode = mp3sPictureTypeCode(get(), index);
        picture.mime = optionalText(mp3sPictureMime(get(), index)).value_or(std::string_view());
        picture.description =
            optionalText(mp3sPictureDescription(get(), index)).value_or(std::string_view());
        picture.extension = mp3sPictureExtension(get(), index);
        picture.bytes = mp3sPictureBytes(get(), index);
        picture.width = mp3sPictureWidth(get(), index);
        picture.height = mp3sPictureHeight(get(), index);
        picture.data = mp3sPictureData(get(), index, &picture.dataSize);
        picture.url = optionalText(mp3sPictureUrl(get(), index));
        picture.truncated = mp3sPictureTruncated(get(), index) != 0;
        return picture;
    }

    size_t chapterCount() const { return mp3sChapterCount(get()); }
    std::optional<Chapter> chapter(size_t index) const {
        if (index >= chapterCount()) return std::nullopt;
        Chapter chapter;
        chapter.id = optionalText(mp3sChapterId(get(), index)).value_or(std::string_view());
        chapter.startMs = mp3sChapterStartMs(get(), index);
        chapter.endMs = mp3sChapterEndMs(get(), index);
        chapter.title = optionalText(mp3sChapterTitle(get(), index));
        chapter.subtitle = optionalText(mp3sChapterSubtitle(get(), index));
        chapter.url = optionalText(mp3sChapterUrl(get(), index));
        return chapter;
    }

    size_t warningCount() const { return mp3sWarningCount(get()); }
    std::optional<std::string_view> warning(size_t index) const {
        return optionalText(mp3sWarning(get(), index));
    }

    // The result's JSON object; empty when memory ran out.
    std::string_view json(std::string_view fileName) {
        const char *text = mp3sJson(result_.get(), fileName.data(), fileName.size());
        return text != nullptr ? std::string_view(text) : std::string_view();
    }
    std::string_view json() {
        const char *text = mp3sJson(result_.get(), nullptr, 0);
        return text != nullptr ? std::string_view(text) : std::string_view();
    }

    // The JSON object with only the members `fields` name (mp3sJsonFields; no names: "{}");
    // empty when memory ran out.
    std::string_view jsonFields(std::string_view fileName, const std::vector<const char *> &fields) {
        static const char *const kNoNames[1] = {nullptr};
        const char *text = mp3sJsonFields(result_.get(), fileName.data(), fileName.size(),
                                          fields.empty() ? kNoNames : fields.data(), fields.size());
        return text != nullptr ? std::string_view(text) : std::string_view();
    }
    // One field by its JSON name (mp3sFieldTextChecked); empty for an absent field. The view
    // lasts until the next fieldText on this result. Throws std::bad_alloc when memory ran out
    // making the text, which an empty field must not hide.
    std::optional<std::string_view> fieldText(const std::string &name, std::string_view fileName = {}) {
        int error = 0;
        const char *text =
            mp3sFieldTextChecked(result_.get(), name.c_str(), fileName.data(), fileName.size(), &error);
        if (error == ENOMEM) throw std::bad_alloc();
        return optionalText(text);
    }

private:
    struct Free {
        void operator()(Mp3sResult *result) const { mp3sFree(result); }
    };

    static Mp3sOptions toC(const Options &options) {
        Mp3sOptions raw;
        mp3sOptionsInit(&raw);
        raw.encoding = options.encoding.empty() ? nullptr : options.encoding.c_str();
        raw.maxFileMemory = options.maxFileMemory;
        raw.flags = (options.raw ? MP3S_WANT_RAW : 0u) |
                    (options.exactDuration ? MP3S_WANT_EXACT_DURATION : 0u) |
                    (options.pictureData ? MP3S_WANT_PICTURE_DATA : 0u);
        return raw;
    }

    std::unique_ptr<Mp3sResult, Free> result_;
};

}  // namespace mp3s
