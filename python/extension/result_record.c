/* result_record.c -- a result's dict written as a record, from the library's accessors. */
#include "result_record.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

/* Makes room for `more` bytes by doubling: 2000 bytes held of 2048 and 5000 more need 7000, so the
   capacity goes to 4096, then 8192. A failure sticks: all later writes do nothing, so the writers
   below need no checks and only `failed` has to be looked at in the end. */
static int grow(Record *record, size_t more) {
    if (record->failed) return 0;
    if (record->size + more <= record->capacity) return 1;
    size_t capacity = record->capacity == 0 ? 2048 : record->capacity * 2;
    while (capacity < record->size + more) capacity *= 2;
    unsigned char *bytes = realloc(record->bytes, capacity);
    /* The old block still belongs to the record after a failed realloc, and recordFree releases
       it. */
    if (bytes == NULL) {
        record->failed = 1;
        return 0;
    }
    record->bytes = bytes;
    record->capacity = capacity;
    return 1;
}

/* Numbers go in as they lie in memory, without padding; the reader copies them out the same way
   within the same process. */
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
/* Kept per thread because several readers write records at once. It is not tied to a record, so a
   thread must finish the dicts of one record before it begins another, and nesting must stay below
   OPEN_DICTS. */
static _Thread_local struct {
    int depth;
    size_t countAt[OPEN_DICTS];
    uint32_t entries[OPEN_DICTS];
} openDicts;

/* The op is written first, so that record->size is then the place of the count. In an empty record
   the op is byte 0, the count bytes 1 to 4, and the first key starts at byte 5. */
static void dictBegin(Record *record) {
    recordOp(record, OP_DICT);
    openDicts.countAt[openDicts.depth] = record->size;
    openDicts.entries[openDicts.depth] = 0;
    ++openDicts.depth;
    const uint32_t room = 0;
    recordPut(record, &room, sizeof room);
}

/* Must match one dictBegin, also after a failure, or the depth would be wrong for what this thread
   writes next. */
static void dictEnd(Record *record) {
    recordOp(record, OP_DICT_END);
    --openDicts.depth;
    /* The place is an offset because the bytes may have moved while growing; after a failure the
       room for the count may never have been written. */
    if (!record->failed) {
        memcpy(record->bytes + openDicts.countAt[openDicts.depth], &openDicts.entries[openDicts.depth],
               sizeof openDicts.entries[openDicts.depth]);
    }
}

/* Exactly one value must be written after each key, since the reader takes the next byte as the
   value's op. The key's number has a single byte, so KEY_COUNT can't pass 256. */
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

/* `value` is ignored when `known` is 0, so the caller may pass whatever it has. */
static void numberOrNone(Record *record, int known, uint64_t value) {
    if (known) recordNumber(record, value); else recordOp(record, OP_NONE);
}

static void floating(Record *record, double value) {
    recordOp(record, OP_FLOAT);
    recordPut(record, &value, sizeof value);
}

static void boolean(Record *record, int value) { recordOp(record, value ? OP_TRUE : OP_FALSE); }

/* Only the count marks the list's end: the caller must write exactly `count` values after it. */
static void list(Record *record, size_t count) {
    const uint32_t count32 = (uint32_t)count;
    recordOp(record, OP_LIST);
    recordPut(record, &count32, sizeof count32);
}

/* Writes the text with each byte that is not part of a well-formed sequence replaced by U+FFFD,
   three bytes long. The bytes 'a', 0xFF, 'b' become "a", the mark and "b": size 3 goes in, 5 is
   written. As the final size is known only at the end, room for it is left in front. */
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
            /* Gets the bytes left as its limit, so that a sequence cut off by the text's end is
               not read past it. */
            const size_t length = f->Utf8SequenceLength(bytes + clean, size - clean);
            if (length == 0) break;
            clean += length;
        }
        recordPut(record, bytes + index, clean - index);
        written += (uint32_t)(clean - index);
        if (clean < size) {
            recordPut(record, "\xEF\xBF\xBD", 3);
            written += 3;
            /* Steps over one byte only, and the next is tried afresh: a broken sequence can give
               several marks, but no good text after it is lost. */
            ++clean;
        }
        index = clean;
    }
    /* Skipped after a failure, when the four bytes at sizeAt may not exist. */
    if (!record->failed) memcpy(record->bytes + sizeAt, &written, sizeof written);
}

/* `bytes` must not be NULL; textOrNone is for accessors that may return NULL. */
static void text(Record *record, const Functions *f, const char *bytes) {
    recordText(record, f, bytes, strlen(bytes));
}

static void textOrNone(Record *record, const Functions *f, const char *bytes) {
    if (bytes == NULL) recordOp(record, OP_NONE); else text(record, f, bytes);
}

/* A key that the file names (a tag's), as a text. */
static void textKey(Record *record, const Functions *f, const char *bytes) {
    /* The reader takes an entry that doesn't start with OP_KEY_NAME as having such a text for its
       key. The entry is counted here, as key() does for the others. */
    text(record, f, bytes);
    ++openDicts.entries[openDicts.depth - 1];
}

/* Two digits a byte, the high half first: the two bytes "a/" give "612f", with a length of 4. This
   keeps names exactly that recordText would have to mend. */
void recordHex(Record *record, const char *name, size_t size) {
    static const char digits[] = "0123456789abcdef";
    recordOp(record, OP_TEXT);
    const uint32_t length = (uint32_t)(size * 2);
    recordPut(record, &length, sizeof length);
    for (size_t index = 0; index < size; ++index) {
        /* The casts keep a byte of 0x80 or more from being a negative index where char is signed. */
        const char pair[2] = {digits[(unsigned char)name[index] >> 4], digits[(unsigned char)name[index] & 0xF]};
        recordPut(record, pair, 2);
    }
}

/* Walks as recordText does, so it returns 1 just when recordText would write the bytes unchanged;
   an empty text gives 1. */
int recordIsUtf8(const Functions *f, const char *bytes, size_t size) {
    size_t index = 0;
    while (index < size) {
        if ((unsigned char)bytes[index] < 0x80) {
            ++index;
            continue;
        }
        const size_t length = f->Utf8SequenceLength(bytes + index, size - index);
        if (length == 0) return 0;
        index += length;
    }
    return 1;
}

/* A count of 1500 is written as 1.5. */
void recordThousandths(Record *record, uint64_t count) { floating(record, (double)count / 1000.0); }

/* Milliseconds of seconds that the library keeps finite and non-negative. */
static uint64_t thousandthsOf(double seconds) {
    /* 2.0006 seconds become 2000.6 and then 2001. The bounds keep the cast within uint64_t; a NaN
       fails the first comparison and gives 0. */
    const double rounded = round(seconds * 1000);
    return rounded >= 0 && rounded < 1e18 ? (uint64_t)rounded : 0;
}

/* Goes through thousandthsOf like the seconds in the record, so both round alike. */
uint64_t recordDurationThousandths(const Functions *f, const Mp3sResult *r) { return thousandthsOf(f->AudioDuration(r)); }

/* A number, or None for the library's NaN: not set. */
static void decimalOrNone(Record *record, double value) {
    if (isnan(value)) {
        recordOp(record, OP_NONE);
    } else {
        floating(record, value);
    }
}

/* What the members are read from: the result, and the name the caller gave it. */
typedef struct Subject {
    const Functions *f;
    const Mp3sResult *r;
    const char *name; /* may be NULL */
    size_t nameSize;
    /* Asked of the library once, when the subject is made, for both "ok" and the members that
       depend on it. */
    int ok;
    int rawWanted;
    int withData;
    int named; /* the members that only a list of fields names are wanted */
} Subject;

/* Here 0 means not known and becomes None; in signedCount 0 is a value and only a negative number
   becomes None. */
static void unsignedCount(Record *record, uint32_t value) { numberOrNone(record, value != 0, value); }
static void signedCount(Record *record, int64_t value) { numberOrNone(record, value >= 0, (uint64_t)value); }

/* Each kind of audio member from its accessor mp3sAudio##Id. */
#define AUDIO_VALUE_SECONDS(Id) recordThousandths(record, thousandthsOf(f->Audio##Id(r)))
/* These macros use `record`, `f` and `r` of the function they expand in, so both memberAudio and
   recordMember must have them under those names. */
#define AUDIO_VALUE_NUMBER(Id) recordNumber(record, f->Audio##Id(r))
/* The accessor's return type picks the meaning of "not known": 0 for uint32_t, a negative number
   for other types. _Generic does not evaluate its first operand, so the accessor is called once. */
#define AUDIO_VALUE_COUNT(Id) \
    _Generic(f->Audio##Id(r), uint32_t: unsignedCount, default: signedCount)(record, f->Audio##Id(r))
#define AUDIO_VALUE_NAME(Id) textOrNone(record, f, f->Audio##Id(r))
#define AUDIO_VALUE_TEXT(Id) textOrNone(record, f, f->Audio##Id(r))
#define AUDIO_VALUE_BOOLEAN(Id) boolean(record, f->Audio##Id(r))
#define AUDIO_VALUE_DECIMAL(Id) decimalOrNone(record, f->Audio##Id(r))

/* Without audio the whole member is None; with audio each key is written, and a value that is not
   known is None under its key. */
static void memberAudio(Record *record, const Subject *s) {
    const Functions *f = s->f;
    const Mp3sResult *r = s->r;
    if (!f->HasAudio(r)) {
        recordOp(record, OP_NONE);
        return;
    }
    dictBegin(record);
#define AUDIO_MEMBER(Id, name, kind) \
    key(record, K_AUDIO_##Id);       \
    AUDIO_VALUE_##kind(Id);
    MP3S_AUDIO_MEMBERS(AUDIO_MEMBER)
#undef AUDIO_MEMBER
    dictEnd(record);
}

static void memberFile(Record *record, const Subject *s) {
    (void)s;
    /* Only a mark: the reader puts the caller's own name object here, so the name is neither
       copied into the record nor decoded again. */
    recordOp(record, OP_FILE);
}

static void memberFileBytes(Record *record, const Subject *s) { recordHex(record, s->name, s->nameSize); }

static void memberOk(Record *record, const Subject *s) { boolean(record, s->ok); }

static void memberStatus(Record *record, const Subject *s) {
    textOrNone(record, s->f, s->f->StatusName(s->f->Status(s->r)));
}

static void memberError(Record *record, const Subject *s) {
    const char *error = s->f->Error(s->r);
    /* A missing error text becomes an empty one, so that the value is a text whenever the member
       is written. */
    text(record, s->f, error != NULL ? error : "");
}

/* "tags": every key's joined value. */
static void memberTags(Record *record, const Subject *s) {
    /* Two keys that recordText mends to the same text are both written and counted; the dict made
       from them keeps the later value. */
    const Functions *f = s->f;
    const size_t count = f->TagCount(s->r);
    dictBegin(record);
    for (size_t index = 0; index < count; ++index) {
        textKey(record, f, f->TagKey(s->r, index));
        text(record, f, f->TagValue(s->r, index));
    }
    dictEnd(record);
}

/* "values": each of the keys with several values. */
static void memberValues(Record *record, const Subject *s) {
    const Functions *f = s->f;
    const Mp3sResult *r = s->r;
    const size_t count = f->TagCount(r);
    dictBegin(record);
    for (size_t index = 0; index < count; ++index) {
        const size_t values = f->TagValueCount(r, index);
        /* Keys with 0 or 1 value are passed over: counts of 1, 3 and 2 give two entries, and a
           file without such keys an empty dict. The number of entries is thus known only at the
           end, when dictEnd writes it. */
        if (values < 2) continue;
        textKey(record, f, f->TagKey(r, index));
        list(record, values);
        for (size_t at = 0; at < values; ++at) text(record, f, f->TagValueAt(r, index, at));
    }
    dictEnd(record);
}

/* "owner" and "description" are left out when the frame has none, while pictures and chapters show
   a missing description or title as None. */
static void memberBinary(Record *record, const Subject *s) {
    const Functions *f = s->f;
    const Mp3sResult *r = s->r;
    const size_t count = f->BinaryFrameCount(r);
    list(record, count);
    for (size_t index = 0; index < count; ++index) {
        const char *owner = f->BinaryFrameOwner(r, index);
        const char *description = f->BinaryFrameDescription(r, index);
        dictBegin(record);
        key(record, K_ID);
        text(record, f, f->BinaryFrameId(r, index));
        if (owner != NULL) {
            key(record, K_OWNER);
            text(record, f, owner);
        }
        if (description != NULL) {
            key(record, K_DESCRIPTION);
            text(record, f, description);
        }
        key(record, K_BYTES);
        recordNumber(record, f->BinaryFrameBytes(r, index));
        dictEnd(record);
    }
}

static void memberCodePage(Record *record, const Subject *s) { recordNumber(record, s->f->CodePage(s->r)); }

static void memberEncoding(Record *record, const Subject *s) { textOrNone(record, s->f, s->f->Encoding(s->r)); }

/* `item` must return a text for each index below `count`, since text() measures it without a check
   for NULL. */
static void texts(Record *record, const Subject *s, size_t count, TextAt *item) {
    list(record, count);
    for (size_t index = 0; index < count; ++index) text(record, s->f, item(s->r, index));
}

static void memberTagTypes(Record *record, const Subject *s) {
    texts(record, s, s->f->TagTypeCount(s->r), s->f->TagType);
}

/* Puts the address and size of the bytes in the record, not the bytes. The result must therefore
   live until the object is made, which is why readOne keeps its handle when data is wanted. */
static void pictureData(Record *record, const Subject *s, size_t index) {
    size_t size = 0;
    const void *data = s->f->PictureData(s->r, index, &size);
    key(record, K_DATA);
    if (data == NULL) {
        recordOp(record, OP_NONE);
    } else {
        recordOp(record, OP_BYTES_AT);
        /* The address comes before the size, in the order in which the reader takes them. */
        recordPut(record, &data, sizeof data);
        recordPut(record, &size, sizeof size);
    }
}

static void memberPictures(Record *record, const Subject *s) {
    const Functions *f = s->f;
    const Mp3sResult *r = s->r;
    const size_t count = f->PictureCount(r);
    list(record, count);
    for (size_t index = 0; index < count; ++index) {
        const uint32_t width = f->PictureWidth(r, index), height = f->PictureHeight(r, index);
        /* A size counts only as a pair: a width of 640 with a height of 0 gives None for both. */
        const int sized = width != 0 && height != 0;
        dictBegin(record);
        key(record, K_TYPE);
        text(record, f, f->PictureType(r, index));
        key(record, K_TYPE_CODE);
        recordNumber(record, f->PictureTypeCode(r, index));
        key(record, K_MIME);
        textOrNone(record, f, f->PictureMime(r, index));
        key(record, K_DESCRIPTION);
        textOrNone(record, f, f->PictureDescription(r, index));
        key(record, K_BYTES);
        recordNumber(record, f->PictureBytes(r, index));
        key(record, K_WIDTH);
        numberOrNone(record, sized, width);
        key(record, K_HEIGHT);
        numberOrNone(record, sized, height);
        const char *url = f->PictureUrl(r, index);
        /* The URL and the truncated mark have a key only when there is something to say; the other
           keys above are in each picture's dict. */
        if (url != NULL) {
            key(record, K_URL);
            text(record, f, url);
        }
        if (f->PictureTruncated(r, index)) {
            key(record, K_TRUNCATED);
            boolean(record, 1);
        }
        if (s->withData) pictureData(record, s, index);
        dictEnd(record);
    }
}

/* Times come in milliseconds and are written as seconds: 61500 becomes 61.5. Each chapter has all
   six keys, with None for a text it lacks. */
static void memberChapters(Record *record, const Subject *s) {
    const Functions *f = s->f;
    const Mp3sResult *r = s->r;
    const size_t count = f->ChapterCount(r);
    list(record, count);
    for (size_t index = 0; index < count; ++index) {
        dictBegin(record);
        key(record, K_ID);
        textOrNone(record, f, f->ChapterId(r, index));
        key(record, K_START);
        recordThousandths(record, f->ChapterStartMs(r, index));
        key(record, K_END);
        recordThousandths(record, f->ChapterEndMs(r, index));
        key(record, K_TITLE);
        textOrNone(record, f, f->ChapterTitle(r, index));
        key(record, K_SUBTITLE);
        textOrNone(record, f, f->ChapterSubtitle(r, index));
        key(record, K_URL);
        textOrNone(record, f, f->ChapterUrl(r, index));
        dictEnd(record);
    }
}

static void rawProperty(Record *record, const Functions *f, const Mp3sResult *r, size_t index) {
    const int32_t type = f->RawPropertyType(r, index);
    dictBegin(record);
    key(record, K_NAME);
    textOrNone(record, f, f->RawPropertyName(r, index));
    key(record, K_TYPE);
    /* Written as signed, because the type is an int32_t and a negative one would turn into a huge
       number otherwise. */
    signedNumber(record, type);
    key(record, K_VALUE);
    if (type == MP3S_VALUE_INTEGER) {
        recordNumber(record, f->RawPropertyNumber(r, index));
    } else if (type == MP3S_VALUE_STRING) {
        textOrNone(record, f, f->RawPropertyText(r, index));
    } else {
        /* A property of another type keeps its name and type, and only its value is None, so that
           the list still has as many items as its count says. */
        recordOp(record, OP_NONE);
    }
    dictEnd(record);
}

static void memberRaw(Record *record, const Subject *s) {
    const Functions *f = s->f;
    const Mp3sResult *r = s->r;
    /* None tells a file without raw values from one whose raw texts are all missing, which gets a
       dict of None values. */
    if (!f->HasRaw(r)) {
        recordOp(record, OP_NONE);
        return;
    }
    dictBegin(record);
    key(record, K_TITLE);
    textOrNone(record, f, f->RawTitle(r));
    key(record, K_AUTHOR);
    textOrNone(record, f, f->RawAuthor(r));
    key(record, K_COMMENTS);
    textOrNone(record, f, f->RawComments(r));
    const size_t count = f->RawPropertyCount(r);
    key(record, K_PROPERTIES);
    list(record, count);
    for (size_t index = 0; index < count; ++index) rawProperty(record, f, r, index);
    dictEnd(record);
}

static void memberWarnings(Record *record, const Subject *s) {
    texts(record, s, s->f->WarningCount(s->r), s->f->Warning);
}

/* Stops at the first picture with type code 3; a file without pictures gives 0. */
int recordHasFrontCover(const Functions *f, const Mp3sResult *r) {
    const size_t count = f->PictureCount(r);
    for (size_t index = 0; index < count; ++index) {
        if (f->PictureTypeCode(r, index) == 3) return 1;
    }
    return 0;
}

static void memberFrontCover(Record *record, const Subject *s) { boolean(record, recordHasFrontCover(s->f, s->r)); }

static void memberPictureCount(Record *record, const Subject *s) { recordNumber(record, s->f->PictureCount(s->r)); }

/* Whether the dict holds a member, by its presence in mp3summary_members.h; a dict is the
   whole object, which no member that is only named belongs to. */
#define PRESENT_ALWAYS(s) 1
/* The test for NULL comes first, as recordIsUtf8 would read the name. */
#define PRESENT_NAME_NOT_UTF8(s) ((s)->name != NULL && !recordIsUtf8((s)->f, (s)->name, (s)->nameSize))
#define PRESENT_NOT_OK(s) (!(s)->ok)
#define PRESENT_RAW_WANTED(s) ((s)->rawWanted)
/* Set to 0 by recordResult and to 1 by recordMember, so these members can reach a column but not
   the dict. */
#define PRESENT_NAMED(s) ((s)->named)

/* Starts the record anew but keeps its buffer, so `record` must be zeroed or used before. Nothing
   is returned: memory running out shows only in record->failed, which the caller must check before
   it trusts the bytes. */
void recordResult(Record *record, const Functions *f, const Mp3sResult *r, const char *name,
                  size_t nameSize, int rawWanted, int withData) {
    record->size = 0;
    record->failed = 0;
    openDicts.depth = 0;
    const Subject subject = {f, r, name, nameSize, f->ResultOk(r), rawWanted, withData, 0};
    dictBegin(record);
/* Key and value hang on the same test, so a member that is not present leaves no trace in the
   dict, not even a None. */
#define RECORD_MEMBER(Id, name, kind, presence) \
    if (PRESENT_##presence(&subject)) {         \
        key(record, K_##Id);                    \
        member##Id(record, &subject);           \
    }
    MP3S_RESULT_MEMBERS(RECORD_MEMBER)
#undef RECORD_MEMBER
    dictEnd(record);
}

/* Appends a value without a key to what the record holds, after the op of a column in
   recordColumns, and so does not reset the record. Exactly one value is written in each case: a
   member that is not present, such as one with presence NOT_OK for an ok file, gives None. Raw
   members count as not wanted here. */
void recordMember(Record *record, const Functions *f, const Mp3sResult *r, const char *name,
                  size_t nameSize, enum RecordKey member) {
    const Subject subject = {f, r, name, nameSize, f->ResultOk(r), 0, 0, 1};
    switch (member) {
/* Returns once the value is written; the break leads to the None at the end. */
#define RECORD_ONE_MEMBER(Id, name, kind, presence) \
    case K_##Id:                                    \
        if (PRESENT_##presence(&subject)) {         \
            member##Id(record, &subject);           \
            return;                                 \
        }                                           \
        break;
        MP3S_RESULT_MEMBERS(RECORD_ONE_MEMBER)
#undef RECORD_ONE_MEMBER
#define RECORD_ONE_AUDIO(Id, name, kind) \
    case K_AUDIO_##Id:                   \
        if (f->HasAudio(r)) {            \
            AUDIO_VALUE_##kind(Id);      \
            return;                      \
        }                                \
        break;
        MP3S_AUDIO_MEMBERS(RECORD_ONE_AUDIO)
#undef RECORD_ONE_AUDIO
        default:
            /* Keys that belong to inner dicts, such as K_TITLE, have no case of their own and also
               end as None. */
            break;
    }
    recordOp(record, OP_NONE);
}

/* Leaves an empty record that can be freed again or filled anew. `failed` stays as it was until
   recordResult or recordColumns resets it. */
void recordFree(Record *record) {
    free(record->bytes);
    record->bytes = NULL;
    record->size = record->capacity = 0;
}
