/* record_objects.h -- the dict of a result, or its columns' values, made from its record with
 * the GIL held. */
#ifndef MP3SUMMARY_RECORD_OBJECTS_H
#define MP3SUMMARY_RECORD_OBJECTS_H

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "result_record.h"

/* The keys' str objects, made once; -1 with an error when they could not be. */
int recordObjectsInit(void);
/* The dict of a whole record; "file" is `given`. NULL with an error. */
PyObject *objectOfRecord(const Record *record, PyObject *given);
/* The values of a record of columns (result_columns.h) put at `index` of the lists, one per
   column; the items of columns without a value are left as they were. 0, or -1 with an
   error. */
int recordIntoColumns(const Record *record, PyObject *const *lists, size_t listCount,
                      Py_ssize_t index);

#endif
