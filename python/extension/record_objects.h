/* record_objects.h -- the dict of a result made from its record, with the GIL held. */
#ifndef MP3SUMMARY_RECORD_OBJECTS_H
#define MP3SUMMARY_RECORD_OBJECTS_H

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "result_record.h"

/* The keys' str objects, made once; -1 with an error when they could not be. */
int recordObjectsInit(void);
/* The dict of a whole record; "file" is `given`. NULL with an error. */
PyObject *objectOfRecord(const Record *record, PyObject *given);

#endif
