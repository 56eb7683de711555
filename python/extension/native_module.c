/* native_module.c -- mp3summary._native: results of libmp3summary made into dicts in C, the
 * files of read_many read on threads with the GIL let go, and for mp3summary.dask the values
 * of a frame's columns read the same way and its rows written as JSON Lines.
 *
 * The extension reaches libmp3summary through the addresses of its functions, which the
 * Python side takes from the library that ctypes loaded: it links to no library of its own,
 * so the module's lookup of libmp3summary (Reader(path), $MP3SUMMARY_LIBRARY, beside the
 * module, the system's search) decides for both. The dicts are those that json.loads makes
 * of mp3sJson's text, member for member and in the same order.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <string.h>

#include "json_lines.h"
#include "native_functions.h"
#include "read_on_threads.h"
#include "record_objects.h"
#include "result_record.h"
#include "utf8_text.h"

const char *const FUNCTION_NAMES[] = {
#define NATIVE_FUNCTION_NAME(Name, Type) "mp3s" #Name,
    NATIVE_FUNCTIONS(NATIVE_FUNCTION_NAME)
#undef NATIVE_FUNCTION_NAME
};
_Static_assert(sizeof FUNCTION_NAMES / sizeof FUNCTION_NAMES[0] == FUNCTION_COUNT,
               "one name for each function of the table");
/* Each entry's type is its function's, as the header declares it. */
#define NATIVE_FUNCTION_TYPE_CHECK(Name, Type)                                  \
    _Static_assert(__builtin_types_compatible_p(__typeof__(mp3s##Name), Type), \
                   "mp3s" #Name " is not of the type its entry gives");
NATIVE_FUNCTIONS(NATIVE_FUNCTION_TYPE_CHECK)
#undef NATIVE_FUNCTION_TYPE_CHECK

static const char CAPSULE_NAME[] = "mp3summary._native.Functions";

static const Functions *functionsOf(PyObject *capsule) {
    return PyCapsule_GetPointer(capsule, CAPSULE_NAME);
}

static void freeFunctions(PyObject *capsule) {
    PyMem_Free(PyCapsule_GetPointer(capsule, CAPSULE_NAME));
}

/* bind(addresses): the table of functions from their addresses, in FUNCTIONS's order. */
static PyObject *bind(PyObject *module, PyObject *addresses) {
    (void)module;
    PyObject *sequence = PySequence_Tuple(addresses);
    if (sequence == NULL) return NULL;
    if (PyTuple_Size(sequence) != (Py_ssize_t)FUNCTION_COUNT) {
        Py_DECREF(sequence);
        return PyErr_Format(PyExc_ValueError, "%zu addresses are needed", (size_t)FUNCTION_COUNT);
    }
    Functions *table = PyMem_Malloc(sizeof(Functions));
    if (table == NULL) {
        Py_DECREF(sequence);
        return PyErr_NoMemory();
    }
    for (size_t index = 0; index < FUNCTION_COUNT; ++index) {
        void *address = PyLong_AsVoidPtr(PyTuple_GetItem(sequence, (Py_ssize_t)index));
        if (address == NULL) {
            if (!PyErr_Occurred()) PyErr_Format(PyExc_ValueError, "no address for %s", FUNCTION_NAMES[index]);
            PyMem_Free(table);
            Py_DECREF(sequence);
            return NULL;
        }
        /* Every member is a function pointer of one size, in the order of the names. */
        memcpy((char *)table + index * sizeof(void (*)(void)), &address, sizeof address);
    }
    Py_DECREF(sequence);
    PyObject *capsule = PyCapsule_New(table, CAPSULE_NAME, freeFunctions);
    if (capsule == NULL) PyMem_Free(table);
    return capsule;
}

/* result(functions, handle, name, given, options, pictures): the dict of a result read
   through ctypes; the handle stays the caller's to free. */
static PyObject *result(PyObject *module, PyObject *const *args, Py_ssize_t count) {
    (void)module;
    if (count != 6) return PyErr_Format(PyExc_TypeError, "result() takes 6 arguments");
    const Functions *f = functionsOf(args[0]);
    const Mp3sResult *handle = PyLong_AsVoidPtr(args[1]);
    const Mp3sOptions *options = PyLong_AsVoidPtr(args[4]);
    const int withData = PyObject_IsTrue(args[5]);
    if (f == NULL || handle == NULL || options == NULL || withData < 0) {
        if (!PyErr_Occurred()) PyErr_SetString(PyExc_ValueError, "a null handle or options");
        return NULL;
    }
    char *name = NULL;
    Py_ssize_t nameSize = 0;
    if (args[2] != Py_None && PyBytes_AsStringAndSize(args[2], &name, &nameSize)) return NULL;
    Record record = {0};
    recordResult(&record, f, handle, name, (size_t)nameSize, (options->flags & MP3S_WANT_RAW) != 0,
                 withData);
    PyObject *made = objectOfRecord(&record, args[3]);
    recordFree(&record);
    return made;
}

/* The bytes of each name of a tuple, held by the tuple while the GIL is let go; -1 with an
   error for an item that is not bytes. */
static int namesOf(PyObject *names, const char **paths, size_t *sizes) {
    for (Py_ssize_t index = 0; index < PyTuple_Size(names); ++index) {
        PyObject *name = PyTuple_GetItem(names, index);
        if (!PyBytes_Check(name)) {
            PyErr_SetString(PyExc_TypeError, "names must be bytes");
            return -1;
        }
        paths[index] = PyBytes_AsString(name);
        sizes[index] = (size_t)PyBytes_Size(name);
    }
    return 0;
}

/* read_paths(functions, names, givens, options, pictures, jobs): the files named (a tuple of
   bytes) read on `jobs` threads of their own (jobs 1: on the calling thread, the GIL let go
   while it reads), their dicts in order; None where no result could be allocated. */
static PyObject *readPaths(PyObject *module, PyObject *const *args, Py_ssize_t count) {
    (void)module;
    if (count != 6) return PyErr_Format(PyExc_TypeError, "read_paths() takes 6 arguments");
    const Functions *f = functionsOf(args[0]);
    const Mp3sOptions *options = PyLong_AsVoidPtr(args[3]);
    const int withData = PyObject_IsTrue(args[4]);
    const Py_ssize_t jobs = PyLong_AsSsize_t(args[5]);
    if (f == NULL || options == NULL || withData < 0 || (jobs == -1 && PyErr_Occurred())) {
        if (!PyErr_Occurred()) PyErr_SetString(PyExc_ValueError, "null options");
        return NULL;
    }
    if (jobs < 1) return PyErr_Format(PyExc_ValueError, "jobs must be at least 1");
    if (!PyTuple_Check(args[1]) || !PyTuple_Check(args[2]) ||
        PyTuple_Size(args[1]) != PyTuple_Size(args[2])) {
        return PyErr_Format(PyExc_TypeError, "names and givens must be tuples of one length");
    }
    PyObject *names = args[1], *givens = args[2];
    const size_t files = (size_t)PyTuple_Size(names);
    const char **paths = PyMem_Calloc(files + 1, sizeof *paths);
    size_t *sizes = PyMem_Calloc(files + 1, sizeof *sizes);
    PyObject *list = NULL;
    if (paths == NULL || sizes == NULL) {
        PyErr_NoMemory();
        goto done;
    }
    if (namesOf(names, paths, sizes)) goto done;
    list = PyList_New((Py_ssize_t)files);
    if (list != NULL && files > 0) {
        const size_t threads = (size_t)jobs < files ? (size_t)jobs : files;
        const Output output = {.givens = givens, .list = list, .withData = withData};
        if (readFiles(f, options, paths, sizes, files, &output, threads)) Py_CLEAR(list);
    }
done:
    PyMem_Free(sizes);
    PyMem_Free((void *)paths);
    return list;
}

/* read_columns(functions, names, options, columns, jobs): the files named (a tuple of bytes)
   read on `jobs` threads as read_paths reads them, and only the values of the columns named
   (a tuple of str: a frame's columns of mp3summary.dask) kept: (a list per column of a value
   per file, None where the file has none; the indexes of the files without a result). */
static PyObject *readColumns(PyObject *module, PyObject *const *args, Py_ssize_t count) {
    (void)module;
    if (count != 5) return PyErr_Format(PyExc_TypeError, "read_columns() takes 5 arguments");
    const Functions *f = functionsOf(args[0]);
    const Mp3sOptions *options = PyLong_AsVoidPtr(args[2]);
    const Py_ssize_t jobs = PyLong_AsSsize_t(args[4]);
    if (f == NULL || options == NULL || (jobs == -1 && PyErr_Occurred())) {
        if (!PyErr_Occurred()) PyErr_SetString(PyExc_ValueError, "null options");
        return NULL;
    }
    if (jobs < 1) return PyErr_Format(PyExc_ValueError, "jobs must be at least 1");
    if (!PyTuple_Check(args[1]) || !PyTuple_Check(args[3])) {
        return PyErr_Format(PyExc_TypeError, "names and columns must be tuples");
    }
    PyObject *names = args[1], *wanted = args[3];
    const size_t files = (size_t)PyTuple_Size(names);
    const size_t columnCount = (size_t)PyTuple_Size(wanted);
    const char **paths = PyMem_Calloc(files + 1, sizeof *paths);
    size_t *sizes = PyMem_Calloc(files + 1, sizeof *sizes);
    const char **columnNames = PyMem_Calloc(columnCount + 1, sizeof *columnNames);
    PyObject **columnUtf8 = PyMem_Calloc(columnCount + 1, sizeof *columnUtf8);
    size_t *columnSizes = PyMem_Calloc(columnCount + 1, sizeof *columnSizes);
    PyObject **columnLists = PyMem_Calloc(columnCount + 1, sizeof *columnLists);
    PyObject *lists = PyTuple_New((Py_ssize_t)columnCount);
    PyObject *missing = PyList_New(0);
    PyObject *made = NULL;
    Columns columns = {0};
    if (paths == NULL || sizes == NULL || columnNames == NULL || columnUtf8 == NULL ||
        columnSizes == NULL || columnLists == NULL) {
        PyErr_NoMemory();
        goto done;
    }
    if (lists == NULL || missing == NULL || namesOf(names, paths, sizes)) goto done;
    for (size_t column = 0; column < columnCount; ++column) {
        /* Its UTF-8, held in columnUtf8 while the GIL is let go. */
        Py_ssize_t size = 0;
        columnNames[column] = utf8Of(PyTuple_GetItem(wanted, (Py_ssize_t)column), &size, &columnUtf8[column]);
        if (columnNames[column] == NULL) goto done;
        columnSizes[column] = (size_t)size;
        PyObject *list = PyList_New((Py_ssize_t)files);
        if (list == NULL) goto done;
        if (PyTuple_SetItem(lists, (Py_ssize_t)column, list)) goto done;
        columnLists[column] = list;
    }
    if (columnsMake(&columns, columnNames, columnSizes, columnCount)) {
        PyErr_NoMemory();
        goto done;
    }
    if (files > 0) {
        const size_t threads = (size_t)jobs < files ? (size_t)jobs : files;
        const Output output = {.columns = &columns, .columnLists = columnLists,
                               .columnCount = columnCount, .missing = missing};
        if (readFiles(f, options, paths, sizes, files, &output, threads)) goto done;
    }
    for (size_t column = 0; column < columnCount; ++column) {
        PyObject *list = columnLists[column];
        for (size_t index = 0; index < files; ++index) {
            if (PyList_GetItem(list, (Py_ssize_t)index) == NULL) {
                Py_INCREF(Py_None);
                if (PyList_SetItem(list, (Py_ssize_t)index, Py_None)) goto done;
            }
        }
    }
    made = PyTuple_Pack(2, lists, missing);
done:
    columnsFree(&columns);
    Py_XDECREF(lists);
    Py_XDECREF(missing);
    PyMem_Free(columnLists);
    PyMem_Free(columnSizes);
    for (size_t column = 0; columnUtf8 != NULL && column < columnCount; ++column) {
        Py_XDECREF(columnUtf8[column]);
    }
    PyMem_Free(columnUtf8);
    PyMem_Free((void *)columnNames);
    PyMem_Free(sizes);
    PyMem_Free((void *)paths);
    return made;
}

/* The limited API of Python 3.8 calls with a tuple of arguments (METH_FASTCALL came to it
   in 3.10): each function is called with the tuple's items, as an array. */
#define MOST_ARGUMENTS 8
#define WITH_TUPLE(function)                                                                 \
    static PyObject *function##WithTuple(PyObject *module, PyObject *arguments) {            \
        PyObject *items[MOST_ARGUMENTS];                                                     \
        const Py_ssize_t count = PyTuple_Size(arguments);                                    \
        if (count < 0) return NULL;                                                          \
        if (count > MOST_ARGUMENTS) {                                                        \
            return PyErr_Format(PyExc_TypeError, #function "() takes fewer arguments");      \
        }                                                                                    \
        for (Py_ssize_t index = 0; index < count; ++index) {                                 \
            items[index] = PyTuple_GetItem(arguments, index);                                \
        }                                                                                    \
        return function(module, items, count);                                               \
    }
WITH_TUPLE(result)
WITH_TUPLE(readPaths)
WITH_TUPLE(readColumns)
WITH_TUPLE(rowsAsJsonLines)

static PyMethodDef methods[] = {
    {"bind", bind, METH_O, "The table of libmp3summary's functions from their addresses."},
    {"result", resultWithTuple, METH_VARARGS, "The dict of one result read through ctypes."},
    {"read_paths", readPathsWithTuple, METH_VARARGS,
     "The dicts of files read on threads with the GIL let go."},
    {"read_columns", readColumnsWithTuple, METH_VARARGS,
     "The values of a frame's columns of files read on threads with the GIL let go."},
    {"rows_as_json_lines", rowsAsJsonLinesWithTuple, METH_VARARGS,
     "Rows of columns of values as JSON Lines of records."},
    {NULL, NULL, 0, NULL},
};

static struct PyModuleDef moduleDefinition = {
    PyModuleDef_HEAD_INIT, "mp3summary._native",
    "Results of libmp3summary made into dicts in C, and files read with the GIL let go.", -1,
    methods, NULL, NULL, NULL, NULL,
};

PyMODINIT_FUNC PyInit__native(void) {
    if (recordObjectsInit()) return NULL;
    PyObject *module = PyModule_Create(&moduleDefinition);
    if (module == NULL) return NULL;
    PyObject *names = PyTuple_New((Py_ssize_t)FUNCTION_COUNT);
    for (size_t index = 0; names != NULL && index < FUNCTION_COUNT; ++index) {
        PyObject *name = PyUnicode_FromString(FUNCTION_NAMES[index]);
        if (name == NULL || PyTuple_SetItem(names, (Py_ssize_t)index, name)) Py_CLEAR(names);
    }
    if (names == NULL || PyModule_AddObject(module, "FUNCTIONS", names)) {
        Py_XDECREF(names);
        Py_DECREF(module);
        return NULL;
    }
    return module;
}
