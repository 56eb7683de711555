/* result_record.h -- one result written as a compact record of its dict, by a thread that
 * holds no GIL, for the thread that holds it to make the dict from in one pass. */
#ifndef MP3SUMMARY_RESULT_RECORD_H
#define MP3SUMMARY_RESULT_RECORD_H

#include <stddef.h>

#include "mp3summary_members.h"
#include "native_functions.h"

/* What a record holds, one byte each, followed by their operands. A dict's entries are a
   key (KEY_NAME or TEXT) and a value each, up to DICT_END; a list holds its count of
   values. Operands are written unaligned, in the machine's order. */
enum RecordOp {
    OP_DICT = 1,     /* uint32 count of entries, the entries, then OP_DICT_END */
    OP_DICT_END,
    OP_LIST,         /* uint32 count, then the values */
    OP_KEY_NAME,     /* uint8: one of RecordKey */
    OP_TEXT,         /* uint32 size, then as many bytes of well-formed UTF-8 */
    OP_NONE,
    OP_TRUE,
    OP_FALSE,
    OP_NUMBER,       /* uint64 */
    OP_SIGNED,       /* int64 */
    OP_FLOAT,        /* double */
    OP_BYTES_AT,     /* a pointer and a size_t: bytes that the result holds */
    OP_FILE,         /* the name as the caller gave it */
    OP_COLUMN,       /* uint32: the column of the value that follows (a record of columns) */
};

/* The keys inside a result's objects other than its members' and its audio's. */
#define RECORD_INNER_KEYS(X)                                                                  \
    X(ID, "id") X(OWNER, "owner") X(DESCRIPTION, "description") X(BYTES, "bytes")             \
    X(TYPE, "type") X(TYPE_CODE, "type_code") X(MIME, "mime") X(WIDTH, "width")               \
    X(HEIGHT, "height") X(DATA, "data") X(START, "start") X(END, "end") X(TITLE, "title")     \
    X(SUBTITLE, "subtitle") X(URL, "url") X(AUTHOR, "author") X(COMMENTS, "comments")         \
    X(PROPERTIES, "properties") X(NAME, "name") X(VALUE, "value") X(TRUNCATED, "truncated")

/* The keys of a result's dicts: its members (K_File, ...), its audio's (K_AUDIO_Duration, ...)
   from mp3summary_members.h, then the inner keys (K_ID, ...). */
enum RecordKey {
#define RECORD_MEMBER_KEY(Id, name, kind, presence) K_##Id,
    MP3S_RESULT_MEMBERS(RECORD_MEMBER_KEY)
#undef RECORD_MEMBER_KEY
#define RECORD_AUDIO_KEY(Id, name, kind) K_AUDIO_##Id,
    MP3S_AUDIO_MEMBERS(RECORD_AUDIO_KEY)
#undef RECORD_AUDIO_KEY
#define RECORD_INNER_KEY(Id, name) K_##Id,
    RECORD_INNER_KEYS(RECORD_INNER_KEY)
#undef RECORD_INNER_KEY
    KEY_COUNT
};

/* One per file in flight: kept small, since read_many holds one for each file it is given. */
typedef struct Record {
    unsigned char *bytes; /* malloc'd; freed with recordFree */
    size_t size;
    size_t capacity;
    int failed;           /* memory ran out: the record is not whole */
} Record;

/* Writes the dict of `result` as the JSON of mp3sJson has it: "file" as OP_FILE, and
   "fileBytes" when `name` (size bytes; may be NULL) is not UTF-8; "raw" when rawWanted;
   each picture's "data" when withData (the bytes stay the result's). Texts that are not
   UTF-8 get U+FFFD for each byte that starts no well-formed sequence. */
void recordResult(Record *record, const Functions *f, const Mp3sResult *result, const char *name,
                  size_t nameSize, int rawWanted, int withData);
/* One member of the result (K_Status, ...) or of its audio (K_AUDIO_Duration, ...), as the dict
   holds it, members that only a list of fields names included; None where the dict has none. */
void recordMember(Record *record, const Functions *f, const Mp3sResult *result, const char *name,
                  size_t nameSize, enum RecordKey member);
void recordFree(Record *record);

/* The writers that a record of other values shares (result_columns.c). */
void recordPut(Record *record, const void *bytes, size_t size);
void recordOp(Record *record, unsigned char code);
void recordNumber(Record *record, uint64_t value);
/* A number the JSON writes with three decimals, from its thousandths, as json.loads reads it. */
void recordThousandths(Record *record, uint64_t count);
uint64_t recordDurationThousandths(const Functions *f, const Mp3sResult *result);
/* The text of `size` bytes with U+FFFD for each byte that starts no well-formed sequence, as
   the JSON writer mends it. */
void recordText(Record *record, const Functions *f, const char *bytes, size_t size);
/* The name's bytes in lowercase hex, as "fileBytes" holds them. */
void recordHex(Record *record, const char *name, size_t size);
int recordIsUtf8(const Functions *f, const char *bytes, size_t size);
/* 1 when one of the pictures is a front cover (type code 3), as "front_cover" has it. */
int recordHasFrontCover(const Functions *f, const Mp3sResult *result);

#endif
