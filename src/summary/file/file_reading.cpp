// file_reading.cpp -- one file in a few large reads: the head with the ID3v2 tag, the tail with
// the trailer, the frames walked once; the reader's own view only when asked for.
#include "file_reading.hpp"

#include <cerrno>
#include <cstring>

#include "tags/tags.hpp"
#include "arena_host.hpp"
#include "audio/audio.hpp"
#include "text/text.hpp"
#include "bytes/bytes.hpp"
#include "file_layout.hpp"
#include "id3/id3v1_layout.hpp"
#include "id3/tag_header.hpp"
#include "raw_view.hpp"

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

// Without a tag at the start the audio is looked for in the head's whole 16 KiB: read before
// the tail, which a small file's head then holds. False on a read error.
bool extendHeadForAudio(FileBytes &bytes) {
    mp3::TagHeader header;
    const bool tagAtStart = mp3::readTagHeader(mp3::ByteView(bytes.head(), bytes.headSize()), header) &&
                            header.tagSize > 0;
    return tagAtStart || bytes.extendHead();
}

// True when the audio is looked for in the head, not in a region after the tag.
bool audioInHead(FileBytes &bytes, const FileLayout &layout) {
    const uint64_t start = layout.hasHeader ? static_cast<uint64_t>(layout.tagEnd) : 0;
    return !(bytes.region() != nullptr && start < bytes.regionSize());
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
        picture.url = decoding.tagShown(picture.url);
    }
    for (ChapterInfo &chapter : media.chapters) {
        chapter.id = decoding.tagShown(chapter.id);
        chapter.title = decoding.tagShown(chapter.title);
        chapter.subtitle = decoding.tagShown(chapter.subtitle);
        chapter.url = decoding.tagShown(chapter.url);
    }
}

// An ID3v2.4 tag found by its footer at the end, read whole (within the bound) and walked with
// the same model as a tag at the start. False on a read error.
bool readAppendedTag(FileBytes &bytes, const TrailingTags &trailing, uint64_t bound, bool wantPictureData,
                     TextPool &texts, TagMedia &mediaFound, std::vector<std::string> &warnings,
                     TagFrames &appended) {
    const uint64_t tagSize = trailing.appended.tagSize;
    if (tagSize + 2 * mp3::kTagHeaderSize > bound) {
        warnings.emplace_back("the appended ID3v2 tag claims more than the per-file bound");
        return true;
    }
    std::vector<unsigned char> tag;
    if (!bytes.readRange(trailing.appendedStart + mp3::kTagHeaderSize, static_cast<size_t>(tagSize), tag)) {
        return false;
    }
    MediaGathering media(mediaFound, texts, wantPictureData, trailing.appended.majorVersion);
    readHeldTagFrames(tag.data(), trailing.appended, texts, appended, &media);
    return true;
}

// An APE tag's keys as a source of the merge, their values shown in UTF-8.
MergedTags apeSource(ApeValues &ape, DisplayDecoding &decoding, TextPool &texts) {
    MergedTags source;
    std::string joined;
    for (ApeItemValues &item : ape.items) {
        source.spans.emplace_back(static_cast<uint32_t>(source.values.size()),
                                  static_cast<uint32_t>(item.values.size()));
        for (const char *&value : item.values) {
            value = decoding.tagShown(value);
            source.values.push_back(value);
        }
        joined.clear();
        if (item.values.size() > 1) joinValues(item.values, joined);
        source.tags.emplace_back(item.key, item.values.size() == 1 ? item.values[0] : texts.copy(joined));
    }
    source.binary = std::move(ape.binary);
    return source;
}

// How a read ends when it does not succeed; the result takes it over as it stands.
struct Failure {
    Mp3sStatus status = MP3S_OK;
    int errorNumber = 0;
    std::string error;
};

Failure readFailure(int errorNumber) { return {MP3S_IO_ERROR, errorNumber, std::strerror(errorNumber)}; }

Failure notMp3() { return {MP3S_NOT_MP3, 0, "not an MP3 file"}; }

// The reader's own summary of the whole file, through its entry points, in an arena of its own.
// False with `failure` set when the read failed or the arena was refused.
bool readRawSummary(const ByteSource &source, uint64_t bound, TextPool &texts, RawSummary &raw, bool &copied,
                    Failure &failure) {
    const uint64_t arenaLimit = bound > (UINT64_MAX - kArenaFloor) / kArenaPerBound
                                    ? UINT64_MAX
                                    : bound * kArenaPerBound + kArenaFloor;
    ArenaHost arena(arenaLimit);
    NameCache names;
    ViewStream view(source, ViewShape{0, source.size, source.size});
    const ReadOutcome outcome = readRawView(arena, view.stream(), texts, names, raw);
    if (view.readError() != 0) {
        failure = readFailure(view.readError());
        return false;
    }
    // A refused block leaves the summary short even when the reader still copied one.
    if (outcome == ReadOutcome::OutOfMemory || arena.refusedForLimit() || arena.ranOut()) {
        failure = arena.refusedForLimit() && !arena.ranOut()
                      ? Failure{MP3S_TOO_LARGE, 0, "reading the tag needs more memory than the per-file bound allows"}
                      : readFailure(ENOMEM);
        return false;
    }
    copied = outcome == ReadOutcome::Copied;
    return true;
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

// One file's read, stage by stage. Each stage reads one thing into the read's own state and
// says whether the read goes on; the result is written once, by `finish` or `fail`. Texts and
// pictures go straight to the result's pool and media, which own them.
class FileRead {
public:
    FileRead(const ByteSource &source, const ReadSettings &settings, Mp3sResult &result)
        : source_(source), settings_(settings), texts_(result.texts), media_(result.media), bytes_(source) {}

    bool locateTags();
    // Neither tag at the start nor any at the end: MPEG audio without tags, or no MP3 at all.
    bool untagged() const;
    bool readId3v2();
    bool readFollowing();
    bool readRaw();
    bool measureAudio();
    bool measureUntaggedAudio();
    bool readId3v1();  // never fails: the trailer is in the tail
    bool readAppended();
    bool readApe();
    void chooseDecoding();
    void merge();
    void finish(Mp3sResult &result);
    void finishUntagged(Mp3sResult &result);
    void fail(Mp3sResult &result);

private:
    const ByteSource &source_;
    const ReadSettings &settings_;
    TextPool &texts_;
    TagMedia &media_;
    FileBytes bytes_;
    FileLayout layout_;
    Failure failure_;
    std::vector<std::string> warnings_;
    TagFrames id3v2_;
    FollowingTag following_;
    bool haveId3v2_ = false;
    RawSummary raw_;
    bool haveRaw_ = false;
    bool hasAudio_ = false;
    AudioProperties audio_;
    Id3v1Fields id3v1_;
    TagFrames appended_;
    bool haveAppended_ = false;
    ApeValues ape_;
    DisplayDecoding decoding_{texts_};
    MergedTags merged_;
};

bool FileRead::locateTags() {
    const int64_t size = source_.size;
    if (size <= 0) {
        failure_ = notMp3();
        return false;
    }
    if (!bytes_.readHead() || !extendHeadForAudio(bytes_) || !bytes_.readTail()) {
        failure_ = readFailure(bytes_.readError());
        return false;
    }
    const uint64_t bound = settings_.maxFileMemory;
    if (!readLayout(bytes_, size, bound, layout_)) {
        failure_ = readFailure(bytes_.readError());
        return false;
    }
    if (!untagged() && layout_.hasHeader && !layout_.tagReadable && !layout_.truncated) {
        failure_ = {MP3S_TOO_LARGE, 0,
                    "the ID3v2 tag claims " + std::to_string(layout_.tagEnd) +
                        " bytes, more than the per-file bound of " + std::to_string(bound)};
        return false;
    }
    return true;
}

bool FileRead::untagged() const {
    // A tag at the end alone (APE, an appended ID3v2.4 tag) makes a tagged file too.
    const bool tagAtTheEnd = layout_.trailing.hasApe || layout_.trailing.hasAppended;
    return !layout_.hasHeader && !layout_.hasTrailer && !tagAtTheEnd;
}

bool FileRead::readId3v2() {
    // A claim beyond both the file and the bound: nothing of the tag is read.
    haveId3v2_ = layout_.hasHeader && layout_.tagReadable && layout_.header.tagSize > 0;
    if (!haveId3v2_) return true;
    const uint64_t size = static_cast<uint64_t>(layout_.size);
    const uint64_t visibleEnd = layout_.hasTrailer ? size - mp3::kTrailerSize : size;
    const uint64_t tagEnd = static_cast<uint64_t>(layout_.tagEnd);
    const uint64_t regionEnd = layout_.truncated ? tagEnd : std::min<uint64_t>(tagEnd + kAudioStartBytes, size);
    bytes_.holdRegion(regionEnd, layout_.truncated ? visibleEnd : regionEnd);
    MediaGathering media(media_, texts_, settings_.wantPictureData, layout_.header.majorVersion);
    if (layout_.truncated) media.presentUntil(static_cast<size_t>(visibleEnd - mp3::kTagHeaderSize));
    if (readTagFrames(bytes_, layout_.header, texts_, id3v2_, &media)) return true;
    failure_ = readFailure(bytes_.readError());
    return false;
}

bool FileRead::readFollowing() {
    if (!haveId3v2_ || layout_.truncated) return true;
    const bool footer = layout_.header.majorVersion == 4 && (layout_.header.flags & mp3::kTagHasFooter) != 0;
    const uint64_t offset = static_cast<uint64_t>(layout_.tagEnd) + (footer ? mp3::kTagHeaderSize : 0);
    if (!readFollowingTag(bytes_, offset, layout_.trailing.audioEnd, settings_.maxFileMemory,
                          settings_.wantPictureData, texts_, media_, warnings_, following_)) {
        failure_ = readFailure(bytes_.readError());
        return false;
    }
    layout_.hasFollowing = following_.found;
    layout_.following = following_.header;
    // The audio starts after both.
    if (following_.found) layout_.tagEnd = static_cast<int64_t>(following_.end);
    return true;
}

bool FileRead::readRaw() {
    if (settings_.wantRaw && !layout_.truncated && !bytes_.cameUpShort() &&
        (!layout_.hasHeader || layout_.tagReadable)) {
        if (!readRawSummary(source_, settings_.maxFileMemory, texts_, raw_, haveRaw_, failure_)) return false;
        if (haveRaw_ && layout_.hasTrailer) dropCutSequences(raw_, texts_);
    }
    if (layout_.truncated || bytes_.cameUpShort()) warnings_.emplace_back(kTruncatedWarning);
    if (media_.chaptersDamaged) warnings_.emplace_back(kDamagedChaptersWarning);
    for (const PictureInfo &picture : media_.pictures) {
        if (picture.truncated) warnings_.push_back(truncatedPictureWarning(picture));
    }
    return true;
}

bool FileRead::measureAudio() {
    // A tag that holds no region (truncated, or empty) leaves the audio to the head too.
    if (audioInHead(bytes_, layout_) && !bytes_.extendHead()) {
        failure_ = readFailure(bytes_.readError());
        return false;
    }
    // No frame found leaves the audio null; a tag was read all the same.
    const SniffResult sniff = readAudioProperties(source_, audioSearchOf(bytes_, layout_),
                                                  settings_.wantExactDuration, audio_, warnings_);
    hasAudio_ = sniff == SniffResult::Mp3;
    if (sniff != SniffResult::ReadError) return true;
    failure_ = readFailure(errno);
    return false;
}

bool FileRead::measureUntaggedAudio() {
    if (!measureAudio()) return false;
    if (hasAudio_) return true;
    failure_ = notMp3();
    return false;
}

bool FileRead::readId3v1() {
    if (layout_.hasTrailer) id3v1_ = trailerFieldsOf(layout_.trailer, texts_);
    return true;
}

bool FileRead::readAppended() {
    haveAppended_ = layout_.trailing.hasAppended && !(layout_.hasHeader && layout_.trailing.appendedStart == 0);
    if (!haveAppended_ ||
        readAppendedTag(bytes_, layout_.trailing, settings_.maxFileMemory, settings_.wantPictureData, texts_,
                        media_, warnings_, appended_)) {
        return true;
    }
    failure_ = readFailure(bytes_.readError());
    return false;
}

bool FileRead::readApe() {
    if (layout_.trailing.hasApe &&
        !readApeTag(bytes_, layout_.trailing, static_cast<uint64_t>(layout_.size), settings_.maxFileMemory,
                    settings_.wantPictureData, texts_, ape_, media_)) {
        failure_ = readFailure(bytes_.readError());
        return false;
    }
    if (ape_.damaged || layout_.trailing.damaged) warnings_.emplace_back(kDamagedEndWarning);
    return true;
}

void FileRead::chooseDecoding() {
    decoding_.consider(id3v2_);
    decoding_.consider(following_.frames);
    decoding_.consider(appended_);
    if (haveRaw_) decoding_.consider(raw_);
    for (const char *text : {id3v1_.title, id3v1_.artist, id3v1_.album, id3v1_.comment, id3v1_.year}) {
        decoding_.considerTag(text);
    }
    considerMedia(decoding_, media_);
    for (const ApeItemValues &item : ape_.items) {
        for (const char *value : item.values) decoding_.considerTag(value);
    }
    decoding_.choose(settings_.forcedEncoding, id3v2_.codePage);
    if (const char *overridden = decoding_.overrideWarning(settings_.forcedEncoding)) {
        warnings_.emplace_back(overridden);
    }
    decoding_.show(id3v2_);
    decoding_.show(following_.frames);
    decoding_.show(appended_);
    if (haveRaw_) decoding_.show(raw_);
    for (const char **text : {&id3v1_.title, &id3v1_.artist, &id3v1_.album, &id3v1_.comment, &id3v1_.year}) {
        *text = decoding_.tagShown(*text);
    }
    showMedia(decoding_, media_);
}

void FileRead::merge() {
    if (!following_.found && !haveAppended_ && ape_.items.empty() && ape_.binary.empty()) {
        merged_ = mergeTags(haveId3v2_ ? &id3v2_ : nullptr, layout_.hasTrailer ? &id3v1_ : nullptr, texts_);
        return;
    }
    // Key by key: the tag at the start, one right after it, the one appended at the end, APE, ID3v1.
    std::vector<MergedTags> sources;
    sources.push_back(mergeTags(haveId3v2_ ? &id3v2_ : nullptr, nullptr, texts_));
    if (following_.found) sources.push_back(mergeTags(&following_.frames, nullptr, texts_));
    if (haveAppended_) sources.push_back(mergeTags(&appended_, nullptr, texts_));
    sources.push_back(apeSource(ape_, decoding_, texts_));
    if (layout_.hasTrailer) sources.push_back(mergeTags(nullptr, &id3v1_, texts_));
    merged_ = composeTags(sources);
}

void FileRead::finish(Mp3sResult &result) {
    result.status = MP3S_OK;
    result.tagTypes = tagTypesOf(layout_);
    result.codePage = id3v2_.codePage;
    result.encoding = decoding_.encoding().empty() ? nullptr : texts_.copy(decoding_.encoding());
    result.tags = std::move(merged_.tags);
    result.tagSpans = std::move(merged_.spans);
    result.tagValues = std::move(merged_.values);
    result.binary = std::move(merged_.binary);
    for (std::string &warning : warnings_) result.warnings.push_back(std::move(warning));
    for (std::string &warning : merged_.warnings) result.warnings.push_back(std::move(warning));
    result.hasAudio = hasAudio_;
    result.audio = std::move(audio_);
    if (haveRaw_) result.raw = std::move(raw_);
    result.hasRaw = settings_.wantRaw;
}

void FileRead::finishUntagged(Mp3sResult &result) {
    result.status = MP3S_NO_TAG;
    if (layout_.trailing.damaged) warnings_.emplace_back(kDamagedEndWarning);
    for (std::string &warning : warnings_) result.warnings.push_back(std::move(warning));
    result.hasAudio = true;
    result.audio = std::move(audio_);
    result.hasRaw = settings_.wantRaw;
}

void FileRead::fail(Mp3sResult &result) {
    for (std::string &warning : warnings_) result.warnings.push_back(std::move(warning));
    setFailure(result, failure_.status, failure_.errorNumber, std::move(failure_.error));
}

}  // namespace

void setFailure(Mp3sResult &result, Mp3sStatus status, int errorNumber, std::string error) {
    result.status = status;
    result.errorNumber = errorNumber;
    result.error = std::move(error);
    emptyReadParts(result);
}

// Locate the tags; read each (ID3v2, a second one right after it, the reader's own view, the
// audio after them, ID3v1, the appended tag, APE); choose the decoding; merge; finish.
void summarizeFile(const ByteSource &source, const ReadSettings &settings, Mp3sResult &result) {
    FileRead read(source, settings, result);
    if (!read.locateTags()) return read.fail(result);
    if (read.untagged()) {
        return read.measureUntaggedAudio() ? read.finishUntagged(result) : read.fail(result);
    }
    const bool readAll = read.readId3v2() && read.readFollowing() && read.readRaw() && read.measureAudio() && read.readId3v1() &&
                         read.readAppended() && read.readApe();
    if (!readAll) return read.fail(result);
    read.chooseDecoding();
    read.merge();
    read.finish(result);
}

}  // namespace mp3s_impl
