// file_reading.cpp -- the file read twice through the reader (ID3v2 alone, then ID3v1 alone),
// once more for the reader's own view when both tags are there, all in one arena.
#include "file_reading.hpp"

#include <cerrno>
#include <cstring>

#include "arena_host.hpp"
#include "mp3_sniff.hpp"
#include "summary_reading.hpp"
#include "tag_merge.hpp"
#include "text_decoding.hpp"

namespace mp3s {

namespace {

constexpr int64_t kHeaderSize = 10;
constexpr int64_t kTrailerSize = 128;
constexpr size_t kFieldSize = 30;
constexpr size_t kShortCommentSize = 28;  // ID3v1.1: the track takes the comment's last two bytes
// Follows from the ID3v1 layout: 3 bytes of "TAG", then title, artist and album at 30 bytes each,
// so 3 + 90 = 93. The year ends at 97, where the 30-byte comment begins.
constexpr size_t kYearOffset = 93;
constexpr size_t kYearSize = 4;
// Index 28 of the comment (97 + 28). A zero here followed by a nonzero byte marks a track number.
constexpr size_t kTrackMarkOffset = 125;
constexpr size_t kTrackOffset = 126;
constexpr size_t kGenreOffset = 127;
// The reader's blocks for a tag of many tiny frames outweigh the tag several times over (about
// six times for one-byte frames); the arena refuses past this multiple of the per-file bound,
// plus room for its first chunks.
constexpr uint64_t kArenaPerBound = 8;
// Added after the multiplication, so even a bound of 0 leaves the arena 1 MiB to work with.
constexpr uint64_t kArenaFloor = 1024 * 1024;

const char *const kTruncatedWarning = "the ID3v2 tag is truncated";

// Failed means setFailure has already filled the result, so the caller only has to return.
enum class Pass { Done, Failed };

// Runs one read and turns a failure of the file or of memory into the result's status.
Pass runPass(const ByteSource &source, const ViewShape &shape, ArenaHost &arena, Mp3sResult &result,
             NameCache &names, RawSummary &summary, bool &copied, bool &cameUpShort) {
    ViewStream view(source, shape);
    const ReadOutcome outcome = readThroughReader(arena, view.stream(), result.texts, names, summary);
    // Both flags are taken before the reset, so the checks below do not depend on what the reset
    // does to them. The summary and the name cache outlive the reset too, so their texts must
    // belong to result.texts and not to the arena.
    const bool refused = arena.refusedForLimit();
    const bool ranOut = arena.ranOut();
    arena.reset();
    // Checked ahead of the outcome: a failed read can also look like a missing summary, and the
    // file error is the one to report.
    if (view.readError() != 0) {
        setFailure(result, MP3S_IO_ERROR, view.readError(), std::strerror(view.readError()));
        return Pass::Failed;
    }
    // A refused block leaves the summary short even when the reader still copied one.
    if (outcome == ReadOutcome::OutOfMemory || refused || ranOut) {
        // Only a refusal at the limit counts as too large. If memory really ran out as well, or
        // neither flag explains the outcome, ENOMEM is reported.
        if (refused && !ranOut) {
            setFailure(result, MP3S_TOO_LARGE, 0,
                       "reading the tag needs more memory than the per-file bound allows");
        } else {
            setFailure(result, MP3S_IO_ERROR, ENOMEM, std::strerror(ENOMEM));
        }
        return Pass::Failed;
    }
    // A reader that copied nothing is still Done; the caller learns of it through this flag. The
    // next flag only accumulates and is never cleared here.
    copied = outcome == ReadOutcome::Copied;
    cameUpShort = cameUpShort || view.cameUpShort();
    return Pass::Done;
}

// A field ends at its first zero or at its full size: the year "1999" fills all 4 bytes and has no
// terminator, so it is copied out before being handled as a C string.
const char *trailerText(const unsigned char *trailer, size_t offset, size_t size, TextPool &texts) {
    size_t length = 0;
    while (length < size && trailer[offset + length] != 0) ++length;
    return id3v1Text(texts.copy(std::string_view(reinterpret_cast<const char *>(trailer + offset), length)),
                     size, texts);
}

}  // namespace

void setFailure(Mp3sResult &result, Mp3sStatus status, int errorNumber, std::string error) {
    result.status = status;
    result.errorNumber = errorNumber;
    result.error = std::move(error);
    result.tags.clear();
    result.hasRaw = false;
    result.raw = RawSummary{};
    result.encoding = nullptr;
    result.codePage = 0;
}

// Looks for a tag at both ends of the file, reads each one in a separate pass, picks one encoding
// for all the texts and merges last. Any failure on the way returns at once with the status set.
void readFile(const ByteSource &source, const ReadSettings &settings, Mp3sResult &result) {
    const int64_t size = source.size;
    if (size <= 0) {
        setFailure(result, MP3S_NOT_MP3, 0, "not an MP3 file");
        return;
    }
    unsigned char header[kHeaderSize] = {};
    // Fewer than 10 bytes is no error; the file merely counts as having no ID3v2 header.
    int64_t got = source.readAt(0, header, sizeof header);
    if (got < 0) {
        // Saved first, because building the message may change errno.
        const int error = errno;
        setFailure(result, MP3S_IO_ERROR, error, std::strerror(error));
        return;
    }
    const bool hasHeader = got == kHeaderSize && std::memcmp(header, "ID3", 3) == 0;
    unsigned char trailer[kTrailerSize] = {};
    bool hasTrailer = false;
    // Without this check a shorter file would give a negative offset.
    if (size >= kTrailerSize) {
        got = source.readAt(size - kTrailerSize, trailer, sizeof trailer);
        if (got < 0) {
            const int error = errno;
            setFailure(result, MP3S_IO_ERROR, error, std::strerror(error));
            return;
        }
        hasTrailer = got == kTrailerSize && std::memcmp(trailer, "TAG", 3) == 0;
    }

    if (!hasHeader && !hasTrailer) {
        const SniffResult sniff = findMpegAudio(source);
        if (sniff == SniffResult::ReadError) {
            const int error = errno;
            setFailure(result, MP3S_IO_ERROR, error, std::strerror(error));
        } else if (sniff == SniffResult::NotMp3) {
            setFailure(result, MP3S_NOT_MP3, 0, "not an MP3 file");
        } else {
            result.status = MP3S_NO_TAG;
            // Set although raw stays empty: an untagged MP3 has a raw view with nothing in it.
            result.hasRaw = true;
        }
        return;
    }

    // A bound of 10 MiB gives an arena limit of 81 MiB. The comparison divides instead of
    // multiplying, so a huge bound becomes UINT64_MAX rather than wrapping to a small limit.
    const uint64_t bound = settings.maxFileMemory;
    const uint64_t arenaLimit =
        bound > (UINT64_MAX - kArenaFloor) / kArenaPerBound ? UINT64_MAX : bound * kArenaPerBound + kArenaFloor;
    ArenaHost arena(arenaLimit);
    NameCache names;
    // The trailer is not part of the ID3v2 tag. In a 1000-byte file with a trailer this is 872, so
    // a tag ending at 910 counts as truncated.
    const int64_t visibleEnd = hasTrailer ? size - kTrailerSize : size;
    bool truncated = false;
    bool cameUpShort = false;

    RawSummary id3v2;
    bool haveId3v2 = false;
    int64_t tagEnd = 0;
    bool tagReadable = true;
    if (hasHeader) {
        // Each size byte carries 7 bits and the 10 header bytes are not counted: 0, 0, 2, 1 means
        // 2 * 128 + 1 = 257, so the tag ends at 267.
        const int64_t tagSize = mp3SynchsafeInt(header[6], header[7], header[8], header[9]);
        tagEnd = kHeaderSize + tagSize;
        truncated = tagEnd > visibleEnd;
        tagReadable = static_cast<uint64_t>(tagEnd) <= bound;
        // Too large is an error only when the file really holds the tag. An oversized claim in a
        // short file goes on to the truncation warning, and the ID3v1 trailer can still be used.
        if (!tagReadable && !truncated) {
            setFailure(result, MP3S_TOO_LARGE, 0,
                       "the ID3v2 tag claims " + std::to_string(tagEnd) +
                           " bytes, more than the per-file bound of " + std::to_string(bound));
            return;
        }
        // A claim beyond both the file and the bound: nothing of the tag is read.
        if (tagReadable && tagSize > 0) {
            // The stream ends 128 zero bytes after the tag, so the reader finds no trailer in it.
            const ViewShape shape{0, std::min(tagEnd, visibleEnd), tagEnd + kTrailerSize};
            if (runPass(source, shape, arena, result, names, id3v2, haveId3v2, cameUpShort) ==
                Pass::Failed) {
                return;
            }
        }
    }

    RawSummary id3v1Read;
    bool haveId3v1 = false;
    if (hasTrailer) {
        const ViewShape shape{size - kTrailerSize, kTrailerSize, kTrailerSize};
        // A short trailer read must not raise the warning about the ID3v2 tag, so its flag is
        // dropped.
        bool unused = false;
        if (runPass(source, shape, arena, result, names, id3v1Read, haveId3v1, unused) == Pass::Failed) {
            return;
        }
    }

    // The reader's own view of the whole file. With one tag, the read above that saw it is
    // that view already; a truncated tag leaves the reader nothing to give.
    enum class RawFrom { OwnRead, Id3v2Read, Id3v1Read, Nothing };
    RawSummary plain;
    RawFrom rawFrom = RawFrom::Nothing;
    // With both tags, neither single read equals what the reader makes of the whole file, hence a
    // third pass.
    if (hasHeader && hasTrailer) {
        if (tagReadable) {
            bool copied = false;
            bool unused = false;
            if (runPass(source, ViewShape{0, size, size}, arena, result, names, plain, copied,
                        unused) == Pass::Failed) {
                return;
            }
            rawFrom = RawFrom::OwnRead;
        }
    } else if (!truncated && !cameUpShort) {
        // At most one tag exists in this branch, so at most one of the two flags can be true.
        rawFrom = haveId3v2 ? RawFrom::Id3v2Read : haveId3v1 ? RawFrom::Id3v1Read : RawFrom::Nothing;
    }
    if (truncated || cameUpShort) result.warnings.emplace_back(kTruncatedWarning);

    TextPool &texts = result.texts;
    Id3v1Fields fields;
    if (hasTrailer) {
        // Bytes 0, 7 mean track 7 and a 28-byte comment; 0, 0 means no track and the full 30.
        const bool hasTrack = trailer[kTrackMarkOffset] == 0 && trailer[kTrackOffset] != 0;
        if (haveId3v1) {
            fields.title = id3v1Text(id3v1Read.title, kFieldSize, texts);
            fields.artist = id3v1Text(id3v1Read.author, kFieldSize, texts);
            fields.comment = id3v1Text(id3v1Read.comments, hasTrack ? kShortCommentSize : kFieldSize, texts);
            for (const RawProperty &property : id3v1Read.properties) {
                if (property.name != nullptr && std::strcmp(property.name, "Album") == 0) {
                    fields.album = id3v1Text(property.text, kFieldSize, texts);
                }
            }
        }
        // Year, track and genre come straight from the trailer bytes, so they are filled even when
        // the reader copied no summary.
        fields.year = trailerText(trailer, kYearOffset, kYearSize, texts);
        fields.track = hasTrack ? trailer[kTrackOffset] : 0;
        fields.genre = trailer[kGenreOffset];
    }

    // The order matters: every text that will be output is considered first, then one encoding is
    // chosen, and only then are texts converted.
    TextDecoding decoding(texts);
    decoding.consider(id3v2);
    if (rawFrom == RawFrom::OwnRead) decoding.consider(plain);
    if (rawFrom == RawFrom::Id3v1Read) decoding.consider(id3v1Read);
    for (const char *text : {fields.title, fields.artist, fields.album, fields.comment, fields.year}) {
        decoding.consider(text);
    }
    decoding.choose(settings.forcedEncoding, id3v2.codePage);
    decoding.show(id3v2);
    if (rawFrom == RawFrom::OwnRead) decoding.show(plain);
    if (rawFrom == RawFrom::Id3v1Read) decoding.show(id3v1Read);
    fields.title = decoding.shown(fields.title);
    fields.artist = decoding.shown(fields.artist);
    fields.album = decoding.shown(fields.album);
    fields.comment = decoding.shown(fields.comment);
    fields.year = decoding.shown(fields.year);

    result.status = MP3S_OK;
    result.codePage = id3v2.codePage;
    result.encoding = decoding.encoding().empty() ? nullptr : texts.copy(decoding.encoding());
    // Must run before the moves below, which empty id3v2. The trailer's presence, not a copied
    // summary, decides whether the ID3v1 fields take part.
    result.tags = mergeTags(haveId3v2 ? &id3v2 : nullptr, hasTrailer ? &fields : nullptr, texts);
    switch (rawFrom) {
        case RawFrom::OwnRead: result.raw = std::move(plain); break;
        case RawFrom::Id3v2Read: result.raw = std::move(id3v2); break;
        case RawFrom::Id3v1Read: result.raw = std::move(id3v1Read); break;
        case RawFrom::Nothing: break;
    }
    result.hasRaw = true;
}

}  // namespace mp3s
