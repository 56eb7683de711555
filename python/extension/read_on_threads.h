/* read_on_threads.h -- files read and written as records with the GIL let go, their dicts
 * made in order by the thread that holds it. */
#ifndef MP3SUMMARY_READ_ON_THREADS_H
#define MP3SUMMARY_READ_ON_THREADS_H

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "native_functions.h"
#include "result_columns.h"

/* What the files read become: a dict each, or their values in a list per column. */
typedef struct Output {
    PyObject *givens;             /* dicts: the tuple of names as given, each dict's "file" */
    PyObject *list;               /* dicts: one item per file, set to its dict or None */
    int withData;                 /* dicts: each picture's bytes as "data" */
    const Columns *columns;       /* columns: the columns asked for; NULL for dicts */
    PyObject *const *columnLists; /* columns: one list of an item per file for each column */
    size_t columnCount;
    PyObject *missing;            /* columns: gets the index of each file without a result */
} Output;

/* Reads the `files` files named by `paths` (each of `sizes` bytes, held unchanged by the
   caller) into `output`: a dict, or None where no result could be allocated; or the values
   of the columns, the items of a column without a value left unset. jobs 1: on the calling
   thread, which lets go of the GIL while it reads a batch; else on `jobs` threads of their
   own. 0, or -1 with an error (Ctrl-C included). */
int readFiles(const Functions *f, const Mp3sOptions *options, const char *const *paths,
              const size_t *sizes, size_t files, const Output *output, size_t jobs);

#endif
