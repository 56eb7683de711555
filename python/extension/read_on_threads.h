/* read_on_threads.h -- files read and written as records with the GIL let go, their dicts
 * made in order by the thread that holds it. */
#ifndef MP3SUMMARY_READ_ON_THREADS_H
#define MP3SUMMARY_READ_ON_THREADS_H

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "native_functions.h"

/* Fills `list` with the dicts of the `files` files named by `paths` (each of `sizes` bytes,
   held unchanged by the caller), None where no result could be allocated; "file" is the
   item of the tuple `givens`. jobs 1: on the calling thread, which lets go of the GIL while
   it reads a batch; else on `jobs` threads of their own. 0, or -1 with an error (Ctrl-C
   included). */
int readFiles(const Functions *f, const Mp3sOptions *options, const char *const *paths,
              const size_t *sizes, size_t files, PyObject *givens, PyObject *list, int withData,
              size_t jobs);

#endif
