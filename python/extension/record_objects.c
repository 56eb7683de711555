/* record_objects.c -- a record read in one pass into the dicts, lists and texts it holds. */
#include "record_objects.h"

#include <string.h>

/* A record names a key by its place in this table, so the three lists must expand here in the
   order of enum RecordKey; a list moved or left out would give values the wrong names. */
static const char *const KEY_TEXTS[KEY_COUNT] = {
#define RECORD_MEMBER_TEXT(Id, name, kind, presence) name,
    MP3S_RESULT_MEMBERS(RECORD_MEMBER_TEXT)
#undef RECORD_MEMBER_TEXT
#define RECORD_AUDIO_TEXT(Id, name, kind) name,
    MP3S_AUDIO_MEMBERS(RECORD_AUDIO_TEXT)
#undef RECORD_AUDIO_TEXT
#define RECORD_INNER_TEXT(Id, name) name,
    RECORD_INNER_KEYS(RECORD_INNER_TEXT)
#undef RECORD_INNER_TEXT
};
/* Filled by recordObjectsInit and then kept. dict() takes keys from here without a check for NULL,
   so that call must have succeeded before the first record is read. */
static PyObject *keys[KEY_COUNT];

/* May be called again, also after a failure: keys already made are kept and only those still NULL
   are tried. */
int recordObjectsInit(void) {
    for (int index = 0; index < KEY_COUNT; ++index) {
        if (keys[index] == NULL) keys[index] = PyUnicode_InternFromString(KEY_TEXTS[index]);
        if (keys[index] == NULL) return -1;
    }
    return 0;
}

/* Short texts come back file after file (keys, names, "eng", "1"): the str of each is kept
   in a small table, one per slot, so that most files make few new ones. */
#define CACHED_TEXT_BYTES 24
#define CACHE_SLOTS 1024
/* A slot is empty while `text` is NULL; otherwise it owns one reference to `text`. `bytes` has no
   closing zero, so only its first `size` bytes count. No lock guards the table: the GIL does. */
typedef struct CachedText {
    size_t size;
    char bytes[CACHED_TEXT_BYTES];
    PyObject *text;
} CachedText;
static CachedText cache[CACHE_SLOTS];

/* Returns a new reference, cached or not. The hash only picks the slot, the size and bytes decide:
   texts that share a slot push each other out. An empty text keeps the starting hash 2166136261,
   so it goes to slot 453. */
static PyObject *text(const char *bytes, size_t size) {
    if (size > CACHED_TEXT_BYTES) return PyUnicode_DecodeUTF8(bytes, (Py_ssize_t)size, NULL);
    uint32_t hash = 2166136261u; /* FNV-1a */
    for (size_t index = 0; index < size; ++index) hash = (hash ^ (unsigned char)bytes[index]) * 16777619u;
    CachedText *slot = &cache[hash % CACHE_SLOTS];
    if (slot->text != NULL && slot->size == size && memcmp(slot->bytes, bytes, size) == 0) {
        Py_INCREF(slot->text);
        return slot->text;
    }
    /* Decoded before the slot is touched, so that a failure leaves the old entry whole. */
    PyObject *decoded = PyUnicode_DecodeUTF8(bytes, (Py_ssize_t)size, NULL);
    if (decoded == NULL) return NULL;
    Py_XDECREF(slot->text);
    /* One reference is the slot's, the one from decoding goes to the caller. */
    Py_INCREF(decoded);
    slot->text = decoded;
    slot->size = size;
    memcpy(slot->bytes, bytes, size);
    return decoded;
}

/* Holds no end: the ops, counts and sizes in the record alone say where reading stops, so only a
   record that did not fail may be read. */
typedef struct Cursor {
    const unsigned char *at;
    PyObject *given;
} Cursor;

/* Copies, since a number follows a one-byte op and may lie at an address not aligned for its type. */
static void take(Cursor *cursor, void *into, size_t size) {
    memcpy(into, cursor->at, size);
    cursor->at += size;
}

static PyObject *value(Cursor *cursor);

/* Reads entries up to OP_DICT_END, not up to the count, which is only stepped over. On an error
   the cursor stays in the middle of the record, which is harmless because each caller gives up on
   NULL. */
static PyObject *dict(Cursor *cursor) {
    uint32_t count;
    take(cursor, &count, sizeof count);
    (void)count; /* the limited API has no dict made at its size */
    PyObject *made = PyDict_New();
    while (made != NULL && *cursor->at != OP_DICT_END) {
        PyObject *name;
        /* An entry starts with OP_KEY_NAME and a key's number, or with OP_TEXT, whose size and
           bytes follow. */
        if (*cursor->at++ == OP_KEY_NAME) {
            name = keys[*cursor->at++];
            /* text() gives the other branch a new reference, so this one takes one too; both are
               dropped below. */
            Py_INCREF(name);
        } else {
            uint32_t size;
            take(cursor, &size, sizeof size);
            name = text((const char *)cursor->at, size);
            cursor->at += size;
        }
        PyObject *item = name == NULL ? NULL : value(cursor);
        /* PyDict_SetItem takes references of its own, hence the two drops after it. */
        if (item == NULL || PyDict_SetItem(made, name, item)) Py_CLEAR(made);
        Py_XDECREF(name);
        Py_XDECREF(item);
    }
    ++cursor->at;
    return made;
}

static PyObject *list(Cursor *cursor) {
    uint32_t count;
    take(cursor, &count, sizeof count);
    PyObject *made = PyList_New(count);
    for (uint32_t index = 0; made != NULL && index < count; ++index) {
        PyObject *item = value(cursor);
        /* PyList_SetItem takes over the item's reference even when it fails, so the item is not
           dropped here. */
        if (item == NULL || PyList_SetItem(made, index, item)) Py_CLEAR(made);
    }
    return made;
}

/* Reads one op and what belongs to it, and leaves the cursor on the byte after; dict() and list()
   come back here for what they hold. */
static PyObject *value(Cursor *cursor) {
    switch (*cursor->at++) {
        case OP_DICT: return dict(cursor);
        case OP_LIST: return list(cursor);
        case OP_TEXT: {
            uint32_t size;
            take(cursor, &size, sizeof size);
            PyObject *made = text((const char *)cursor->at, size);
            cursor->at += size;
            return made;
        }
        case OP_NONE: Py_RETURN_NONE;
        case OP_TRUE: Py_RETURN_TRUE;
        case OP_FALSE: Py_RETURN_FALSE;
        case OP_NUMBER: {
            uint64_t number;
            take(cursor, &number, sizeof number);
            return PyLong_FromUnsignedLongLong(number);
        }
        case OP_SIGNED: {
            int64_t number;
            take(cursor, &number, sizeof number);
            return PyLong_FromLongLong(number);
        }
        case OP_FLOAT: {
            double number;
            take(cursor, &number, sizeof number);
            return PyFloat_FromDouble(number);
        }
        /* The record holds only the address and size of these bytes. They are copied here, so the
           result they belong to must not be freed before. */
        case OP_BYTES_AT: {
            const char *data;
            size_t size;
            take(cursor, &data, sizeof data);
            take(cursor, &size, sizeof size);
            return PyBytes_FromStringAndSize(data, (Py_ssize_t)size);
        }
        case OP_FILE:
            Py_INCREF(cursor->given);
            return cursor->given;
        default:
            return PyErr_Format(PyExc_SystemError, "a result record is damaged");
    }
}

PyObject *objectOfRecord(const Record *record, PyObject *given) {
    /* A failed record can break off at any byte, so it is not read at all. */
    if (record->failed) return PyErr_NoMemory();
    Cursor cursor = {record->bytes, given};
    return value(&cursor);
}

/* After an error the lists keep the values already put, so the caller should discard them. */
int recordIntoColumns(const Record *record, PyObject *const *lists, size_t listCount,
                      Py_ssize_t index) {
    if (record->failed) {
        PyErr_NoMemory();
        return -1;
    }
    Cursor cursor = {record->bytes, Py_None};
    while (*cursor.at == OP_COLUMN) {
        ++cursor.at;
        uint32_t column;
        take(&cursor, &column, sizeof column);
        /* Leaves the cursor on the value's op, which is not OP_DICT_END, so that the check after
           the loop reports the record. */
        if (column >= listCount) break;
        PyObject *item = value(&cursor);
        if (item == NULL) return -1;
        /* A key that a file has twice gives its column the last value, as a dict would. */
        if (PyList_SetItem(lists[column], index, item)) return -1; /* drops the value before */
    }
    if (*cursor.at != OP_DICT_END) {
        PyErr_SetString(PyExc_SystemError, "a record of columns is damaged");
        return -1;
    }
    return 0;
}
