/* native_results.c -- mp3summary._native: results made into dicts straight from the C
 * accessors, and batches of files read with the GIL let go, for the Python module.
 *
 * The module reaches libmp3summary through the addresses of its functions, which the
 * Python side takes from the library that ctypes loaded: the extension links to no library
 * of its own, so the module's lookup of libmp3summary (Reader(path), $MP3SUMMARY_LIBRARY,
 * beside the module, the system's search) decides for both. The dicts are those that
 * json.loads makes of mp3sJson's text, member for member and in the same order.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <math.h>
#include <pthread.h>
#include <stdint.h>
#include <string.h>

#include "mp3summary.h"

/* The functions the module calls, in the order of FUNCTION_NAMES. */
typedef struct Functions {
    /* The table is filled by bind as raw memory, one address after another, so a new function
       needs its member and its name at the same position in both lists. */
    Mp3sResult *(*readPath)(const char *, const Mp3sOptions *);
    /* Called once a result's dict is made. The dict holds copies of the texts and picture bytes,
       so nothing in it points into the freed result. */
    void (*freeResult)(Mp3sResult *);
    Mp3sStatus (*status)(const Mp3sResult *);
    const char *(*statusName)(Mp3sStatus);
    const char *(*error)(const Mp3sResult *);
    const char *(*encoding)(const Mp3sResult *);
    uint32_t (*codePage)(const Mp3sResult *);
    size_t (*tagCount)(const Mp3sResult *);
    const char *(*tagKey)(const Mp3sResult *, size_t);
    const char *(*tagValue)(const Mp3sResult *, size_t);
    size_t (*tagValueCount)(const Mp3sResult *, size_t);
    const char *(*tagValueAt)(const Mp3sResult *, size_t, size_t);
    size_t (*binaryFrameCount)(const Mp3sResult *);
    const char *(*binaryFrameId)(const Mp3sResult *, size_t);
    const char *(*binaryFrameOwner)(const Mp3sResult *, size_t);
    const char *(*binaryFrameDescription)(const Mp3sResult *, size_t);
    uint64_t (*binaryFrameBytes)(const Mp3sResult *, size_t);
    int (*hasRaw)(const Mp3sResult *);
    const char *(*rawTitle)(const Mp3sResult *);
    const char *(*rawAuthor)(const Mp3sResult *);
    const char *(*rawComments)(const Mp3sResult *);
    size_t (*rawPropertyCount)(const Mp3sResult *);
    const char *(*rawPropertyName)(const Mp3sResult *, size_t);
    int32_t (*rawPropertyType)(const Mp3sResult *, size_t);
    const char *(*rawPropertyText)(const Mp3sResult *, size_t);
    uint64_t (*rawPropertyNumber)(const Mp3sResult *, size_t);
    int (*hasAudio)(const Mp3sResult *);
    double (*audioDuration)(const Mp3sResult *);
    uint32_t (*audioBitrate)(const Mp3sResult *);
    uint32_t (*audioSampleRate)(const Mp3sResult *);
    uint32_t (*audioChannels)(const Mp3sResult *);
    const char *(*audioChannelMode)(const Mp3sResult *);
    const char *(*audioMpegVersion)(const Mp3sResult *);
    uint32_t (*audioLayer)(const Mp3sResult *);
    int (*audioVbr)(const Mp3sResult *);
    int64_t (*audioFrames)(const Mp3sResult *);
    const char *(*audioEncoder)(const Mp3sResult *);
    int32_t (*audioEncoderDelay)(const Mp3sResult *);
    int32_t (*audioEncoderPadding)(const Mp3sResult *);
    const char *(*audioDurationFrom)(const Mp3sResult *);
    uint64_t (*audioOffset)(const Mp3sResult *);
    /* Gives the length of the well-formed sequence at the start of the bytes, or 0 for none;
       decodedText and hexUnlessUtf8 both step through text with it. */
    size_t (*utf8SequenceLength)(const char *, size_t);
    size_t (*tagTypeCount)(const Mp3sResult *);
    const char *(*tagType)(const Mp3sResult *, size_t);
    size_t (*pictureCount)(const Mp3sResult *);
    const char *(*pictureType)(const Mp3sResult *, size_t);
    uint32_t (*pictureTypeCode)(const Mp3sResult *, size_t);
    const char *(*pictureMime)(const Mp3sResult *, size_t);
    const char *(*pictureDescription)(const Mp3sResult *, size_t);
    uint64_t (*pictureBytes)(const Mp3sResult *, size_t);
    uint32_t (*pictureWidth)(const Mp3sResult *, size_t);
    uint32_t (*pictureHeight)(const Mp3sResult *, size_t);
    const void *(*pictureData)(const Mp3sResult *, size_t, size_t *);
    size_t (*chapterCount)(const Mp3sResult *);
    const char *(*chapterId)(const Mp3sResult *, size_t);
    uint32_t (*chapterStartMs)(const Mp3sResult *, size_t);
    uint32_t (*chapterEndMs)(const Mp3sResult *, size_t);
    const char *(*chapterTitle)(const Mp3sResult *, size_t);
    const char *(*chapterSubtitle)(const Mp3sResult *, size_t);
    const char *(*chapterUrl)(const Mp3sResult *, size_t);
    size_t (*warningCount)(const Mp3sResult *);
    const char *(*warning)(const Mp3sResult *, size_t);
} Functions;

/* The tuple FUNCTIONS of the module is made from these names, and the Python side has to hand bind
   the addresses in this same order. */
static const char *const FUNCTION_NAMES[] = {
    "mp3sReadPath", "mp3sFree", "mp3sStatus", "mp3sStatusName", "mp3sError", "mp3sEncoding",
    "mp3sCodePage", "mp3sTagCount", "mp3sTagKey", "mp3sTagValue", "mp3sTagValueCount",
    "mp3sTagValueAt", "mp3sBinaryFrameCount", "mp3sBinaryFrameId", "mp3sBinaryFrameOwner",
    "mp3sBinaryFrameDescription", "mp3sBinaryFrameBytes", "mp3sHasRaw", "mp3sRawTitle",
    "mp3sRawAuthor", "mp3sRawComments", "mp3sRawPropertyCount", "mp3sRawPropertyName",
    "mp3sRawPropertyType", "mp3sRawPropertyText", "mp3sRawPropertyNumber", "mp3sHasAudio",
    "mp3sAudioDuration", "mp3sAudioBitrate", "mp3sAudioSampleRate", "mp3sAudioChannels",
    "mp3sAudioChannelMode", "mp3sAudioMpegVersion", "mp3sAudioLayer", "mp3sAudioVbr",
    "mp3sAudioFrames", "mp3sAudioEncoder", "mp3sAudioEncoderDelay", "mp3sAudioEncoderPadding",
    "mp3sAudioDurationFrom", "mp3sAudioOffset", "mp3sUtf8SequenceLength", "mp3sTagTypeCount",
    "mp3sTagType", "mp3sPictureCount", "mp3sPictureType", "mp3sPictureTypeCode",
    "mp3sPictureMime", "mp3sPictureDescription", "mp3sPictureBytes", "mp3sPictureWidth",
    "mp3sPictureHeight", "mp3sPictureData", "mp3sChapterCount", "mp3sChapterId",
    "mp3sChapterStartMs", "mp3sChapterEndMs", "mp3sChapterTitle", "mp3sChapterSubtitle",
    "mp3sChapterUrl", "mp3sWarningCount", "mp3sWarning",
};
/* Counted from the names here, not from the structure, so that the assertion below compares two
   independent counts. */
#define FUNCTION_COUNT (sizeof FUNCTION_NAMES / sizeof FUNCTION_NAMES[0])
/* Stops the build when a member or a name is added without its partner. It compares sizes only, so
   two entries swapped in one of the lists still pass. */
_Static_assert(FUNCTION_COUNT * sizeof(void (*)(void)) == sizeof(Functions),
               "one name for each function of the table");

/* Identifies the capsule: PyCapsule_GetPointer compares this name and refuses a capsule of another
   kind. The capsule keeps the pointer and not a copy of the text, which is why the array is
   static. */
static const char CAPSULE_NAME[] = "mp3summary._native.Functions";

/* The keys of a result, made once. */
enum {
    /* These numbers index both KEY_TEXTS and keys, so the two lists must stay in step. Several
       keys serve more than one dict: K_ID is used by binary frames and chapters, K_TYPE by
       pictures and raw properties, K_TITLE by chapters and the raw part. */
    K_FILE, K_FILE_BYTES, K_OK, K_STATUS, K_ERROR, K_TAGS, K_VALUES, K_BINARY, K_ID, K_OWNER,
    K_DESCRIPTION, K_BYTES, K_CODE_PAGE, K_ENCODING, K_AUDIO, K_DURATION, K_BITRATE,
    K_SAMPLE_RATE, K_CHANNELS, K_CHANNEL_MODE, K_MPEG_VERSION, K_LAYER, K_VBR, K_FRAMES,
    K_ENCODER, K_ENCODER_DELAY, K_ENCODER_PADDING, K_DURATION_FROM, K_AUDIO_OFFSET, K_TAG_TYPES,
    K_PICTURES, K_TYPE, K_TYPE_CODE, K_MIME, K_WIDTH, K_HEIGHT, K_DATA, K_CHAPTERS, K_START,
    K_END, K_TITLE, K_SUBTITLE, K_URL, K_RAW, K_AUTHOR, K_COMMENTS, K_PROPERTIES, K_NAME,
    K_VALUE, K_WARNINGS, KEY_COUNT
};
/* The array has exactly KEY_COUNT places, but a text left out in the middle would shift the later
   ones and leave a null at the end without a compile error. */
static const char *const KEY_TEXTS[KEY_COUNT] = {
    "file", "fileBytes", "ok", "status", "error", "tags", "values", "binary", "id", "owner",
    "description", "bytes", "codePage", "encoding", "audio", "duration", "bitrate",
    "sample_rate", "channels", "channel_mode", "mpeg_version", "layer", "vbr", "frames",
    "encoder", "encoder_delay", "encoder_padding", "duration_from", "audio_offset", "tagTypes",
    "pictures", "type", "type_code", "mime", "width", "height", "data", "chapters", "start",
    "end", "title", "subtitle", "url", "raw", "author", "comments", "properties", "name",
    "value", "warnings",
};
/* Filled by PyInit__native before any function of the module can run, and kept for the life of the
   process; put borrows from here. */
static PyObject *keys[KEY_COUNT];

/* A text of the library as a str: strict UTF-8 first; a byte that starts no well-formed
   sequence becomes U+FFFD, one for each such byte, as the JSON writer has it. */
static PyObject *decodedText(const Functions *f, const char *bytes, size_t size) {
    /* A null third argument means strict decoding. Any failure other than a decoding error, such
       as lack of memory, is passed on to the caller unchanged. */
    PyObject *decoded = PyUnicode_DecodeUTF8(bytes, (Py_ssize_t)size, NULL);
    if (decoded != NULL || !PyErr_ExceptionMatches(PyExc_UnicodeDecodeError)) return decoded;
    PyErr_Clear();
    /* At most three bytes (U+FFFD) for each byte. */
    char *mended = PyMem_Malloc(size * 3 + 1);
    /* From here on the bytes are known to hold a malformed sequence, so a mended copy is built and
       decoded in place of the original. */
    if (mended == NULL) return PyErr_NoMemory();
    size_t index = 0, written = 0;
    while (index < size) {
        /* ASCII bytes are settled here without a call into the library. The cast matters where
           char is signed, as a byte such as 0xC3 would otherwise be negative and pass for ASCII. */
        size_t length = (unsigned char)bytes[index] < 0x80 ? 1 : f->utf8SequenceLength(bytes + index, size - index);
        if (length == 0) {
            /* Writes U+FFFD in UTF-8 and moves on by a single input byte. The bytes 41 FF 42 thus
               become 41 EF BF BD 42: three bytes in, five out, within the 3 * 3 + 1 that were
               allocated. */
            memcpy(mended + written, "\xEF\xBF\xBD", 3);
            written += 3;
            length = 1;
        } else {
            memcpy(mended + written, bytes + index, length);
            written += length;
        }
        index += length;
    }
    /* Strict again, so this relies on the library and Python agreeing on what is well formed. A
       sequence accepted by the one and refused by the other would surface here as an error. */
    decoded = PyUnicode_DecodeUTF8(mended, (Py_ssize_t)written, NULL);
    PyMem_Free(mended);
    return decoded;
}

/* Short texts come back file after file (keys, names, "eng", "1"): the str of each is kept
   in a small table, one per slot, so that most files make few new ones. Used with the GIL
   held. */
#define CACHED_TEXT_BYTES 24
/* A slot is found by the hash modulo this number and there is no probing: two texts that share a
   slot replace each other, so the table never grows past 1024 strings. */
#define CACHE_SLOTS 1024
typedef struct CachedText {
    /* The length is needed for the comparison because bytes has no terminator: a text of 24 bytes
       fills it completely. */
    size_t size;
    char bytes[CACHED_TEXT_BYTES];
    /* Null marks a slot never used, which is how the static table starts out. Otherwise the slot
       owns one reference to the str. */
    PyObject *text;
} CachedText;
static CachedText cache[CACHE_SLOTS];

/* Returns a new reference whether the str comes from the cache or is made now, so callers release
   it the same way in both cases. The bytes must not be null and must end in a zero; textOrNone is
   for those that may be null. */
static PyObject *text(const Functions *f, const char *bytes) {
    const size_t size = strlen(bytes);
    if (size > CACHED_TEXT_BYTES) return decodedText(f, bytes, size);
    uint32_t hash = 2166136261u; /* FNV-1a */
    /* The multiplication is meant to wrap at 32 bits. The cast keeps bytes from 0x80 up from being
       sign-extended before the exclusive or. */
    for (size_t index = 0; index < size; ++index) hash = (hash ^ (unsigned char)bytes[index]) * 16777619u;
    CachedText *slot = &cache[hash % CACHE_SLOTS];
    /* Equal hashes are not enough, since different texts can land in one slot; the size and the
       bytes decide. The comparison is on the library's bytes, not on the decoded str, so a mended
       text is found again too. */
    if (slot->text != NULL && slot->size == size && memcmp(slot->bytes, bytes, size) == 0) {
        Py_INCREF(slot->text);
        return slot->text;
    }
    /* Decoded before the slot is touched, so that a failure leaves the old entry whole. */
    PyObject *decoded = decodedText(f, bytes, size);
    if (decoded == NULL) return NULL;
    Py_XDECREF(slot->text);
    /* Two references are needed from here: one that the slot keeps and one that the caller
       receives. */
    Py_INCREF(decoded);
    slot->text = decoded;
    slot->size = size;
    memcpy(slot->bytes, bytes, size);
    return decoded;
}

/* For accessors that may give null: null becomes None, while a text of no bytes stays an empty
   str. */
static PyObject *textOrNone(const Functions *f, const char *bytes) {
    if (bytes == NULL) Py_RETURN_NONE;
    return text(f, bytes);
}

/* Sets dict[key] = value and drops the reference to value; 0, or -1 with an error. */
static int put(PyObject *dict, int key, PyObject *value) {
    /* Accepting null lets callers nest the making of a value inside the call: a maker that failed
       has already set its error, and the failure travels on as -1. */
    if (value == NULL) return -1;
    const int failed = PyDict_SetItem(dict, keys[key], value);
    /* PyDict_SetItem takes a reference of its own, so this one is dropped on success and on
       failure alike. After a successful call the caller may go on using its pointer only while the
       dict holds the value. */
    Py_DECREF(value);
    return failed;
}

/* The number is ignored when it is not known, so a caller may pass a negative value already cast
   to unsigned as long as the first argument is 0. */
static PyObject *numberOrNone(int known, unsigned long long number) {
    if (!known) Py_RETURN_NONE;
    return PyLong_FromUnsignedLongLong(number);
}

/* A number the JSON writes with three decimals, from its thousandths, as json.loads reads it. */
static PyObject *thousandths(uint64_t count) { return PyFloat_FromDouble((double)count / 1000.0); }

/* Builds the audio dict in a chain of put calls joined by ||: the first failure stops the chain
   and the dict is dropped with what it holds. The order of the calls is the order of the keys in
   the dict. */
static PyObject *audioOf(const Functions *f, const Mp3sResult *r) {
    if (!f->hasAudio(r)) Py_RETURN_NONE;
    PyObject *audio = PyDict_New();
    if (audio == NULL) return NULL;
    /* Rounds to whole thousandths before dividing again, so that the float equals the one parsed
       from three decimals: 183.4567 seconds become 183457, then 183.457. */
    const double rounded = round(f->audioDuration(r) * 1000);
    const uint32_t bitrate = f->audioBitrate(r);
    const int64_t frames = f->audioFrames(r);
    const int32_t delay = f->audioEncoderDelay(r), padding = f->audioEncoderPadding(r);
    /* The range test guards the conversion to an integer, which is undefined for values out of
       range. A NaN fails both comparisons and gives 0, as a negative duration does. Below, a
       bitrate of 0 and negative frames, delay or padding become None. */
    if (put(audio, K_DURATION, thousandths(rounded >= 0 && rounded < 1e18 ? (uint64_t)rounded : 0)) ||
        put(audio, K_BITRATE, numberOrNone(bitrate != 0, bitrate)) ||
        put(audio, K_SAMPLE_RATE, PyLong_FromUnsignedLong(f->audioSampleRate(r))) ||
        put(audio, K_CHANNELS, PyLong_FromUnsignedLong(f->audioChannels(r))) ||
        put(audio, K_CHANNEL_MODE, textOrNone(f, f->audioChannelMode(r))) ||
        put(audio, K_MPEG_VERSION, textOrNone(f, f->audioMpegVersion(r))) ||
        put(audio, K_LAYER, PyLong_FromUnsignedLong(f->audioLayer(r))) ||
        put(audio, K_VBR, PyBool_FromLong(f->audioVbr(r))) ||
        put(audio, K_FRAMES, numberOrNone(frames >= 0, (unsigned long long)frames)) ||
        put(audio, K_ENCODER, textOrNone(f, f->audioEncoder(r))) ||
        put(audio, K_ENCODER_DELAY, numberOrNone(delay >= 0, (unsigned long long)delay)) ||
        put(audio, K_ENCODER_PADDING, numberOrNone(padding >= 0, (unsigned long long)padding)) ||
        put(audio, K_DURATION_FROM, textOrNone(f, f->audioDurationFrom(r))) ||
        put(audio, K_AUDIO_OFFSET, PyLong_FromUnsignedLongLong(f->audioOffset(r)))) {
        Py_DECREF(audio);
        return NULL;
    }
    return audio;
}

/* "tags" and "values": every key's joined value, and each of the keys with several values. */
static int putTags(PyObject *result, const Functions *f, const Mp3sResult *r) {
    PyObject *tags = PyDict_New();
    /* The dict is stored first and filled afterwards through the borrowed pointer, so that a
       failure further on needs no release of tags here: the caller drops the whole result. */
    if (put(result, K_TAGS, tags)) return -1;
    PyObject *values = PyDict_New();
    if (put(result, K_VALUES, values)) return -1;
    const size_t count = f->tagCount(r);
    for (size_t index = 0; index < count; ++index) {
        PyObject *key = text(f, f->tagKey(r, index));
        if (key == NULL) return -1;
        PyObject *value = text(f, f->tagValue(r, index));
        /* PyDict_SetItem adds references to key and value of its own, hence the releases below. It
           is skipped when the value could not be made. */
        int failed = value == NULL || PyDict_SetItem(tags, key, value);
        Py_XDECREF(value);
        /* A failure gives a count of 0 here, which skips the list and leads straight to the
           release of the key and the return. */
        const size_t valueCount = failed ? 0 : f->tagValueCount(r, index);
        /* A key with one value appears in tags alone. With two values it gets its joined text in
           tags and a list of two in values. */
        if (valueCount >= 2) {
            PyObject *list = PyList_New((Py_ssize_t)valueCount);
            failed = list == NULL;
            for (size_t at = 0; !failed && at < valueCount; ++at) {
                PyObject *item = text(f, f->tagValueAt(r, index, at));
                /* PyList_SET_ITEM takes over the reference to item. Slots not reached after a
                   failure stay null, which the list's release copes with. */
                if (item == NULL) failed = 1; else PyList_SET_ITEM(list, (Py_ssize_t)at, item);
            }
            failed = failed || PyDict_SetItem(values, key, list);
            Py_XDECREF(list);
        }
        Py_DECREF(key);
        if (failed) return -1;
    }
    return 0;
}

/* One dict for each binary frame. A null owner or description leaves its key out altogether,
   unlike in pictures and chapters, where a missing text is None. */
static PyObject *binaryOf(const Functions *f, const Mp3sResult *r) {
    const size_t count = f->binaryFrameCount(r);
    PyObject *list = PyList_New((Py_ssize_t)count);
    for (size_t index = 0; list != NULL && index < count; ++index) {
        PyObject *frame = PyDict_New();
        /* The accessors are asked only once the dict exists; without it the condition below ends
           the loop before they would matter. */
        const char *owner = frame == NULL ? NULL : f->binaryFrameOwner(r, index);
        const char *description = frame == NULL ? NULL : f->binaryFrameDescription(r, index);
        if (frame == NULL || put(frame, K_ID, text(f, f->binaryFrameId(r, index))) ||
            (owner != NULL && put(frame, K_OWNER, text(f, owner))) ||
            (description != NULL && put(frame, K_DESCRIPTION, text(f, description))) ||
            put(frame, K_BYTES, PyLong_FromUnsignedLongLong(f->binaryFrameBytes(r, index)))) {
            Py_XDECREF(frame);
            /* Py_CLEAR releases the list together with the frames already in it and sets it to
               null, so that the return below reports the failure. */
            Py_CLEAR(list);
            break;
        }
        PyList_SET_ITEM(list, (Py_ssize_t)index, frame);
    }
    return list;
}

/* A list of the texts of `count` items, each asked of `item`. */
static PyObject *textsOf(const Functions *f, const Mp3sResult *r, size_t count,
                         const char *(*item)(const Mp3sResult *, size_t)) {
    /* The count is asked by the caller, who must pair it with the accessor that belongs to it, as
       resultOf does for tag types and for warnings. The texts must not be null, since they go to
       text and not to textOrNone. */
    PyObject *list = PyList_New((Py_ssize_t)count);
    for (size_t index = 0; list != NULL && index < count; ++index) {
        PyObject *entry = text(f, item(r, index));
        if (entry == NULL) {
            Py_CLEAR(list);
            break;
        }
        PyList_SET_ITEM(list, (Py_ssize_t)index, entry);
    }
    return list;
}

/* One dict for each picture, with the "data" member present only when the caller asked for the
   bytes; without it the dict still tells their number. */
static PyObject *picturesOf(const Functions *f, const Mp3sResult *r, int withData) {
    const size_t count = f->pictureCount(r);
    PyObject *list = PyList_New((Py_ssize_t)count);
    for (size_t index = 0; list != NULL && index < count; ++index) {
        PyObject *picture = PyDict_New();
        /* Both dimensions are read beforehand because they are reported together: if either is 0,
           as in 600 by 0, width and height are both None. */
        const uint32_t width = picture == NULL ? 0 : f->pictureWidth(r, index);
        const uint32_t height = picture == NULL ? 0 : f->pictureHeight(r, index);
        int failed =
            picture == NULL || put(picture, K_TYPE, text(f, f->pictureType(r, index))) ||
            put(picture, K_TYPE_CODE, PyLong_FromUnsignedLong(f->pictureTypeCode(r, index))) ||
            put(picture, K_MIME, textOrNone(f, f->pictureMime(r, index))) ||
            put(picture, K_DESCRIPTION, textOrNone(f, f->pictureDescription(r, index))) ||
            put(picture, K_BYTES, PyLong_FromUnsignedLongLong(f->pictureBytes(r, index))) ||
            put(picture, K_WIDTH, numberOrNone(width != 0 && height != 0, width)) ||
            put(picture, K_HEIGHT, numberOrNone(width != 0 && height != 0, height));
        if (!failed && withData) {
            size_t size = 0;
            const void *data = f->pictureData(r, index, &size);
            PyObject *bytes;
            /* Null data gives None, which keeps it apart from a picture whose data is there but
               empty. */
            if (data == NULL) {
                bytes = Py_None;
                Py_INCREF(bytes);
            } else {
                /* Copies the bytes into a Python object, so they outlive the result they came
                   from. */
                bytes = PyBytes_FromStringAndSize(data, (Py_ssize_t)size);
            }
            failed = put(picture, K_DATA, bytes);
        }
        if (failed) {
            Py_XDECREF(picture);
            Py_CLEAR(list);
            break;
        }
        PyList_SET_ITEM(list, (Py_ssize_t)index, picture);
    }
    return list;
}

/* One dict for each chapter. The times come in milliseconds and go out in seconds as floats: 61500
   becomes 61.5. */
static PyObject *chaptersOf(const Functions *f, const Mp3sResult *r) {
    const size_t count = f->chapterCount(r);
    PyObject *list = PyList_New((Py_ssize_t)count);
    for (size_t index = 0; list != NULL && index < count; ++index) {
        PyObject *chapter = PyDict_New();
        if (chapter == NULL || put(chapter, K_ID, textOrNone(f, f->chapterId(r, index))) ||
            put(chapter, K_START, thousandths(f->chapterStartMs(r, index))) ||
            put(chapter, K_END, thousandths(f->chapterEndMs(r, index))) ||
            put(chapter, K_TITLE, textOrNone(f, f->chapterTitle(r, index))) ||
            put(chapter, K_SUBTITLE, textOrNone(f, f->chapterSubtitle(r, index))) ||
            put(chapter, K_URL, textOrNone(f, f->chapterUrl(r, index)))) {
            Py_XDECREF(chapter);
            Py_CLEAR(list);
            break;
        }
        PyList_SET_ITEM(list, (Py_ssize_t)index, chapter);
    }
    return list;
}

/* None when the result has no raw part; otherwise a dict whose properties each hold a name, the
   numeric type and a value chosen by that type. */
static PyObject *rawOf(const Functions *f, const Mp3sResult *r) {
    if (!f->hasRaw(r)) Py_RETURN_NONE;
    PyObject *raw = PyDict_New();
    if (raw == NULL || put(raw, K_TITLE, textOrNone(f, f->rawTitle(r))) ||
        put(raw, K_AUTHOR, textOrNone(f, f->rawAuthor(r))) ||
        put(raw, K_COMMENTS, textOrNone(f, f->rawComments(r)))) {
        Py_XDECREF(raw);
        return NULL;
    }
    const size_t count = f->rawPropertyCount(r);
    PyObject *list = PyList_New((Py_ssize_t)count);
    /* From here raw owns the list and the local pointer is borrowed, so releasing raw is enough on
       each later failure. */
    if (put(raw, K_PROPERTIES, list)) {
        Py_DECREF(raw);
        return NULL;
    }
    for (size_t index = 0; index < count; ++index) {
        const int32_t type = f->rawPropertyType(r, index);
        PyObject *property = PyDict_New();
        if (property == NULL ||
            put(property, K_NAME, textOrNone(f, f->rawPropertyName(r, index))) ||
            put(property, K_TYPE, PyLong_FromLong(type))) {
            Py_XDECREF(property);
            Py_DECREF(raw);
            return NULL;
        }
        /* The property goes into the list before its value is made. From then on it belongs to
           raw, which is why the failure below releases raw alone, while the one above also
           releases the property. */
        PyList_SET_ITEM(list, (Py_ssize_t)index, property);
        PyObject *value;
        /* The type decides which accessor is asked. A property of any other type keeps its name
           and type number, with None as its value. */
        if (type == MP3S_VALUE_INTEGER) {
            value = PyLong_FromUnsignedLongLong(f->rawPropertyNumber(r, index));
        } else if (type == MP3S_VALUE_STRING) {
            value = textOrNone(f, f->rawPropertyText(r, index));
        } else {
            value = Py_None;
            Py_INCREF(value);
        }
        if (put(property, K_VALUE, value)) {
            Py_DECREF(raw);
            return NULL;
        }
    }
    return raw;
}

/* The name's bytes in lowercase hex when they are not UTF-8, else NULL with no error. */
static PyObject *hexUnlessUtf8(const Functions *f, const char *name, size_t size) {
    /* Walks over the name sequence by sequence and stops early at the first malformed one, so an
       index equal to size afterwards proves the whole name well formed. An empty name ends there
       at once. */
    size_t index = 0;
    while (index < size) {
        if ((unsigned char)name[index] < 0x80) {
            ++index;
            continue;
        }
        const size_t length = f->utf8SequenceLength(name + index, size - index);
        if (length == 0) break;
        index += length;
    }
    if (index == size) return NULL;
    PyObject *bytes = PyBytes_FromStringAndSize(name, (Py_ssize_t)size);
    /* Null is also returned when memory runs out, but then with an error set; the caller has to
       ask PyErr_Occurred to tell this from a name that needs no hex. */
    if (bytes == NULL) return NULL;
    /* The hex covers the whole name, not just the malformed part: the bytes 61 FF give "61ff". */
    PyObject *hex = PyObject_CallMethod(bytes, "hex", NULL);
    Py_DECREF(bytes);
    return hex;
}

/* The dict of one result. `given` is what "file" holds; `name` (may be NULL) the name's bytes. */
static PyObject *resultOf(const Functions *f, const Mp3sResult *r, PyObject *given,
                          const char *name, size_t nameSize, int rawWanted, int withData) {
    PyObject *result = PyDict_New();
    if (result == NULL) return NULL;
    /* Uses PyDict_SetItem directly and not put, because given is borrowed from the caller and put
       would drop a reference that is not ours. */
    if (PyDict_SetItem(result, keys[K_FILE], given)) goto failed;
    if (name != NULL) {
        PyObject *hex = hexUnlessUtf8(f, name, nameSize);
        if (hex == NULL && PyErr_Occurred()) goto failed;
        if (hex != NULL && put(result, K_FILE_BYTES, hex)) goto failed;
    }
    const Mp3sStatus status = f->status(r);
    /* A file without a tag counts as a success; for these two statuses the dict has no "error"
       member. */
    const int ok = status == MP3S_OK || status == MP3S_NO_TAG;
    if (put(result, K_OK, PyBool_FromLong(ok)) ||
        put(result, K_STATUS, textOrNone(f, f->statusName(status))))
        goto failed;
    if (!ok) {
        const char *error = f->error(r);
        if (put(result, K_ERROR, text(f, error != NULL ? error : ""))) goto failed;
    }
    /* Dicts keep the order of insertion, so moving a line of this chain changes the order of the
       members, which is meant to match the JSON text. The raw member is there only if the options
       asked for it, and may then still be None. */
    if (putTags(result, f, r) || put(result, K_BINARY, binaryOf(f, r)) ||
        put(result, K_CODE_PAGE, PyLong_FromUnsignedLong(f->codePage(r))) ||
        put(result, K_ENCODING, textOrNone(f, f->encoding(r))) ||
        put(result, K_AUDIO, audioOf(f, r)) ||
        put(result, K_TAG_TYPES, textsOf(f, r, f->tagTypeCount(r), f->tagType)) ||
        put(result, K_PICTURES, picturesOf(f, r, withData)) ||
        put(result, K_CHAPTERS, chaptersOf(f, r)) ||
        (rawWanted && put(result, K_RAW, rawOf(f, r))) ||
        put(result, K_WARNINGS, textsOf(f, r, f->warningCount(r), f->warning)))
        goto failed;
    return result;
failed:
    /* Releases the dict and with it the parts already stored; a part that failed to be made has
       released itself. */
    Py_DECREF(result);
    return NULL;
}

/* Null with an error set when the object is not a capsule of this module's name; callers test for
   null before using the table. */
static const Functions *functionsOf(PyObject *capsule) {
    return PyCapsule_GetPointer(capsule, CAPSULE_NAME);
}

/* Run by Python when the last reference to the capsule goes away. A caller of read_paths holds the
   capsule as an argument, so the table outlasts the reading threads, which are joined before that
   call returns. */
static void freeFunctions(PyObject *capsule) {
    PyMem_Free(PyCapsule_GetPointer(capsule, CAPSULE_NAME));
}

/* bind(addresses): the table of functions from their addresses, in FUNCTION_NAMES's order. */
static PyObject *bind(PyObject *module, PyObject *addresses) {
    (void)module;
    /* Gives a list or tuple whose items can be read by index. The items are borrowed from it, so
       it is released only after the loop. */
    PyObject *sequence = PySequence_Fast(addresses, "addresses must be a sequence of ints");
    if (sequence == NULL) return NULL;
    /* Checked before the loop, which reads FUNCTION_COUNT items without further tests of the
       bounds. */
    if (PySequence_Fast_GET_SIZE(sequence) != (Py_ssize_t)FUNCTION_COUNT) {
        Py_DECREF(sequence);
        return PyErr_Format(PyExc_ValueError, "%zu addresses are needed", (size_t)FUNCTION_COUNT);
    }
    Functions *table = PyMem_Malloc(sizeof(Functions));
    if (table == NULL) {
        Py_DECREF(sequence);
        return PyErr_NoMemory();
    }
    for (size_t index = 0; index < FUNCTION_COUNT; ++index) {
        void *address = PyLong_AsVoidPtr(PySequence_Fast_GET_ITEM(sequence, (Py_ssize_t)index));
        if (address == NULL) {
            /* Null comes both from the address 0 and from an item that is no usable int. In the
               second case an error is already set and is kept; the first gets one that names the
               function. */
            if (!PyErr_Occurred()) PyErr_Format(PyExc_ValueError, "no address for %s", FUNCTION_NAMES[index]);
            PyMem_Free(table);
            Py_DECREF(sequence);
            return NULL;
        }
        /* Every member is a function pointer of one size, in the order of the names. */
        memcpy((char *)table + index * sizeof(void (*)(void)), &address, sizeof address);
    }
    Py_DECREF(sequence);
    /* On success the capsule owns the table and frees it through freeFunctions; if the capsule
       cannot be made, the table is still ours to free. */
    PyObject *capsule = PyCapsule_New(table, CAPSULE_NAME, freeFunctions);
    if (capsule == NULL) PyMem_Free(table);
    return capsule;
}

/* Turns an address given as an int into a pointer. The structure behind it must stay alive and
   unchanged during the call, as reading threads use it with the GIL let go. */
static const Mp3sOptions *optionsAt(PyObject *address) {
    return PyLong_AsVoidPtr(address);
}

/* result(functions, handle, name, given, options, pictures): the dict of a result made by
   a read through ctypes; the handle stays the caller's to free. */
static PyObject *result(PyObject *module, PyObject *const *args, Py_ssize_t count) {
    (void)module;
    if (count != 6) return PyErr_Format(PyExc_TypeError, "result() takes 6 arguments");
    const Functions *f = functionsOf(args[0]);
    const Mp3sResult *handle = PyLong_AsVoidPtr(args[1]);
    const Mp3sOptions *options = optionsAt(args[4]);
    const int withData = PyObject_IsTrue(args[5]);
    /* The conversions above are judged together here. An error that one of them set is kept, and a
       message is made only for a plain zero address. */
    if (f == NULL || handle == NULL || options == NULL || withData < 0) {
        if (!PyErr_Occurred()) PyErr_SetString(PyExc_ValueError, "a null handle or options");
        return NULL;
    }
    /* Stays null when the name is None, and resultOf then adds no "fileBytes" member. */
    const char *name = NULL;
    Py_ssize_t nameSize = 0;
    /* The pointer leads into the bytes object, which the caller's arguments keep alive. As the
       size is asked for too, a zero byte inside the name is no error. */
    if (args[2] != Py_None && PyBytes_AsStringAndSize(args[2], (char **)&name, &nameSize)) return NULL;
    return resultOf(f, handle, args[3], name, (size_t)nameSize, (options->flags & MP3S_WANT_RAW) != 0,
                    withData);
}

/* Files read on threads of their own, which never touch Python, while the calling thread
   makes the dicts in the files' order, holding the GIL. Each reader takes a run of
   RUN_FILES files at a time, so that the lock, and a wait of the dicts for the readers,
   come once a run, not once a file (a wait per file cost a context switch per file). A
   reader runs at most `window` runs ahead of the dicts, so that results (and the pictures'
   bytes they may hold) waiting for their dict stay few. */
#define RUN_FILES 16

typedef struct Readers {
    const Functions *f;
    const Mp3sOptions *options;
    /* Borrowed from the bytes objects of the names tuple, one for each file. */
    const char **paths;
    /* One place for each file. The reader that took a run fills its places without the lock;
       setting done under the lock is what makes them visible to the thread of the dicts. */
    Mp3sResult **handles;
    unsigned char *done;   /* per run; under lock */
    size_t files;
    size_t runs;
    size_t next;           /* the next run to read; under lock */
    size_t made;           /* runs whose dicts are made; under lock */
    size_t freed;          /* runs whose results are freed, by the readers; under lock */
    /* Set once before the threads start and not changed afterwards, like files and runs, so these
       are read without the lock. */
    size_t window;
    /* Lets a reader signal just when the run it finished is the one awaited, instead of after each
       run. */
    size_t waitedFor;      /* the run the dicts wait for, or SIZE_MAX; under lock */
    int stop;              /* no more files to be started; under lock */
    /* Spares the thread of the dicts a broadcast when no reader is waiting for room. */
    int readersWaiting;    /* readers waiting for room; under lock */
    pthread_mutex_t lock;
    pthread_cond_t fileDone;
    pthread_cond_t room;
} Readers;

/* The index after the run's last file, cut at the number of files: with 33 files, run 1 ends at 32
   and run 2 at 33, holding one file. */
static size_t runEnd(const Readers *readers, size_t run) {
    return (run + 1) * RUN_FILES < readers->files ? (run + 1) * RUN_FILES : readers->files;
}

/* Called without the lock, so the run must belong to the calling thread alone: a reader has
   claimed it through freed, or the readers are already joined. */
static void freeRun(Readers *readers, size_t run) {
    for (size_t index = run * RUN_FILES; index < runEnd(readers, run); ++index) {
        readers->f->freeResult(readers->handles[index]);
        readers->handles[index] = NULL;
    }
}

/* The body of a reading thread. Each turn frees the runs whose dicts are made, waits for room in
   the window, claims the next run and reads it. The lock is held for the counters and let go for
   the freeing and the reading. */
static void *readFiles(void *argument) {
    Readers *readers = argument;
    pthread_mutex_lock(&readers->lock);
    for (;;) {
        /* The results whose dicts are made are freed here, not by the thread of the dicts:
           a free of memory that another thread allocated, and touched last, costs more. */
        while (readers->freed < readers->made) {
            /* Advancing the counter under the lock claims the run, so two readers cannot free the
               same one. */
            const size_t run = readers->freed++;
            pthread_mutex_unlock(&readers->lock);
            freeRun(readers, run);
            pthread_mutex_lock(&readers->lock);
        }
        /* The conditions are tested again after each wake-up, as another reader may have taken the
           room or the last run, or stop may have been set. */
        while (!readers->stop && readers->next < readers->runs &&
               readers->next >= readers->made + readers->window) {
            ++readers->readersWaiting;
            pthread_cond_wait(&readers->room, &readers->lock);
            --readers->readersWaiting;
        }
        /* Runs not yet freed at this point are left to readOnThreads, which frees them after
           joining the threads. */
        if (readers->stop || readers->next >= readers->runs) break;
        /* Claims the run in the same way, so each run is read by one thread and its handles have a
           single writer. */
        const size_t run = readers->next++;
        pthread_mutex_unlock(&readers->lock);
        for (size_t index = run * RUN_FILES; index < runEnd(readers, run); ++index)
            readers->handles[index] = readers->f->readPath(readers->paths[index], readers->options);
        pthread_mutex_lock(&readers->lock);
        /* Set after the whole run is read, never file by file: the thread of the dicts may touch
           the handles of a run once this is 1. */
        readers->done[run] = 1;
        /* waitedFor is compared under the same lock under which waitForRun sets it and tests done,
           so the wake-up cannot be lost. */
        if (readers->waitedFor == run) pthread_cond_signal(&readers->fileDone);
    }
    pthread_mutex_unlock(&readers->lock);
    return NULL;
}

/* Waits, with the GIL let go, until run `run` is read. */
static void waitForRun(Readers *readers, size_t run) {
    Py_BEGIN_ALLOW_THREADS
    pthread_mutex_lock(&readers->lock);
    /* Announced before done is tested and in the same locked stretch. If the run was finished
       meanwhile, the loop below does not wait at all. */
    readers->waitedFor = run;
    while (!readers->done[run]) pthread_cond_wait(&readers->fileDone, &readers->lock);
    readers->waitedFor = SIZE_MAX;
    /* The lock is released before the GIL is taken back, so that no reader is held up while this
       thread waits for the GIL. */
    pthread_mutex_unlock(&readers->lock);
    Py_END_ALLOW_THREADS
}

/* Files whose dicts are made between two looks at Python's signals (Ctrl-C stops a run). */
#define SIGNAL_CHECK_FILES 256
/* Files read in one stretch with the GIL let go when the calling thread reads alone. */
#define SERIAL_BATCH_FILES 32

/* The dict of file `index`, or None when no result could be allocated. */
static PyObject *madeEntry(const Functions *f, const Mp3sResult *handle, PyObject *names,
                           PyObject *givens, Py_ssize_t index, const char *path, int rawWanted,
                           int withData) {
    /* The result is a new reference, or null with an error set. The handle is not freed here:
       readSerially does it at once, while the reading threads do it later, run by run. */
    PyObject *entry;
    if (handle == NULL) {
        entry = Py_None;
        Py_INCREF(entry);
    } else {
        entry = resultOf(f, handle, PyTuple_GET_ITEM(givens, index), path,
                         (size_t)PyBytes_GET_SIZE(PyTuple_GET_ITEM(names, index)), rawWanted,
                         withData);
    }
    return entry;
}

/* The calling thread alone: batches read with the GIL let go, then their dicts. */
static int readSerially(const Functions *f, const Mp3sOptions *options, const char **paths,
                        PyObject *names, PyObject *givens, PyObject *list, int withData) {
    const Py_ssize_t files = PyTuple_GET_SIZE(names);
    const int rawWanted = (options->flags & MP3S_WANT_RAW) != 0;
    Mp3sResult *handles[SERIAL_BATCH_FILES];
    for (Py_ssize_t start = 0; start < files; start += SERIAL_BATCH_FILES) {
        /* The last batch may be short: with 70 files the third one starts at 64 and ends at 70,
           since only 6 are left. */
        const Py_ssize_t end = files - start < SERIAL_BATCH_FILES ? files : start + SERIAL_BATCH_FILES;
        /* Within this stretch no Python object may be touched. The paths are plain pointers into
           bytes that the names tuple holds. */
        Py_BEGIN_ALLOW_THREADS
        for (Py_ssize_t index = start; index < end; ++index)
            handles[index - start] = f->readPath(paths[index], options);
        Py_END_ALLOW_THREADS
        for (Py_ssize_t index = start; index < end; ++index) {
            PyObject *entry = madeEntry(f, handles[index - start], names, givens, index,
                                        paths[index], rawWanted, withData);
            /* Freed whether or not the dict could be made, which is why the clean-up below begins
               with the next file. */
            f->freeResult(handles[index - start]);
            handles[index - start] = NULL;
            if (entry == NULL) {
                /* The rest of the batch is already read and would be lost otherwise; later batches
                   have not been started. */
                for (Py_ssize_t rest = index + 1; rest < end; ++rest) f->freeResult(handles[rest - start]);
                return -1;
            }
            PyList_SET_ITEM(list, index, entry);
        }
        /* Looked at once a batch. By now the batch's handles are all freed, so returning leaves
           nothing behind but the list, which the caller releases. */
        if (PyErr_CheckSignals()) return -1;
    }
    return 0;
}

/* Starts the readers, makes the dicts run by run in the files' order, then stops and joins the
   readers on success and failure alike. readPaths calls this with at least two jobs, and so with
   at least two files. */
static int readOnThreads(const Functions *f, const Mp3sOptions *options, const char **paths,
                         PyObject *names, PyObject *givens, PyObject *list, int withData,
                         size_t jobs) {
    const size_t files = (size_t)PyTuple_GET_SIZE(names);
    const int rawWanted = (options->flags & MP3S_WANT_RAW) != 0;
    /* Members not named here start at zero. The runs are rounded up: 33 files give 48 / 16 = 3.
       With 8 jobs the window is 20 runs, or 320 files ahead of the dicts. */
    Readers readers = {
        .f = f, .options = options, .paths = paths, .files = files,
        .runs = (files + RUN_FILES - 1) / RUN_FILES, .window = 4 + 2 * jobs, .waitedFor = SIZE_MAX,
    };
    readers.handles = PyMem_Calloc(files, sizeof *readers.handles);
    readers.done = PyMem_Calloc(readers.runs, 1);
    pthread_t *threads = PyMem_Calloc(jobs, sizeof *threads);
    /* Each pointer is null or valid at this point, and PyMem_Free accepts null, so the three can
       be freed without finding out which one failed. */
    if (readers.handles == NULL || readers.done == NULL || threads == NULL) {
        PyMem_Free(readers.handles);
        PyMem_Free(readers.done);
        PyMem_Free(threads);
        PyErr_NoMemory();
        return -1;
    }
    pthread_mutex_init(&readers.lock, NULL);
    pthread_cond_init(&readers.fileDone, NULL);
    pthread_cond_init(&readers.room, NULL);
    /* Fewer threads than asked for are enough, as the runs are shared out through next. Only the
       started ones are joined later, and an error is raised when there are none. */
    size_t started = 0;
    while (started < jobs && pthread_create(&threads[started], NULL, readFiles, &readers) == 0) ++started;
    int failed = 0;
    if (started == 0) {
        PyErr_SetString(PyExc_OSError, "no reading thread could be started");
        failed = 1;
    }
    for (size_t run = 0; !failed && run < readers.runs; ++run) {
        /* A short look first: when the run is already read, the GIL need not be let go and taken
           back. Taking the lock with the GIL held cannot deadlock, because the readers never ask
           for the GIL. */
        pthread_mutex_lock(&readers.lock);
        const int ready = readers.done[run];
        pthread_mutex_unlock(&readers.lock);
        if (!ready) waitForRun(&readers, run);
        /* The handles are read without the lock. That is sound because done was seen under it, and
           the readers free this run only after made has passed it. */
        for (size_t index = run * RUN_FILES; index < runEnd(&readers, run); ++index) {
            PyObject *entry = madeEntry(f, readers.handles[index], names, givens,
                                        (Py_ssize_t)index, paths[index], rawWanted, withData);
            if (entry == NULL) {
                failed = 1;
                break;
            }
            PyList_SET_ITEM(list, (Py_ssize_t)index, entry);
        }
        pthread_mutex_lock(&readers.lock);
        /* Moved on even when a dict failed, since no more dicts are made from this run. This hands
           its results to the readers to free and opens room in the window. */
        readers.made = run + 1;
        if (readers.readersWaiting > 0) pthread_cond_broadcast(&readers.room);
        pthread_mutex_unlock(&readers.lock);
        /* 256 / 16 makes this a look at the signals every 16 runs. A pending Ctrl-C then counts as
           a failure, and the loop ends with the exception set. */
        if (!failed && (run + 1) % (SIGNAL_CHECK_FILES / RUN_FILES) == 0 && PyErr_CheckSignals()) failed = 1;
    }
    pthread_mutex_lock(&readers.lock);
    /* Needed after a failure, when readers may be waiting for room that would never come. The
       broadcast wakes them all so that each sees it and leaves. */
    readers.stop = 1;
    pthread_cond_broadcast(&readers.room);
    pthread_mutex_unlock(&readers.lock);
    /* Joining may take as long as a reader needs to finish its current run, so other Python
       threads are allowed to go on meanwhile. */
    Py_BEGIN_ALLOW_THREADS
    for (size_t thread = 0; thread < started; ++thread) pthread_join(threads[thread], NULL);
    Py_END_ALLOW_THREADS
    /* What the readers left: the last runs, and after a failure the runs left without dicts. */
    for (size_t run = readers.freed; run < readers.runs; ++run) freeRun(&readers, run);
    /* Done after the join: a thread still using the lock or a condition would make destroying them
       undefined. */
    pthread_cond_destroy(&readers.room);
    pthread_cond_destroy(&readers.fileDone);
    pthread_mutex_destroy(&readers.lock);
    PyMem_Free(readers.handles);
    PyMem_Free(readers.done);
    PyMem_Free(threads);
    return failed ? -1 : 0;
}

/* read_paths(functions, names, givens, options, pictures, jobs): the files named (a tuple of
   bytes) read on `jobs` threads of their own (jobs 1: on the calling thread, the GIL let go
   while it reads), their dicts in order; None where no result could be allocated. */
static PyObject *readPaths(PyObject *module, PyObject *const *args, Py_ssize_t count) {
    (void)module;
    if (count != 6) return PyErr_Format(PyExc_TypeError, "read_paths() takes 6 arguments");
    /* The capsule and the tuples are borrowed from the caller's arguments, which hold them for the
       whole call, including the stretches without the GIL. */
    const Functions *f = functionsOf(args[0]);
    const Mp3sOptions *options = optionsAt(args[3]);
    const int withData = PyObject_IsTrue(args[4]);
    const Py_ssize_t jobs = PyLong_AsSsize_t(args[5]);
    /* A value of -1 for jobs is ambiguous, as it is also the mark of a failed conversion, so the
       error is asked for as well. A true -1 goes on to the test below. */
    if (f == NULL || options == NULL || withData < 0 || (jobs == -1 && PyErr_Occurred())) {
        if (!PyErr_Occurred()) PyErr_SetString(PyExc_ValueError, "null options");
        return NULL;
    }
    if (jobs < 1) return PyErr_Format(PyExc_ValueError, "jobs must be at least 1");
    if (!PyTuple_Check(args[1]) || !PyTuple_Check(args[2]) ||
        PyTuple_GET_SIZE(args[1]) != PyTuple_GET_SIZE(args[2])) {
        return PyErr_Format(PyExc_TypeError, "names and givens must be tuples of one length");
    }
    PyObject *names = args[1], *givens = args[2];
    const Py_ssize_t files = PyTuple_GET_SIZE(names);
    const char **paths = PyMem_Calloc((size_t)files + 1, sizeof *paths);
    if (paths == NULL) return PyErr_NoMemory();
    for (Py_ssize_t index = 0; index < files; ++index) {
        /* The tuple holds the bytes, which cannot change, while the GIL is let go. */
        PyObject *name = PyTuple_GET_ITEM(names, index);
        /* Tested for each name because PyBytes_AS_STRING and PyBytes_GET_SIZE do no checking of
           their own. */
        if (!PyBytes_Check(name)) {
            PyMem_Free((void *)paths);
            return PyErr_Format(PyExc_TypeError, "names must be bytes");
        }
        paths[index] = PyBytes_AS_STRING(name);
    }
    PyObject *list = PyList_New(files);
    if (list != NULL) {
        /* Never more threads than files. For no files this is 0 and readSerially returns at once,
           leaving an empty list; 8 jobs for 3 files give 3 threads. */
        const size_t threads = (size_t)jobs < (size_t)files ? (size_t)jobs : (size_t)files;
        const int failed = threads <= 1
            ? readSerially(f, options, paths, names, givens, list, withData)
            : readOnThreads(f, options, paths, names, givens, list, withData, threads);
        /* The list may be partly filled after a failure. Clearing it drops the dicts made so far
           and returns null, with the error already set. */
        if (failed) Py_CLEAR(list);
    }
    PyMem_Free((void *)paths);
    return list;
}

/* The cast by way of a function without parameters lets a function taking an array and a count
   stand in the table's field of another type; METH_FASTCALL tells Python to call it with its real
   signature. */
static PyMethodDef methods[] = {
    {"bind", bind, METH_O, "The table of libmp3summary's functions from their addresses."},
    {"result", (PyCFunction)(void (*)(void))result, METH_FASTCALL,
     "The dict of one result read through ctypes."},
    {"read_paths", (PyCFunction)(void (*)(void))readPaths, METH_FASTCALL,
     "The dicts of files read on threads with the GIL let go."},
    {NULL, NULL, 0, NULL},
};

/* The size -1 says that the module keeps its state in globals, here keys and cache, and so does
   not support several copies in sub-interpreters. */
static struct PyModuleDef moduleDefinition = {
    PyModuleDef_HEAD_INIT, "mp3summary._native",
    "Results of libmp3summary made into dicts in C, and files read with the GIL let go.", -1,
    methods, NULL, NULL, NULL, NULL,
};

PyMODINIT_FUNC PyInit__native(void) {
    for (int index = 0; index < KEY_COUNT; ++index) {
        /* A key already made is kept, so a second initialisation, or one after a failure halfway,
           reuses it instead of leaking it. Interned strs make the lookups in the dicts quick. */
        if (keys[index] == NULL) keys[index] = PyUnicode_InternFromString(KEY_TEXTS[index]);
        if (keys[index] == NULL) return NULL;
    }
    PyObject *module = PyModule_Create(&moduleDefinition);
    if (module == NULL) return NULL;
    PyObject *names = PyTuple_New((Py_ssize_t)FUNCTION_COUNT);
    for (size_t index = 0; names != NULL && index < FUNCTION_COUNT; ++index) {
        PyObject *name = PyUnicode_FromString(FUNCTION_NAMES[index]);
        /* Clearing names on a failure also ends the loop, whose condition tests it, and leads to
           the common failure path below. */
        if (name == NULL) Py_CLEAR(names); else PyTuple_SET_ITEM(names, (Py_ssize_t)index, name);
    }
    /* PyModule_AddObject takes over the reference only when it succeeds. On failure names is still
       ours, or null if it was never made, hence Py_XDECREF. */
    if (names == NULL || PyModule_AddObject(module, "FUNCTIONS", names)) {
        Py_XDECREF(names);
        Py_DECREF(module);
        return NULL;
    }
    return module;
}
