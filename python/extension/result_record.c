/* result_record.c -- a result's dict written as a record, from the library's accessors. */
#include "result_record.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

static int grow(Record *record, size_t more) {
    if (record->failed) return 0;
    if (record->size + more <= record->capacity) return 1;
    size_t capacity = record->capacity == 0 ? 2048 : record->capacity * 2;
    while (capacity < record->size + more) capacity *= 2;
    unsigned char *bytes = realloc(record->bytes, capacity);
    if (bytes == NULL) {
        record->failed = 1;
        return 0;
    }
    record->bytes = bytes;
    record->capacity = capacity;
    return 1;
}

void recordPut(Record *record, const void *bytes, size_t size) {
    if (!grow(record, size)) return;
    memcpy(record->bytes + record->size, bytes, size);
    record->size += size;
}

void recordOp(Record *record, unsigned char code) { recordPut(record, &code, 1); }

/* The dicts being written by this thread (a result nests them three deep at most): where
   each one's count goes, and its entries so far. A dict's count of entries is written when
   it ends, where its start left room for it. */
#define OPEN_DICTS 8
static _Thread_local struct {
    int depth;
    size_t countAt[OPEN_DICTS];
    uint32_t entries[OPEN_DICTS];
} openDicts;

static void dictBegin(Record *record) {
    recordOp(record, OP_DICT);
    openDicts.countAt[openDicts.depth] = record->size;
    openDicts.entries[openDicts.depth] = 0;
    ++openDicts.depth;
    const uint32_t room = 0;
    recordPut(record, &room, sizeof room);
}

static void dictEnd(Record *record) {
    recordOp(record, OP_DICT_END);
    --openDicts.depth;
    if (!record->failed) {
        memcpy(record->bytes + openDicts.countAt[openDicts.depth], &openDicts.entries[openDicts.depth],
               sizeof openDicts.entries[openDicts.depth]);
    }
}

static void key(Record *record, enum RecordKey name) {
    const unsigned char bytes[2] = {OP_KEY_NAME, (unsigned char)name};
    recordPut(record, bytes, 2);
    ++openDicts.entries[openDicts.depth - 1];
}

void recordNumber(Record *record, uint64_t value) {
    recordOp(record, OP_NUMBER);
    recordPut(record, &value, sizeof value);
}

static void signedNumber(Record *record, int64_t value) {
    recordOp(record, OP_SIGNED);
    recordPut(record, &value, sizeof value);
}

static void numberOrNone(Record *record, int known, uint64_t value) {
    if (known) recordNumber(record, value); else recordOp(record, OP_NONE);
}

static void floating(Record *record, double value) {
    recordOp(record, OP_FLOAT);
    recordPut(record, &value, sizeof value);
}

static void boolean(Record *record, int value) { recordOp(record, value ? OP_TRUE : OP_FALSE); }

static void list(Record *record, size_t count) {
    const uint32_t count32 = (uint32_t)count;
    recordOp(record, OP_LIST);
    recordPut(record, &count32, sizeof count32);
}

void recordText(Record *record, const Functions *f, const char *bytes, size_t size) {
    recordOp(record, OP_TEXT);
    const size_t sizeAt = record->size;
    uint32_t written = 0;
    recordPut(record, &written, sizeof written);
    size_t index = 0;
    while (index < size) {
        size_t clean = index; /* a stretch of well-formed text, put at once */
        while (clean < size) {
            if ((unsigned char)bytes[clean] < 0x80) {
                ++clean;
                continue;
            }
            const size_t length = f->utf8SequenceLength(bytes + clean, size - clean);
            if (length == 0) break;
            clean += length;
        }
        recordPut(record, bytes + index, clean - index);
        written += (uint32_t)(clean - index);
        if (clean < size) {
            recordPut(record, "\xEF\xBF\xBD", 3);
            written += 3;
            ++clean;
        }
        index = clean;
    }
    if (!record->failed) memcpy(record->bytes + sizeAt, &written, sizeof written);
}

static void text(Record *record, const Functions *f, const char *bytes) {
    recordText(record, f, bytes, strlen(bytes));
}

static void textOrNone(Record *record, const Functions *f, const char *bytes) {
    if (bytes == NULL) recordOp(record, OP_NONE); else text(record, f, bytes);
}

/* A key that the file names (a tag's), as a text. */
static void textKey(Record *record, const Functions *f, const char *bytes) {
    text(record, f, bytes);
    ++openDicts.entries[openDicts.depth - 1];
}

void recordHex(Record *record, const char *name, size_t size) {
    static const char digits[] = "0123456789abcdef";
    recordOp(record, OP_TEXT);
    const uint32_t length = (uint32_t)(size * 2);
    recordPut(record, &length, sizeof length);
    for (size_t index = 0; index < size; ++index) {
        const char pair[2] = {digits[(unsigned char)name[index] >> 4], digits[(unsigned char)name[index] & 0xF]};
        recordPut(record, pair, 2);
    }
}

int recordIsUtf8(const Functions *f, const char *bytes, size_t size) {
    size_t index = 0;
    while (index < size) {
        if ((unsigned char)bytes[index] < 0x80) {
            ++index;
            continue;
        }
        const size_t length = f->utf8SequenceLength(bytes + index, size - index);
        if (length == 0) return 0;
        index += length;
    }
    return 1;
}

void recordThousandths(Record *record, uint64_t count) { floating(record, (double)count / 1000.0); }

uint64_t recordDurationThousandths(const Functions *f, const Mp3sResult *r) {
    const double rounded = round(f->audioDuration(r) * 1000);
    return rounded >= 0 && rounded < 1e18 ? (uint64_t)rounded : 0;
}

static void audio(Record *record, const Functions *f, const Mp3sResult *r) {
    if (!f->hasAudio(r)) {
        recordOp(record, OP_NONE);
        return;
    }
    const uint64_t duration = recordDurationThousandths(f, r);
    const uint32_t bitrate = f->audioBitrate(r);
    const int64_t frames = f->audioFrames(r);
    const int32_t delay = f->audioEncoderDelay(r), padding = f->audioEncoderPadding(r);
    dictBegin(record);
    key(record, K_DURATION);
    recordThousandths(record, duration);
    key(record, K_BITRATE);
    numberOrNone(record, bitrate != 0, bitrate);
    key(record, K_SAMPLE_RATE);
    recordNumber(record, f->audioSampleRate(r));
    key(record, K_CHANNELS);
    recordNumber(record, f->audioChannels(r));
    key(record, K_CHANNEL_MODE);
    textOrNone(record, f, f->audioChannelMode(r));
    key(record, K_MPEG_VERSION);
    textOrNone(record, f, f->audioMpegVersion(r));
    key(record, K_LAYER);
    recordNumber(record, f->audioLayer(r));
    key(record, K_VBR);
    boolean(record, f->audioVbr(r));
    key(record, K_FRAMES);
    numberOrNone(record, frames >= 0, (uint64_t)frames);
    key(record, K_ENCODER);
    textOrNone(record, f, f->audioEncoder(r));
    key(record, K_ENCODER_DELAY);
    numberOrNone(record, delay >= 0, (uint64_t)delay);
    key(record, K_ENCODER_PADDING);
    numberOrNone(record, padding >= 0, (uint64_t)padding);
    key(record, K_DURATION_FROM);
    textOrNone(record, f, f->audioDurationFrom(r));
    key(record, K_AUDIO_OFFSET);
    recordNumber(record, f->audioOffset(r));
    dictEnd(record);
}

/* "tags" and "values": every key's joined value, and each of the keys with several values. */
static void tags(Record *record, const Functions *f, const Mp3sResult *r) {
    const size_t count = f->tagCount(r);
    key(record, K_TAGS);
    dictBegin(record);
    for (size_t index = 0; index < count; ++index) {
        textKey(record, f, f->tagKey(r, index));
        text(record, f, f->tagValue(r, index));
    }
    dictEnd(record);
    key(record, K_VALUES);
    dictBegin(record);
    for (size_t index = 0; index < count; ++index) {
        const size_t values = f->tagValueCount(r, index);
        if (values < 2) continue;
        textKey(record, f, f->tagKey(r, index));
        list(record, values);
        for (size_t at = 0; at < values; ++at) text(record, f, f->tagValueAt(r, index, at));
    }
    dictEnd(record);
}

static void binary(Record *record, const Functions *f, const Mp3sResult *r) {
    const size_t count = f->binaryFrameCount(r);
    key(record, K_BINARY);
    list(record, count);
    for (size_t index = 0; index < count; ++index) {
        const char *owner = f->binaryFrameOwner(r, index);
        const char *description = f->binaryFrameDescription(r, index);
        dictBegin(record);
        key(record, K_ID);
        text(record, f, f->binaryFrameId(r, index));
        if (owner != NULL) {
            key(record, K_OWNER);
            text(record, f, owner);
        }
        if (description != NULL) {
            key(record, K_DESCRIPTION);
            text(record, f, description);
        }
        key(record, K_BYTES);
        recordNumber(record, f->binaryFrameBytes(r, index));
        dictEnd(record);
    }
}

static void texts(Record *record, const Functions *f, const Mp3sResult *r, enum RecordKey name,
                  size_t count, const char *(*item)(const Mp3sResult *, size_t)) {
    key(record, name);
    list(record, count);
    for (size_t index = 0; index < count; ++index) text(record, f, item(r, index));
}

static void pictures(Record *record, const Functions *f, const Mp3sResult *r, int withData) {
    const size_t count = f->pictureCount(r);
    key(record, K_PICTURES);
    list(record, count);
    for (size_t index = 0; index < count; ++index) {
        const uint32_t width = f->pictureWidth(r, index), height = f->pictureHeight(r, index);
        const int sized = width != 0 && height != 0;
        dictBegin(record);
        key(record, K_TYPE);
        text(record, f, f->pictureType(r, index));
        key(record, K_TYPE_CODE);
        recordNumber(record, f->pictureTypeCode(r, index));
        key(record, K_MIME);
        textOrNone(record, f, f->pictureMime(r, index));
        key(record, K_DESCRIPTION);
        textOrNone(record, f, f->pictureDescription(r, index));
        key(record, K_BYTES);
        recordNumber(record, f->pictureBytes(r, index));
        key(record, K_WIDTH);
        numberOrNone(record, sized, width);
        key(record, K_HEIGHT);
        numberOrNone(record, sized, height);
        const char *url = f->pictureUrl(r, index);
        if (url != NULL) {
            key(record, K_URL);
            text(record, f, url);
        }
        if (f->pictureTruncated(r, index)) {
            key(record, K_TRUNCATED);
            boolean(record, 1);
        }
        if (withData) {
            size_t size = 0;
            const void *data = f->pictureData(r, index, &size);
            key(record, K_DATA);
            if (data == NULL) {
                recordOp(record, OP_NONE);
            } else {
                recordOp(record, OP_BYTES_AT);
                recordPut(record, &data, sizeof data);
                recordPut(record, &size, sizeof size);
            }
        }
        dictEnd(record);
    }
}

static void chapters(Record *record, const Functions *f, const Mp3sResult *r) {
    const size_t count = f->chapterCount(r);
    key(record, K_CHAPTERS);
    list(record, count);
    for (size_t index = 0; index < count; ++index) {
        dictBegin(record);
        key(record, K_ID);
        textOrNone(record, f, f->chapterId(r, index));
        key(record, K_START);
        recordThousandths(record, f->chapterStartMs(r, index));
        key(record, K_END);
        recordThousandths(record, f->chapterEndMs(r, index));
        key(record, K_TITLE);
        textOrNone(record, f, f->chapterTitle(r, index));
        key(record, K_SUBTITLE);
        textOrNone(record, f, f->chapterSubtitle(r, index));
        key(record, K_URL);
        textOrNone(record, f, f->chapterUrl(r, index));
        dictEnd(record);
    }
}

static void raw(Record *record, const Functions *f, const Mp3sResult *r) {
    key(record, K_RAW);
    if (!f->hasRaw(r)) {
        recordOp(record, OP_NONE);
        return;
    }
    dictBegin(record);
    key(record, K_TITLE);
    textOrNone(record, f, f->rawTitle(r));
    key(record, K_AUTHOR);
    textOrNone(record, f, f->rawAuthor(r));
    key(record, K_COMMENTS);
    textOrNone(record, f, f->rawComments(r));
    const size_t count = f->rawPropertyCount(r);
    key(record, K_PROPERTIES);
    list(record, count);
    for (size_t index = 0; index < count; ++index) {
        const int32_t type = f->rawPropertyType(r, index);
        dictBegin(record);
        key(record, K_NAME);
        textOrNone(record, f, f->rawPropertyName(r, index));
        key(record, K_TYPE);
        signedNumber(record, type);
        key(record, K_VALUE);
        if (type == MP3S_VALUE_INTEGER) {
            recordNumber(record, f->rawPropertyNumber(r, index));
        } else if (type == MP3S_VALUE_STRING) {
            textOrNone(record, f, f->rawPropertyText(r, index));
        } else {
            recordOp(record, OP_NONE);
        }
        dictEnd(record);
    }
    dictEnd(record);
}

void recordResult(Record *record, const Functions *f, const Mp3sResult *r, const char *name,
                  size_t nameSize, int rawWanted, int withData) {
    record->size = 0;
    record->failed = 0;
    openDicts.depth = 0;
    dictBegin(record);
    key(record, K_FILE);
    recordOp(record, OP_FILE);
    if (name != NULL && !recordIsUtf8(f, name, nameSize)) {
        key(record, K_FILE_BYTES);
        recordHex(record, name, nameSize);
    }
    const Mp3sStatus status = f->status(r);
    const int ok = status == MP3S_OK || status == MP3S_NO_TAG;
    key(record, K_OK);
    boolean(record, ok);
    key(record, K_STATUS);
    textOrNone(record, f, f->statusName(status));
    if (!ok) {
        const char *error = f->error(r);
        key(record, K_ERROR);
        text(record, f, error != NULL ? error : "");
    }
    tags(record, f, r);
    binary(record, f, r);
    key(record, K_CODE_PAGE);
    recordNumber(record, f->codePage(r));
    key(record, K_ENCODING);
    textOrNone(record, f, f->encoding(r));
    key(record, K_AUDIO);
    audio(record, f, r);
    texts(record, f, r, K_TAG_TYPES, f->tagTypeCount(r), f->tagType);
    pictures(record, f, r, withData);
    chapters(record, f, r);
    if (rawWanted) raw(record, f, r);
    texts(record, f, r, K_WARNINGS, f->warningCount(r), f->warning);
    dictEnd(record);
}

void recordFree(Record *record) {
    free(record->bytes);
    record->bytes = NULL;
    record->size = record->capacity = 0;
}
