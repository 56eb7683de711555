/* mp3summary.h -- C interface of libmp3summary: a file's tags as people expect them.
 *
 * One call reads one file (a path, an open descriptor or bytes in memory)
 * in a few large reads, with libmp3reader's own tag model, and returns an
 * opaque result: a status, the common keys (title, artist, album, ...)
 * merged from ID3v2 and ID3v1 with every text in UTF-8, on request the
 * reader's own summary decoded the same way, warnings, and the result as
 * one JSON object. Results are independent: different
 * results may be made on different threads at once. Nothing here throws;
 * running out of memory is a status.
 */
#ifndef MP3SUMMARY_H
#define MP3SUMMARY_H

#include <stddef.h>
#include <stdint.h>

#if defined(MP3SUMMARY_BUILDING)
#define MP3SUMMARY_API __attribute__((visibility("default")))
#else
#define MP3SUMMARY_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define MP3SUMMARY_VERSION_MAJOR 1
#define MP3SUMMARY_VERSION_MINOR 0
#define MP3SUMMARY_VERSION_PATCH 0

/* The per-file memory bound when Mp3sOptions.maxFileMemory is 0. */
#define MP3S_DEFAULT_MAX_FILE_MEMORY ((uint64_t)64 * 1024 * 1024)

typedef enum Mp3sStatus {
    MP3S_OK = 0,        /* "ok" */
    MP3S_NO_TAG = 1,    /* "no_tag": an MP3 without either tag */
    MP3S_NOT_MP3 = 2,   /* "not_mp3" */
    MP3S_IO_ERROR = 3,  /* "io_error": errno in mp3sErrno (ENOMEM when memory ran out) */
    MP3S_TOO_LARGE = 4  /* "too_large": the tag claims more than the per-file bound */
} Mp3sStatus;

/* Mp3sOptions.flags: what a read makes beyond the tags. */
#define MP3S_WANT_RAW 0x1u /* the reader's own summary (mp3sRaw*, the JSON's "raw"): one more
                              read of the file, through libmp3reader's entry points */
#define MP3S_WANT_EXACT_DURATION 0x2u /* the audio's frames all counted (duration_from
                                         "frame_scan"): the whole audio is read, in large
                                         sequential reads */
#define MP3S_WANT_PICTURE_DATA 0x4u /* the pictures' bytes (mp3sPictureData); without it only a
                                       picture's first bytes are read, for its size */

/* The types of the reader's properties (its MP3_VALUE_STRING and MP3_VALUE_INTEGER). */
#define MP3S_VALUE_STRING 1
#define MP3S_VALUE_INTEGER 2

typedef struct Mp3sOptions {
    uint32_t structSize;    /* sizeof(Mp3sOptions); set by mp3sOptionsInit */
    const char *encoding;   /* forced legacy encoding (an iconv name), or NULL to decode as usual */
    uint64_t maxFileMemory; /* per-file memory bound in bytes; 0 means the default, 64 MiB */
    uint32_t flags;         /* MP3S_WANT_* bits; 0 by default. Absent from an older caller's
                               smaller record, which reads as 0. */
} Mp3sOptions;

typedef struct Mp3sResult Mp3sResult; /* opaque; one per file, freed with mp3sFree */

MP3SUMMARY_API void mp3sOptionsInit(Mp3sOptions *options);
/* 1 when iconv can decode from `encoding`, 0 otherwise (NULL and "" included). */
MP3SUMMARY_API int mp3sEncodingKnown(const char *encoding);

/* options may be NULL (defaults). Each returns NULL only when not even the result record
   could be allocated; otherwise a result carrying its status. */
MP3SUMMARY_API Mp3sResult *mp3sReadPath(const char *path, const Mp3sOptions *options);
/* Reads with pread; fd stays open and its offset does not move. */
MP3SUMMARY_API Mp3sResult *mp3sReadFd(int fd, const Mp3sOptions *options);
MP3SUMMARY_API Mp3sResult *mp3sReadMemory(const void *data, size_t size,
                                          const Mp3sOptions *options);
MP3SUMMARY_API void mp3sFree(Mp3sResult *result); /* NULL is fine */
/* A result that carries only a failure (status other than ok and no_tag, its errno, its reason),
   for a caller that reports a file of its own finding (a folder it cannot enter) in the same
   shape. MP3S_OK and MP3S_NO_TAG are not failures and become MP3S_IO_ERROR; a value outside
   Mp3sStatus gives NULL. error may be NULL (an empty reason). NULL also when memory ran out.
   When only the reason could not be kept, the result has the status and errno and "" as its
   reason. */
MP3SUMMARY_API Mp3sResult *mp3sFailure(Mp3sStatus status, int errorNumber, const char *error);

MP3SUMMARY_API Mp3sStatus mp3sStatus(const Mp3sResult *result);
/* 1 when the read succeeded (MP3S_OK or MP3S_NO_TAG: the JSON's "ok"), 0 otherwise and for NULL. */
MP3SUMMARY_API int mp3sResultOk(const Mp3sResult *result);
/* "ok", "no_tag", "not_mp3", "io_error", "too_large"; NULL for another value. */
MP3SUMMARY_API const char *mp3sStatusName(Mp3sStatus status);
MP3SUMMARY_API int mp3sErrno(const Mp3sResult *result);         /* 0 unless io_error */
MP3SUMMARY_API const char *mp3sError(const Mp3sResult *result);    /* reason, NULL for ok/no_tag */
MP3SUMMARY_API const char *mp3sEncoding(const Mp3sResult *result); /* legacy encoding used, or NULL */
MP3SUMMARY_API uint32_t mp3sCodePage(const Mp3sResult *result);

/* Every frame under a key of its own, in a stable order: first the keys of the key table
   (title, subtitle, grouping, artist, ..., the README and mp3summary(1) list them all) in the
   table's order, then the keys that a frame names, in the order of their first frame:
   "comment:DESC" and "lyrics:DESC" for a described COMM or USLT, "TXXX:DESC" and "WXXX:DESC",
   and the identifier of any other text frame ("TXYZ"). A tag's value is its values joined
   with "/". */
MP3SUMMARY_API size_t mp3sTagCount(const Mp3sResult *result);
MP3SUMMARY_API const char *mp3sTagKey(const Mp3sResult *result, size_t index);
MP3SUMMARY_API const char *mp3sTagValue(const Mp3sResult *result, size_t index);
MP3SUMMARY_API const char *mp3sTag(const Mp3sResult *result, const char *key); /* NULL: absent */
/* A tag's values one by one: ID3v2.4 values, values that an ID3v2.3 frame separates with a zero
   byte, the values of several frames with the same key, one genre per reference. A tag has one
   value or more; 0 past the last tag. mp3sTagValueAt gives NULL past the last value. Texts
   are never split at "/": "AC/DC" is one value. */
MP3SUMMARY_API size_t mp3sTagValueCount(const Mp3sResult *result, size_t tagIndex);
MP3SUMMARY_API const char *mp3sTagValueAt(const Mp3sResult *result, size_t tagIndex,
                                          size_t valueIndex);

/* The frames held in binary (PRIV, GEOB, MCDI, SYLT, ETCO, a UFID of another owner than
   MusicBrainz, ...), then the binary APE items but covers, in tag order; pictures and chapters
   are not among them. The identifier ("PRIV", "APE:Key" for an APE item); the owner of a UFID or PRIV and the description of a GEOB, NULL when the frame has
   none; the body's size as its header states it. NULL and 0 past the last frame. */
MP3SUMMARY_API size_t mp3sBinaryFrameCount(const Mp3sResult *result);
MP3SUMMARY_API const char *mp3sBinaryFrameId(const Mp3sResult *result, size_t index);
MP3SUMMARY_API const char *mp3sBinaryFrameOwner(const Mp3sResult *result, size_t index);
MP3SUMMARY_API const char *mp3sBinaryFrameDescription(const Mp3sResult *result, size_t index);
MP3SUMMARY_API uint64_t mp3sBinaryFrameBytes(const Mp3sResult *result, size_t index);

/* The reader's own summary, values decoded to UTF-8; only with MP3S_WANT_RAW. */
MP3SUMMARY_API const char *mp3sRawTitle(const Mp3sResult *result); /* NULL when none */
MP3SUMMARY_API const char *mp3sRawAuthor(const Mp3sResult *result);
MP3SUMMARY_API const char *mp3sRawComments(const Mp3sResult *result);
MP3SUMMARY_API size_t mp3sRawPropertyCount(const Mp3sResult *result);
MP3SUMMARY_API const char *mp3sRawPropertyName(const Mp3sResult *result, size_t index);
/* MP3S_VALUE_STRING, MP3S_VALUE_INTEGER, or another value the reader gave: a property of
   another type has no text (NULL), no number (0), and null as its value in the JSON. */
MP3SUMMARY_API int32_t mp3sRawPropertyType(const Mp3sResult *result, size_t index);
MP3SUMMARY_API const char *mp3sRawPropertyText(const Mp3sResult *result, size_t index);
MP3SUMMARY_API uint64_t mp3sRawPropertyNumber(const Mp3sResult *result, size_t index);
/* 1 when the reader's summary is there (asked for with MP3S_WANT_RAW, and the file was read),
   0 otherwise. */
MP3SUMMARY_API int mp3sHasRaw(const Mp3sResult *result);

/* The audio's properties, from its first MPEG audio frame and the headers an encoder leaves
   in it (Xing, Info, LAME, VBRI), or from every frame with MP3S_WANT_EXACT_DURATION. Each
   accessor answers for a result without audio (no frame found, a failure, NULL) as noted. */
MP3SUMMARY_API int mp3sHasAudio(const Mp3sResult *result); /* 1 when a first frame was found */
MP3SUMMARY_API double mp3sAudioDuration(const Mp3sResult *result); /* seconds; 0 without audio */
/* bit/s: the frames' bit rate, or the average of a VBR file; 0 when not known (a free-format
   stream whose frame length was not measured) and without audio */
MP3SUMMARY_API uint32_t mp3sAudioBitrate(const Mp3sResult *result);
MP3SUMMARY_API uint32_t mp3sAudioSampleRate(const Mp3sResult *result); /* Hz; 0 without audio */
MP3SUMMARY_API uint32_t mp3sAudioChannels(const Mp3sResult *result);   /* 1, 2; 0 without audio */
/* "stereo", "joint_stereo", "dual_channel", "mono"; NULL without audio */
MP3SUMMARY_API const char *mp3sAudioChannelMode(const Mp3sResult *result);
/* "1", "2", "2.5"; NULL without audio */
MP3SUMMARY_API const char *mp3sAudioMpegVersion(const Mp3sResult *result);
MP3SUMMARY_API uint32_t mp3sAudioLayer(const Mp3sResult *result); /* 1, 2, 3; 0 without audio */
MP3SUMMARY_API int mp3sAudioVbr(const Mp3sResult *result);        /* 1 for VBR, else 0 */
/* The frame count the duration comes from (a header's, or the frames counted); -1 when the
   duration is an estimate and without audio */
MP3SUMMARY_API int64_t mp3sAudioFrames(const Mp3sResult *result);
/* The encoder named in the LAME extension, e.g. "LAME3.100"; NULL when none */
MP3SUMMARY_API const char *mp3sAudioEncoder(const Mp3sResult *result);
/* The LAME extension's encoder delay and padding in samples; -1 when none */
MP3SUMMARY_API int32_t mp3sAudioEncoderDelay(const Mp3sResult *result);
MP3SUMMARY_API int32_t mp3sAudioEncoderPadding(const Mp3sResult *result);
/* "xing", "info", "vbri" (the header's frame count), "estimate" (the audio's bytes at the
   frames' bit rate), "frame_scan" (every frame counted); "xing+lame", "info+lame" and
   "frame_scan+lame" with the encoder's delay and padding taken off; NULL without audio */
MP3SUMMARY_API const char *mp3sAudioDurationFrom(const Mp3sResult *result);
/* The file offset of the first frame; 0 without audio */
MP3SUMMARY_API uint64_t mp3sAudioOffset(const Mp3sResult *result);
/* seconds: the frames' own length, the encoder's delay and padding left in (mp3sAudioDuration
   is the music's, without them, where the LAME extension gives them); 0 without audio */
MP3SUMMARY_API double mp3sAudioStreamDuration(const Mp3sResult *result);
/* The encoder's settings as the LAME extension records them: "-V 2", "-b 320", "--abr 160",
   "--preset extreme"; NULL when it tells none */
MP3SUMMARY_API const char *mp3sAudioEncoderSettings(const Mp3sResult *result);
/* The LAME extension's lowpass filter, Hz; 0 when it tells none */
MP3SUMMARY_API uint32_t mp3sAudioLowpass(const Mp3sResult *result);
/* The LAME extension's ReplayGain: the track's gain in dB and its peak (1.0 is full scale);
   NaN where it is not set */
MP3SUMMARY_API double mp3sAudioTrackGain(const Mp3sResult *result);
MP3SUMMARY_API double mp3sAudioTrackPeak(const Mp3sResult *result);

/* The bytes that an ID3v2 header at the start of `fd` claims for its tag, as a read takes its
   four size bytes (synchsafe, a byte of 128 or more taken whole), without the 10-byte header
   or a footer; 0 when the file does not start
   with "ID3" or its first 10 bytes cannot be read. A caller can budget memory by it before
   reading. Reads with pread; fd stays open and its offset does not move. */
MP3SUMMARY_API uint64_t mp3sClaimedTagBytes(int fd);

/* The libmp3reader interface version this library was built with, e.g. "1.0.0". */
MP3SUMMARY_API const char *mp3sReaderInterfaceVersion(void);

/* The name of ID3v1 genre number `number` (0 to 191), or NULL past the list. */
MP3SUMMARY_API const char *mp3sGenreName(uint64_t number);

/* The length of the well-formed UTF-8 sequence at the start of `bytes` (`size` bytes): 1 to 4,
   or 0 when none starts there (a stray byte, an overlong form, a surrogate, a cut sequence). */
MP3SUMMARY_API size_t mp3sUtf8SequenceLength(const char *bytes, size_t size);

/* What the file holds, in file order: "id3v2.2", "id3v2.3", "id3v2.4", "apev1", "apev2",
   "lyrics3v1", "lyrics3v2", "id3v1.0", "id3v1.1". NULL past the end. */
MP3SUMMARY_API size_t mp3sTagTypeCount(const Mp3sResult *result);
MP3SUMMARY_API const char *mp3sTagType(const Mp3sResult *result, size_t index);

/* The attached pictures (APIC, PIC), in tag order. Only a picture's first bytes are read, for
   its width and height, unless MP3S_WANT_PICTURE_DATA asks for its bytes. A picture that the
   file's end cuts short is truncated: its bytes are those in the file. A linked picture (MIME
   type "-->") has its URL and no bytes. */
MP3SUMMARY_API size_t mp3sPictureCount(const Mp3sResult *result);
/* "front_cover", "back_cover", ... (snake case); "other" for a code past 20. */
MP3SUMMARY_API const char *mp3sPictureType(const Mp3sResult *result, size_t index);
MP3SUMMARY_API uint32_t mp3sPictureTypeCode(const Mp3sResult *result, size_t index);
MP3SUMMARY_API const char *mp3sPictureMime(const Mp3sResult *result, size_t index);
MP3SUMMARY_API const char *mp3sPictureDescription(const Mp3sResult *result, size_t index);
MP3SUMMARY_API uint64_t mp3sPictureBytes(const Mp3sResult *result, size_t index);
/* 0 when the image's first bytes did not tell (a format not known, a header cut short). */
MP3SUMMARY_API uint32_t mp3sPictureWidth(const Mp3sResult *result, size_t index);
MP3SUMMARY_API uint32_t mp3sPictureHeight(const Mp3sResult *result, size_t index);
/* "jpg", "png", "gif", "webp", "bmp" from the first bytes, else from the MIME type, else "bin". */
MP3SUMMARY_API const char *mp3sPictureExtension(const Mp3sResult *result, size_t index);
/* The image's bytes (`*size` of them); NULL without MP3S_WANT_PICTURE_DATA. */
MP3SUMMARY_API const void *mp3sPictureData(const Mp3sResult *result, size_t index, size_t *size);
/* A linked picture's URL; NULL for a picture held in the tag. */
MP3SUMMARY_API const char *mp3sPictureUrl(const Mp3sResult *result, size_t index);
/* 1 when the file ends before the picture does, else 0. */
MP3SUMMARY_API int mp3sPictureTruncated(const Mp3sResult *result, size_t index);

/* Podcast chapters (CHAP), in the order of a top-level ordered table of contents (CTOC), else
   by start. Texts are NULL where a chapter has none. */
MP3SUMMARY_API size_t mp3sChapterCount(const Mp3sResult *result);
MP3SUMMARY_API const char *mp3sChapterId(const Mp3sResult *result, size_t index);
MP3SUMMARY_API uint32_t mp3sChapterStartMs(const Mp3sResult *result, size_t index);
MP3SUMMARY_API uint32_t mp3sChapterEndMs(const Mp3sResult *result, size_t index);
MP3SUMMARY_API const char *mp3sChapterTitle(const Mp3sResult *result, size_t index);
MP3SUMMARY_API const char *mp3sChapterSubtitle(const Mp3sResult *result, size_t index);
MP3SUMMARY_API const char *mp3sChapterUrl(const Mp3sResult *result, size_t index);

/* Warnings for people, e.g. "the ID3v2 tag is truncated". */
MP3SUMMARY_API size_t mp3sWarningCount(const Mp3sResult *result);
MP3SUMMARY_API const char *mp3sWarning(const Mp3sResult *result, size_t index);

/* The JSON object of one result on one line, without a newline; the same object that
   `mp3summary --json` prints. fileName (fileNameLength bytes) may be NULL: "file" is null then.
   The text belongs to the result until mp3sFree; a later call may replace it.
   NULL when memory ran out. */
MP3SUMMARY_API const char *mp3sJson(Mp3sResult *result, const char *fileName,
                                    size_t fileNameLength);

/* The JSON object of one result with only the members that `fields` (`fieldCount` names) name,
   in the object's own order and shape: "file" (with "fileBytes" when the name is not UTF-8),
   "fileBytes", "ok", "status", "error", "tags", "values", "binary", "codePage", "encoding",
   "audio", "tagTypes", "pictures", "chapters", "raw", "warnings" as wholes; "audio.NAME" for one
   member of "audio" (which stays null without audio); "values.KEY" for one key of "values";
   and any other name, or "tags.KEY", for one key of "tags". A key the file does not have, or a
   name of nothing, is left out, as the whole object leaves out an absent key:
   {"file":"a.mp3","status":"ok","tags":{"title":"T"}}. fields NULL (and fieldCount 0): the whole
   object, as mp3sJson. The text belongs to the result as mp3sJson's does. NULL when memory ran
   out. */
MP3SUMMARY_API const char *mp3sJsonFields(Mp3sResult *result, const char *fileName,
                                          size_t fileNameLength, const char *const *fields,
                                          size_t fieldCount);

/* One field of the result's JSON object by the names mp3sJsonFields takes, as one text: a
   string as it is (UTF-8; "file" with U+FFFD for a byte that is not UTF-8, "fileBytes" its hex),
   a number as the JSON writes it ("0.521"), "true" or "false", a list of strings ("tagTypes",
   "warnings") and a key's several values joined with "/", an object or a list of objects
   ("audio", "pictures", ...) as its JSON text. NULL for a field the file does not have (an
   absent key, "error" of a file that was read, "audio.bitrate" of a free-format stream, the
   audio's members without audio), a JSON null and a name of nothing. The text belongs to the
   result until mp3sFree or the next mp3sFieldText on it. NULL too when memory ran out making
   a text (a tag's value is handed out as the result holds it and needs none): a caller that
   must tell the two apart asks mp3sFieldTextChecked. */
MP3SUMMARY_API const char *mp3sFieldText(Mp3sResult *result, const char *name,
                                         const char *fileName, size_t fileNameLength);
/* mp3sFieldText that tells an absent field from a failure: `*errorNumber` (when not NULL) gets
   0 when the text, or NULL for an absent field, is the answer; ENOMEM when memory ran out
   making the text; EINVAL for a NULL result or name. NULL in both failures. */
MP3SUMMARY_API const char *mp3sFieldTextChecked(Mp3sResult *result, const char *name,
                                                const char *fileName, size_t fileNameLength,
                                                int *errorNumber);

/* The names that mp3sFieldText and mp3sJsonFields know, one by one from index 0: the members
   ("file", "status", ...), "audio.NAME" for each member of "audio", each common key once in the
   key table's order, then "TXXX:", "WXXX:", "comment:" and "lyrics:", which stand for those
   prefixes followed by any description. "tags.KEY" and "values.KEY" take any of the keys, and
   a text frame's identifier ("TXYZ") is a key too. NULL past the last name, and when memory
   ran out making the list. The texts live as long as the library. */
MP3SUMMARY_API const char *mp3sFieldName(size_t index);

/* The JSON objects of `count` files, read one after another on the calling thread with the same
   options, each named by its path, joined with "," (no brackets, no newlines): "[" + text + "]"
   is a JSON array. A file whose result could not be made (memory) stands as null. `*length`
   (when not NULL) gets the text's length. Freed with mp3sFreeText; NULL when memory ran out. */
MP3SUMMARY_API char *mp3sJsonOfPaths(const char *const *paths, size_t count,
                                     const Mp3sOptions *options, size_t *length);
MP3SUMMARY_API void mp3sFreeText(char *text); /* NULL is fine */

#ifdef __cplusplus
}
#endif

#endif /* MP3SUMMARY_H */
