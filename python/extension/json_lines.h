/* json_lines.h -- the rows of columns of Python values written as JSON Lines of records. */
#ifndef MP3SUMMARY_JSON_LINES_H
#define MP3SUMMARY_JSON_LINES_H

#define PY_SSIZE_T_CLEAN
#include <Python.h>

/* rows_as_json_lines(names, columns, missing): bytes of one JSON object a line for each row
   of the columns (a tuple of lists of one length), with a member for each column, named by
   the tuple of str `names`, in order. A value is a str, a bool, an int (or has __index__)
   or a float; None, `missing` (pandas' NA) and a float that is not finite are null. */
PyObject *rowsAsJsonLines(PyObject *module, PyObject *const *args, Py_ssize_t count);

#endif
