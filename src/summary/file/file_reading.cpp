// file_reading.cpp -- one file in a few large reads: the head with the ID3v2 tag, the tail with
// the trailer, the frames walked once; the reader's own view only when asked for.
#include "file_reading.hpp"

#include <cerrno>
#include <cstring>

#include "tags/ape_reading.hpp"
#include "arena_host.hpp"
#include "audio/audio_reading.hpp"
#include "text/display_decoding.hpp"
#include "file_bytes.hpp"
#include "id3/id3v1_layout.hpp"
#include "id3/tag_header.hpp"
#include "audio/mp3_sniff.hpp"
#include "raw_view.hpp"
#include "tags/tag_merge.hpp"
#include "tags/tag_reading.hpp"
#include "tags/trailing_tags.hpp"
#include "text/utf8_validity.hpp"

namespace mp3s_impl {

namespace {

// The bytes after the tag that the region holds too: where the audio starts.
constexpr uint64_t kAudioStartBytes = 4 * 1024;
// The reader's blocks for a tag of many tiny frames outweigh the tag several times over (about
// six times for one-byte frames); the arena refuses past this multiple of the per-file bound,
// plus room for its first chunks.
constexpr uint64_t kArenaPerBound = 8;
constexpr uint64_t kArenaFloor = 1024 * 1024;

const char *const kTruncatedWarning = "the ID3v2 tag is truncated";
const char *const kDamagedChaptersWarning = "a chapter frame is damaged";
const char *const kDamagedEndWarning = "a tag at the end of the file is damaged";

void setReadFailure(Mp3sResult &result, int errorNumber) {
    setFailure(result, MP3S_IO_ERROR, errorNumber, std::strerror(errorNumber));
}

// What the first reads told of the file.
struct FileLayout {
    int64_t size = 0;
    bool hasHeader = false;
    mp3::TagHeader header;
    bool hasTrailer = false;
    mp3::ByteView trailer;  // the 128 bytes, in the tail
    int64_t tagEnd = 0;     // the file offset after the claimed tag
    bool truncated = false;  // the claim runs into the trailer or past the file
    bool tagReadable = false;  // within the per-file bound
    TrailingTags trailing;     // what the tail shows of the tags at the end
};

FileLayout layoutOf(const FileBytes &bytes, int64_t size, uint64_t bound) {
    FileLayout layout;
    layout.size = size;
    layout.hasHeader =
        mp3::readTagHeader(mp3::ByteView(bytes.head(), bytes.headSize()), layout.header);
    uint64_t wanted = 0;
    layout.trailing = findTrailingTags(bytes.tail(), bytes.tailSize(), static_cast<uint64_t>(size), wanted);
    // The trailer, when the search from the end found one, is the tail's last 128 bytes.
    layout.hasTrailer = layout.trailing.hasId3v1;
    if (layout.hasTrailer) {
        layout.trailer = mp3::ByteView(bytes.tail() + bytes.tailSize() - mp3::kTrailerSize,
                                       mp3::kTrailerSize);
    }
    if (layout.hasHeader) {
        const int64_t visibleEnd =
            layout.hasTrailer ? size - static_cast<int64_t>(mp3::kTrailerSize) : size;
        layout.tagEnd = mp3::kTagHeaderSize + int64_t{layout.header.tagSize};
        layout.truncated = layout.tagEnd > visibleEnd;
        layout.tagReadable = static_cast<uint64_t>(layout.tagEnd) <= bound;
    }
    return layout;
}

// Where the audio is looked for: after the tag in the region that holds it, else in the head.
AudioSearch audioSearchOf(FileBytes &bytes, const FileLayout &layout) {
    AudioSearch search;
    search.audioEnd = layout.trailing.audioEnd;
    search.start = layout.hasHeader ? static_cast<uint64_t>(layout.tagEnd) : 0;
    if (bytes.region() != nullptr && search.start < bytes.regionSize()) {
        // The 4 KiB after the tag are the region's last bytes; usually present already.
        if (bytes.ensure(search.start, bytes.regionSize() - search.start)) {
            search.held = bytes.region() + search.start;
            search.heldSize = static_cast<size_t>(bytes.regionSize() - search.start);
        }
    } else if (search.start < bytes.headSize()) {
        search.held = bytes.head() + search.start;
        search.heldSize = bytes.headSize() - static_cast<size_t>(search.start);
    }
    return search;
}

// A file with neither tag: MPEG audio without tags, or no MP3 at all.
void classifyUntagged(const ByteSource &source, FileBytes &bytes, const FileLayout &layout,
                      bool exact, Mp3sResult &result) {
    const SniffResult sniff = readAudioProperties(source, audioSearchOf(bytes, layout), exact, result);
    if (sniff == SniffResult::ReadError) {
        setReadFailure(result, errno);
    } else if (sniff == SniffResult::NotMp3) {
        setFailure(result, MP3S_NOT_MP3, 0, "not an MP3 file");
    } else {
        result.status = MP3S_NO_TAG;
    }
}

// The ID3v1 fields as people read them, still in the file's encoding.
Id3v1Fields trailerFieldsOf(mp3::ByteView trailer, TextPool &texts) {
    const mp3::TrailerFields stored = mp3::readTrailerFields(trailer);
    const auto text = [&](mp3::ByteView field, size_t capacity) {
        const char *copy =
            texts.copy(std::string_view(reinterpret_cast<const char *>(field.data()), field.size()));
        return id3v1Text(copy, capacity, texts);
    };
    Id3v1Fields fields;
    fields.title = text(stored.title, mp3::kTrailerFieldSize);
    fields.artist = text(stored.artist, mp3::kTrailerFieldSize);
    fields.album = text(stored.album, mp3::kTrailerFieldSize);
    fields.comment = text(stored.comment, stored.track != 0 ? mp3::kTrailerShortCommentSize
                                                            : mp3::kTrailerFieldSize);
    fields.year = text(stored.year, mp3::kTrailerYearSize);
    fields.track = stored.track;
    fields.genre = stored.genre;
    return fields;
}

// Picture descriptions and chapter texts are texts of the file like any other.
void considerMedia(DisplayDecoding &decoding, const TagMedia &media) {
    for (const PictureInfo &picture : media.pictures) decoding.considerTag(picture.description);
    for (const ChapterInfo &chapter : media.chapters) {
        for (const char *text : {chapter.title, chapter.subtitle}) decoding.considerTag(text);
    }
}

// MIME types, ids and URLs are Latin-1 and nearly always ASCII; bytes past it are shown
// as the file's other texts are.
void showMedia(DisplayDecoding &decoding, TagMedia &media) {
    for (PictureInfo &picture : media.pictures) {
        picture.description = decoding.tagShown(picture.description);
        picture.mime = decoding.tagShown(picture.mime);
    }
    for (ChapterInfo &chapter : media.chapters) {
        chapter.id = decoding.tagShown(chapter.id);
        chapter.title = decoding.tagShown(chapter.title);
        chapter.subtitle = decoding.tagShown(chapter.subtitle);
        chapter.url = decoding.tagShown(chapter.url);
    }
}

const char *id3v2TypeOf(uint8_t majorVersion) {
    if (majorVersion == 2) return "id3v2.2";
    if (majorVersion == 3) return "id3v2.3";
    return "id3v2.4";
}

// What the file holds, in file order.
std::vector<const char *> tagTypesOf(const FileLayout &layout) {
    std::vector<const char *> types;
    if (layout.hasHeader) types.push_back(id3v2TypeOf(layout.header.majorVersion));
    const TrailingTags &trailing = layout.trailing;
    if (trailing.hasAppended) types.push_back(id3v2TypeOf(trailing.appended.majorVersion));
    if (trailing.hasApe) types.push_back(trailing.ape.version == 1000 ? "apev1" : "apev2");
    if (trailing.lyrics3 == mp3::Lyrics3Version::kV1) types.push_back("lyrics3v1");
    if (trailing.lyrics3 == mp3::Lyrics3Version::kV2) types.push_back("lyrics3v2");
    if (trailing.hasId3v1) types.push_back(trailing.id3v11 ? "id3v1.1" : "id3v1.0");
    return types;
}

// An ID3v2.4 tag found by its footer at the end, read whole (within the bound) and walked with
// the same model as a tag at the start. False on a read error.
bool readAppendedTag(FileBytes &bytes, const TrailingTags &trailing, uint64_t bound, bool wantPictureData,
                     Mp3sResult &result, TagFrames &appended) {
    const uint64_t tagSize = trailing.appended.tagSize;
    if (tagSize + 2 * mp3::kTagHeaderSize > bound) {
        result.warnings.emplace_back("the appended ID3v2 tag claims more than the per-file bound");
        return true;
    }
    std::vector<unsigned char> tag;
    if (!bytes.readRange(trailing.appendedStart + mp3::kTagHeaderSize, static_cast<size_t>(tagSize), tag)) {
        return false;
    }
    MediaGathering media(result.media, result.texts, wantPictureData, trailing.appended.majorVersion);
    readHeldTagFrames(tag.data(), trailing.appended, result.texts, appended, &media);
    return true;
}

// An APE tag's keys as a source of the merge, their values shown in UTF-8.
MergedTags apeSource(ApeValues &ape, DisplayDecoding &decoding, TextPool &texts) {
    MergedTags source;
    std::string joined;
    for (ApeItemValues &item : ape.items) {
        source.spans.emplace_back(static_cast<uint32_t>(source.values.size()),
                                  static_cast<uint32_t>(item.values.size()));
        joined.clear();
        for (const char *&value : item.values) {
            value = decoding.tagShown(value);
            source.values.push_back(value);
            if (!joined.empty()) joined += '/';
            joined += value;
        }
        source.tags.emplace_back(item.key, item.values.size() == 1 ? item.values[0] : texts.copy(joined));
    }
    return source;
}

enum class Pass { Done, Failed };

// The reader's own summary of the whole file, through its entry points, in an arena of its own.
Pass readRawSummary(const ByteSource &source, uint64_t bound, Mp3sResult &result, RawSummary &raw,
                    bool &copied) {
    const uint64_t arenaLimit = bound > (UINT64_MAX - kArenaFloor) / kArenaPerBound
                                    ? UINT64_MAX
                                    : bound * kArenaPerBound + kArenaFloor;
    ArenaHost arena(arenaLimit);
    NameCache names;
    ViewStream view(source, ViewShape{0, source.size, source.size});
    const ReadOutcome outcome = readRawView(arena, view.stream(), result.texts, names, raw);
    if (view.readError() != 0) {
        setReadFailure(result, view.readError());
        return Pass::Failed;
    }
    // A refused block leaves the summary short even when the reader still copied one.
    if (outcome == ReadOutcome::OutOfMemory || arena.refusedForLimit() || arena.ranOut()) {
        if (arena.refusedForLimit() && !arena.ranOut()) {
            setFailure(result, MP3S_TOO_LARGE, 0,
                       "reading the tag needs more memory than the per-file bound allows");
        } else {
            setReadFailure(result, ENOMEM);
        }
        return Pass::Failed;
    }
    copied = outcome == ReadOutcome::Copied;
    return Pass::Done;
}

// In the reader's summary of a file with a trailer, these came from it, 30 bytes as stored:
// a last UTF-8 sequence cut at the field's end goes, as it does in the tags.
void dropCutSequences(RawSummary &raw, TextPool &texts) {
    const auto cut = [&](const char *text) {
        if (text == nullptr) return text;
        std::string_view view(text);
        if (view.size() < mp3::kTrailerFieldSize) return text;
        const size_t whole = withoutCutSequence(view.substr(0, mp3::kTrailerFieldSize));
        return whole == std::string_view::npos ? text : texts.copy(view.substr(0, whole));
    };
    raw.title = cut(raw.title);
    raw.author = cut(raw.author);
    raw.comments = cut(raw.comments);
    if (!raw.properties.empty() && raw.properties[0].type == MP3_VALUE_STRING) {
        raw.properties[0].text = cut(raw.properties[0].text);
    }
}

}  // namespace

void setFailure(Mp3sResult &result, Mp3sStatus status, int errorNumber, std::string error) {
    result.status = status;
    result.errorNumber = errorNumber;
    result.error = std::move(error);
    result.tags.clear();
    result.tagSpans.clear();
    result.tagValues.clear();
    result.binary.clear();
    result.hasRaw = false;
    result.raw = RawSummary{};
    result.encoding = nullptr;
    result.codePage = 0;
    result.hasAudio = false;
}

void summarizeFile(const ByteSource &source, const ReadSettings &settings, Mp3sResult &result) {
    const int64_t size = source.size;
    if (size <= 0) {
        setFailure(result, MP3S_NOT_MP3, 0, "not an MP3 file");
        return;
    }
    FileBytes bytes(source);
    if (!bytes.readHead() || !bytes.readTail()) {
        setReadFailure(result, bytes.readError());
        return;
    }
    const uint64_t bound = settings.maxFileMemory;
    const FileLayout layout = layoutOf(bytes, size, bound);
    // A tag at the end alone (APE, an appended ID3v2.4 tag) makes a tagged file too.
    const bool tagAtTheEnd = layout.trailing.hasApe || layout.trailing.hasAppended;
    if (!layout.hasHeader && !layout.hasTrailer && !tagAtTheEnd) {
        classifyUntagged(source, bytes, layout, settings.wantExactDuration, result);
        if (result.status == MP3S_NO_TAG) result.hasRaw = settings.wantRaw;
        return;
    }
    if (layout.hasHeader && !layout.tagReadable && !layout.truncated) {
        setFailure(result, MP3S_TOO_LARGE, 0,
                   "the ID3v2 tag claims " + std::to_string(layout.tagEnd) +
                       " bytes, more than the per-file bound of " + std::to_string(bound));
        return;
    }

    TextPool &texts = result.texts;
    TagFrames id3v2;
    // A claim beyond both the file and the bound: nothing of the tag is read.
    const bool haveId3v2 = layout.hasHeader && layout.tagReadable && layout.header.tagSize > 0;
    if (haveId3v2) {
        const uint64_t visibleEnd =
            static_cast<uint64_t>(layout.hasTrailer ? size - static_cast<int64_t>(mp3::kTrailerSize) : size);
        const uint64_t tagEnd = static_cast<uint64_t>(layout.tagEnd);
        const uint64_t regionEnd =
            layout.truncated ? tagEnd : std::min<uint64_t>(tagEnd + kAudioStartBytes, size);
        bytes.holdRegion(regionEnd, layout.truncated ? visibleEnd : regionEnd);
        MediaGathering media(result.media, texts, settings.wantPictureData, layout.header.majorVersion);
        if (!readTagFrames(bytes, layout.header, texts, id3v2, &media)) {
            setReadFailure(result, bytes.readError());
            return;
        }
    }

    RawSummary raw;
    bool haveRaw = false;
    if (settings.wantRaw && !layout.truncated && !bytes.cameUpShort() &&
        (!layout.hasHeader || layout.tagReadable)) {
        if (readRawSummary(source, bound, result, raw, haveRaw) == Pass::Failed) return;
        if (haveRaw && layout.hasTrailer) dropCutSequences(raw, texts);
    }
    if (layout.truncated || bytes.cameUpShort()) result.warnings.emplace_back(kTruncatedWarning);
    if (result.media.chaptersDamaged) result.warnings.emplace_back(kDamagedChaptersWarning);
    // No frame found leaves the audio null; a tag was read all the same.
    if (readAudioProperties(source, audioSearchOf(bytes, layout), settings.wantExactDuration, result) ==
        SniffResult::ReadError) {
        setReadFailure(result, errno);
        return;
    }

    Id3v1Fields fields;
    if (layout.hasTrailer) fields = trailerFieldsOf(layout.trailer, texts);
    TagFrames appended;
    const bool haveAppended =
        layout.trailing.hasAppended && !(layout.hasHeader && layout.trailing.appendedStart == 0);
    if (haveAppended &&
        !readAppendedTag(bytes, layout.trailing, bound, settings.wantPictureData, result, appended)) {
        setReadFailure(result, bytes.readError());
        return;
    }
    ApeValues ape;
    if (layout.trailing.hasApe && !readApeTag(bytes, layout.trailing, static_cast<uint64_t>(size), bound,
                                              settings.wantPictureData, texts, ape, result.media)) {
        setReadFailure(result, bytes.readError());
        return;
    }
    if (ape.damaged || layout.trailing.damaged) result.warnings.emplace_back(kDamagedEndWarning);

    DisplayDecoding decoding(texts);
    decoding.consider(id3v2);
    decoding.consider(appended);
    if (haveRaw) decoding.consider(raw);
    for (const char *text : {fields.title, fields.artist, fields.album, fields.comment, fields.year}) {
        decoding.considerTag(text);
    }
    considerMedia(decoding, result.media);
    for (const ApeItemValues &item : ape.items) {
        for (const char *value : item.values) decoding.considerTag(value);
    }
    decoding.choose(settings.forcedEncoding, id3v2.codePage);
    decoding.show(id3v2);
    decoding.show(appended);
    if (haveRaw) decoding.show(raw);
    fields.title = decoding.tagShown(fields.title);
    fields.artist = decoding.tagShown(fields.artist);
    fields.album = decoding.tagShown(fields.album);
    fields.comment = decoding.tagShown(fields.comment);
    fields.year = decoding.tagShown(fields.year);
    showMedia(decoding, result.media);

    result.status = MP3S_OK;
    result.tagTypes = tagTypesOf(layout);
    result.codePage = id3v2.codePage;
    result.encoding = decoding.encoding().empty() ? nullptr : texts.copy(decoding.encoding());
    MergedTags merged;
    if (!haveAppended && ape.items.empty()) {
        merged = mergeTags(haveId3v2 ? &id3v2 : nullptr, layout.hasTrailer ? &fields : nullptr, texts);
    } else {
        // Key by key: the tag at the start, then the one appended at the end, then APE, then ID3v1.
        std::vector<MergedTags> sources;
        sources.push_back(mergeTags(haveId3v2 ? &id3v2 : nullptr, nullptr, texts));
        if (haveAppended) sources.push_back(mergeTags(&appended, nullptr, texts));
        sources.push_back(apeSource(ape, decoding, texts));
        if (layout.hasTrailer) sources.push_back(mergeTags(nullptr, &fields, texts));
        merged = composeTags(sources);
    }
    result.tags = std::move(merged.tags);
    result.tagSpans = std::move(merged.spans);
    result.tagValues = std::move(merged.values);
    result.binary = std::move(merged.binary);
    for (std::string &warning : merged.warnings) result.warnings.push_back(std::move(warning));
    if (haveRaw) result.raw = std::move(raw);
    result.hasRaw = settings.wantRaw;
}

}  // namespace mp3s_impl
