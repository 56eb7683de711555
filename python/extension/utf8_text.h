/* utf8_text.h -- the UTF-8 bytes of a str under the limited API of Python 3.8, which has
 * no view of them (PyUnicode_AsUTF8AndSize came to it in 3.10): they are copied into a new
 * bytes object, which the caller holds while it reads them. */
#ifndef MP3SUMMARY_UTF8_TEXT_H
#define MP3SUMMARY_UTF8_TEXT_H

#define PY_SSIZE_T_CLEAN
#include <Python.h>

/* The bytes of `text` and their count in *size, kept by *owner (a new reference, to be
   released with Py_DECREF); NULL with an exception set, and *owner NULL, when it fails. */
static inline const char *utf8Of(PyObject *text, Py_ssize_t *size, PyObject **owner) {
    char *bytes = NULL;
    *owner = PyUnicode_AsUTF8String(text);
    if (*owner == NULL) return NULL;
    if (PyBytes_AsStringAndSize(*owner, &bytes, size)) {
        Py_CLEAR(*owner);
        return NULL;
    }
    return bytes;
}

#endif
