/* json_lines.c -- a frame's rows written as JSON Lines in C: most of the values of a
 * collection's frame are missing, and writing each of them in Python cost more than all
 * the rest of a partition's work. The text is what json.dumps(ensure_ascii=False) writes. */
#include "json_lines.h"
#include "utf8_text.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

/* Turns columns of Python values into one bytes object holding a JSON object on each line.
   rowsAsJsonLines checks its arguments, encodes the names once into a key buffer, then goes row by
   row, copying a slice of that buffer and handing the cell to putValue, which picks the JSON form
   by type. Both buffers are a Text, whose size counts the bytes in use and capacity those
   allocated; a zeroed Text is a valid empty one. The helpers return 0, or nonzero with a Python
   exception already set, so callers just pass a failure up. */
typedef struct Text {
    char *bytes;
    size_t size;
    size_t capacity;
} Text;

/* Makes room for more bytes but leaves size alone: the caller writes, then advances it. With 65536
   bytes in use and 100000 more wanted, 131072 is too small and 262144 is taken. The block may
   move, so pointers into it from before the call must not be used afterwards. */
static int grow(Text *text, size_t more) {
    if (text->size + more <= text->capacity) return 0;
    size_t capacity = text->capacity == 0 ? 65536 : text->capacity;
    while (capacity < text->size + more) {
        /* Stops before a doubling that would pass the largest size a Python object can have. */
        if (capacity > PY_SSIZE_T_MAX / 2) {
            PyErr_NoMemory();
            return -1;
        }
        capacity *= 2;
    }
    /* A failed realloc leaves the old block alive, so the result goes to a local first and
       text->bytes can still be freed. */
    char *bytes = PyMem_Realloc(text->bytes, capacity);
    if (bytes == NULL) {
        PyErr_NoMemory();
        return -1;
    }
    text->bytes = bytes;
    text->capacity = capacity;
    return 0;
}

/* Appends the bytes as they are, neither quoted nor escaped. They must not lie in the same text,
   since grow may move that block before the copy. */
static int put(Text *text, const char *bytes, size_t size) {
    if (grow(text, size)) return -1;
    memcpy(text->bytes + text->size, bytes, size);
    text->size += size;
    return 0;
}

/* UTF-8 as a JSON string: quoted, with '"', '\\' and the control characters escaped. */
static int putUtf8(Text *text, const char *bytes, Py_ssize_t size) {
    /* At most six bytes ("\u00XX") for each byte, and the quotes. */
    if ((size_t)size > (PY_SSIZE_T_MAX - 2) / 6) {
        PyErr_NoMemory();
        return -1;
    }
    /* Reserving the worst case once lets the loop write through a bare pointer with no further
       checks. A two-byte string reserves 14 bytes and, with nothing to escape, uses 4. */
    if (grow(text, (size_t)size * 6 + 2)) return -1;
    char *at = text->bytes + text->size;
    *at++ = '"';
    for (Py_ssize_t index = 0; index < size; ++index) {
        /* Unsigned, so that the bytes of multi-byte characters, 0x80 and above, pass the test
           below and are copied unchanged. */
        const unsigned char byte = (unsigned char)bytes[index];
        if (byte >= 0x20 && byte != '"' && byte != '\\') {
            *at++ = (char)byte;
            continue;
        }
        *at++ = '\\';
        switch (byte) {
            case '"': *at++ = '"'; break;
            case '\\': *at++ = '\\'; break;
            case '\n': *at++ = 'n'; break;
            case '\r': *at++ = 'r'; break;
            case '\t': *at++ = 't'; break;
            case '\b': *at++ = 'b'; break;
            case '\f': *at++ = 'f'; break;
            default: {
                static const char digits[] = "0123456789abcdef";
                *at++ = 'u';
                *at++ = '0';
                *at++ = '0';
                *at++ = digits[byte >> 4];
                *at++ = digits[byte & 0xF];
            }
        }
    }
    *at++ = '"';
    text->size = (size_t)(at - text->bytes);
    return 0;
}

/* A str as a JSON string. */
static int putString(Text *text, PyObject *value) {
    Py_ssize_t size = 0;
    PyObject *owner = NULL;
    const char *bytes = utf8Of(value, &size, &owner);
    const int failed = bytes == NULL || putUtf8(text, bytes, size);
    /* Released only after the bytes were copied, as they may belong to owner. */
    Py_XDECREF(owner);
    return failed ? -1 : 0;
}

/* Appends str(value) unquoted, for an int too big for long long. str() can fail too, and its
   exception is passed on. */
static int putNumberText(Text *text, PyObject *value) {
    PyObject *shown = PyObject_Str(value);
    if (shown == NULL) return -1;
    Py_ssize_t size = 0;
    PyObject *owner = NULL;
    const char *bytes = utf8Of(shown, &size, &owner);
    const int failed = bytes == NULL || put(text, bytes, (size_t)size);
    Py_XDECREF(owner);
    Py_DECREF(shown);
    return failed ? -1 : 0;
}

/* Appends one cell. The missing marker is compared by identity and first, so it never reaches the
   type error at the end. */
static int putValue(Text *text, PyObject *value, PyObject *missing) {
    if (value == Py_None || value == missing) return put(text, "null", 4);
    if (PyUnicode_Check(value)) return putString(text, value);
    /* bool is a subclass of int, so it must be tested before PyLong_Check, or True would be
       written as 1. */
    if (PyBool_Check(value)) return value == Py_True ? put(text, "true", 4) : put(text, "false", 5);
    if (PyLong_Check(value)) {
        int overflow = 0;
        const long long number = PyLong_AsLongLongAndOverflow(value, &overflow);
        /* -1 is also an ordinary value, so only a set exception means failure. An int out of range
           sets overflow without an exception. */
        if (number == -1 && PyErr_Occurred()) return -1;
        if (overflow) return putNumberText(text, value);
        char digits[32];
        /* The longest number, -9223372036854775808, has 20 characters, so 32 bytes hold it with
           its terminator. */
        const int size = snprintf(digits, sizeof digits, "%lld", number);
        return put(text, digits, (size_t)size);
    }
    if (PyFloat_Check(value)) {
        const double number = PyFloat_AsDouble(value);
        if (!isfinite(number)) return put(text, "null", 4);
        /* As float's repr, which json writes. */
        char *digits = PyOS_double_to_string(number, 'r', 0, Py_DTSF_ADD_DOT_0, NULL);
        if (digits == NULL) return -1;
        const int failed = put(text, digits, strlen(digits));
        PyMem_Free(digits);
        return failed;
    }
    if (PyIndex_Check(value)) {
        /* numpy's integers, as pandas' masked arrays give them. */
        PyObject *number = PyNumber_Index(value);
        if (number == NULL) return -1;
        /* PyNumber_Index gives an int, so this call ends in the PyLong_Check branch and goes no
           deeper. */
        const int failed = putValue(text, number, missing);
        Py_DECREF(number);
        return failed;
    }
    PyErr_Format(PyExc_TypeError, "a value to write as JSON must be a str, bool, int, float or "
                 "missing, not %S", (PyObject *)Py_TYPE(value));
    return -1;
}

PyObject *rowsAsJsonLines(PyObject *module, PyObject *const *args, Py_ssize_t count) {
    (void)module;
    if (count != 3) return PyErr_Format(PyExc_TypeError, "rows_as_json_lines() takes 3 arguments");
    PyObject *names = args[0], *columns = args[1], *missing = args[2];
    if (!PyTuple_Check(names) || !PyTuple_Check(columns) ||
        PyTuple_Size(names) != PyTuple_Size(columns)) {
        return PyErr_Format(PyExc_TypeError, "names and columns must be tuples of one length");
    }
    const Py_ssize_t width = PyTuple_Size(columns);
    Py_ssize_t rows = 0;
    /* Column 0 sets the number of rows. Nothing is allocated yet, so these checks may return
       directly; later failures must leave through done. */
    for (Py_ssize_t column = 0; column < width; ++column) {
        PyObject *values = PyTuple_GetItem(columns, column);
        if (!PyList_Check(values) || !PyUnicode_Check(PyTuple_GetItem(names, column))) {
            return PyErr_Format(PyExc_TypeError, "each column must be a list, each name a str");
        }
        if (column == 0) rows = PyList_Size(values);
        if (PyList_Size(values) != rows) {
            return PyErr_Format(PyExc_ValueError, "the columns must be of one length");
        }
    }
    /* Each member's name, quoted, with its colon, and a comma before all but the first. */
    Text keys = {0};
    Py_ssize_t *keyEnds = PyMem_Calloc((size_t)width + 1, sizeof *keyEnds);
    Text text = {0};
    PyObject *made = NULL;
    if (keyEnds == NULL) {
        PyErr_NoMemory();
        goto done;
    }
    for (Py_ssize_t column = 0; column < width; ++column) {
        if ((column > 0 && put(&keys, ",", 1)) || putString(&keys, PyTuple_GetItem(names, column)) ||
            put(&keys, ":", 1)) {
            goto done;
        }
        /* Offsets, not pointers, because keys.bytes may move as it grows. For names a and b the
           buffer holds "a":,"b": and the ends are 4 and 9. */
        keyEnds[column] = (Py_ssize_t)keys.size;
    }
    for (Py_ssize_t row = 0; row < rows; ++row) {
        if (put(&text, "{", 1)) goto done;
        Py_ssize_t keyStart = 0;
        for (Py_ssize_t column = 0; column < width; ++column) {
            /* str() of a huge int may run code that changes the lists: each is looked at again. */
            PyObject *values = PyTuple_GetItem(columns, column);
            if (row >= PyList_Size(values)) {
                PyErr_SetString(PyExc_RuntimeError, "a column changed while it was written");
                goto done;
            }
            PyObject *value = PyList_GetItem(values, row);
            /* The list only lends its item, and code run while the value is written could drop it,
               so a reference is held until then. */
            Py_INCREF(value);
            const int failed = put(&text, keys.bytes + keyStart, (size_t)(keyEnds[column] - keyStart)) ||
                               putValue(&text, value, missing);
            Py_DECREF(value);
            if (failed) goto done;
            keyStart = keyEnds[column];
        }
        if (put(&text, "}\n", 2)) goto done;
    }
    made = PyBytes_FromStringAndSize(text.bytes, (Py_ssize_t)text.size);
/* Success and failure both end here. made stays NULL until the bytes object has its own copy of
   the text, and PyMem_Free accepts NULL. */
done:
    PyMem_Free(text.bytes);
    PyMem_Free(keys.bytes);
    PyMem_Free(keyEnds);
    return made;
}
