/* read_on_threads.c -- the reading of many files, on threads that never touch Python.
 *
 * Each reader takes a run of RUN_FILES files at a time, reads each and writes its record
 * (the accessors walked, the texts copied and mended; or only the values of a frame's
 * columns), so that the thread that holds the GIL only turns records into objects, in
 * order: the lock, and a wait of that thread for the readers, come once a run (a wait per
 * file cost a context switch per file). A reader
 * runs at most `window` runs ahead of the dicts, so that what waits for its dict stays
 * small, and frees the results and records whose dicts are made: a free of memory that
 * another thread allocated costs that thread more. */
#include "read_on_threads.h"

#include <pthread.h>
#include <stdlib.h>

#include "record_objects.h"
#include "result_record.h"

#define RUN_FILES 16
/* Files read in one stretch with the GIL let go when the calling thread reads alone. */
#define SERIAL_BATCH_FILES 32
/* Runs of files whose dicts are made between two looks at Python's signals. */
#define SIGNAL_CHECK_RUNS 16

typedef struct Readers {
    const Functions *f;
    const Mp3sOptions *options;
    const Columns *columns; /* NULL: dicts are made */
    const char *const *paths;
    const size_t *sizes;
    Mp3sResult **handles; /* kept while a picture's bytes wait for their dict */
    Record *records;
    unsigned char *done;  /* per run; under lock */
    size_t files;
    size_t runs;
    size_t next;          /* the next run to read; under lock */
    size_t made;          /* runs whose dicts are made; under lock */
    size_t freed;         /* runs freed; under lock */
    size_t window;
    size_t waitedFor;     /* the run the dicts wait for, or SIZE_MAX; under lock */
    int stop;             /* no more runs to be started; under lock */
    int readersWaiting;   /* readers waiting for room; under lock */
    int rawWanted;
    int withData;
    pthread_mutex_t lock;
    pthread_cond_t runDone;
    pthread_cond_t room;
} Readers;

static size_t runEnd(const Readers *readers, size_t run) {
    return (run + 1) * RUN_FILES < readers->files ? (run + 1) * RUN_FILES : readers->files;
}

/* Reads file `index` into its record; keeps the result only while its pictures' bytes are
   wanted. The record of a file without a result stays empty. */
static void readOne(Readers *readers, size_t index) {
    Mp3sResult *handle = readers->f->ReadPath(readers->paths[index], readers->options);
    if (handle != NULL && readers->columns != NULL) {
        recordColumns(&readers->records[index], readers->f, handle, readers->paths[index],
                      readers->sizes[index], readers->columns);
    } else if (handle != NULL) {
        recordResult(&readers->records[index], readers->f, handle, readers->paths[index],
                     readers->sizes[index], readers->rawWanted, readers->withData);
    }
    if (readers->withData) {
        readers->handles[index] = handle;
    } else {
        readers->f->Free(handle);
    }
}

static void freeRun(Readers *readers, size_t run) {
    for (size_t index = run * RUN_FILES; index < runEnd(readers, run); ++index) {
        if (readers->handles != NULL) {
            readers->f->Free(readers->handles[index]);
            readers->handles[index] = NULL;
        }
        recordFree(&readers->records[index]);
    }
}

static void *reader(void *argument) {
    Readers *readers = argument;
    pthread_mutex_lock(&readers->lock);
    for (;;) {
        while (readers->freed < readers->made) {
            const size_t run = readers->freed++;
            pthread_mutex_unlock(&readers->lock);
            freeRun(readers, run);
            pthread_mutex_lock(&readers->lock);
        }
        while (!readers->stop && readers->next < readers->runs &&
               readers->next >= readers->made + readers->window) {
            ++readers->readersWaiting;
            pthread_cond_wait(&readers->room, &readers->lock);
            --readers->readersWaiting;
        }
        if (readers->stop || readers->next >= readers->runs) break;
        const size_t run = readers->next++;
        pthread_mutex_unlock(&readers->lock);
        for (size_t index = run * RUN_FILES; index < runEnd(readers, run); ++index) readOne(readers, index);
        pthread_mutex_lock(&readers->lock);
        readers->done[run] = 1;
        if (readers->waitedFor == run) pthread_cond_signal(&readers->runDone);
    }
    pthread_mutex_unlock(&readers->lock);
    return NULL;
}

/* Waits, with the GIL let go, until run `run` is read. */
static void waitForRun(Readers *readers, size_t run) {
    pthread_mutex_lock(&readers->lock);
    const int ready = readers->done[run];
    pthread_mutex_unlock(&readers->lock);
    if (ready) return;
    Py_BEGIN_ALLOW_THREADS
    pthread_mutex_lock(&readers->lock);
    readers->waitedFor = run;
    while (!readers->done[run]) pthread_cond_wait(&readers->runDone, &readers->lock);
    readers->waitedFor = SIZE_MAX;
    pthread_mutex_unlock(&readers->lock);
    Py_END_ALLOW_THREADS
}

/* The dict of file `index`, or its columns' values, from its record into the output; for a
   file without a result, or whose record memory ran out for, None as the JSON has null for
   it, or its index among the missing. 0, or -1 with an error. */
static int make(Readers *readers, const Output *output, size_t index) {
    const Record *record = &readers->records[index];
    const int missing = record->bytes == NULL || record->failed;
    if (output->columns != NULL) {
        if (!missing) {
            return recordIntoColumns(record, output->columnLists, output->columnCount,
                                     (Py_ssize_t)index);
        }
        PyObject *number = PyLong_FromSize_t(index);
        const int failed = number == NULL || PyList_Append(output->missing, number);
        Py_XDECREF(number);
        return failed ? -1 : 0;
    }
    PyObject *entry;
    if (missing) {
        Py_INCREF(Py_None);
        entry = Py_None;
    } else {
        entry = objectOfRecord(record, PyTuple_GetItem(output->givens, (Py_ssize_t)index));
        if (entry == NULL) return -1;
    }
    return PyList_SetItem(output->list, (Py_ssize_t)index, entry);
}

/* Makes the dicts or values of runs [first, end) into the output; 0, or -1 with an error. */
static int makeRuns(Readers *readers, const Output *output, size_t first, size_t end,
                    int onThreads) {
    for (size_t run = first; run < end; ++run) {
        if (onThreads) waitForRun(readers, run);
        int failed = 0;
        for (size_t index = run * RUN_FILES; !failed && index < runEnd(readers, run); ++index) {
            failed = make(readers, output, index) != 0;
        }
        if (onThreads) {
            pthread_mutex_lock(&readers->lock);
            readers->made = run + 1;
            if (readers->readersWaiting > 0) pthread_cond_broadcast(&readers->room);
            pthread_mutex_unlock(&readers->lock);
        }
        if (failed || ((run + 1) % SIGNAL_CHECK_RUNS == 0 && PyErr_CheckSignals())) return -1;
    }
    return 0;
}

int readFiles(const Functions *f, const Mp3sOptions *options, const char *const *paths,
              const size_t *sizes, size_t files, const Output *output, size_t jobs) {
    const int withData = output->columns == NULL && output->withData;
    Readers readers = {
        .f = f, .options = options, .columns = output->columns, .paths = paths, .sizes = sizes,
        .files = files,
        .runs = (files + RUN_FILES - 1) / RUN_FILES, .window = 4 + 2 * jobs,
        .waitedFor = SIZE_MAX, .rawWanted = (options->flags & MP3S_WANT_RAW) != 0,
        .withData = withData,
    };
    readers.records = calloc(files + 1, sizeof *readers.records);
    readers.done = calloc(readers.runs + 1, 1);
    readers.handles = withData ? calloc(files + 1, sizeof *readers.handles) : NULL;
    pthread_t *threads = calloc(jobs, sizeof *threads);
    int failed = 0;
    size_t started = 0;
    if (readers.records == NULL || readers.done == NULL || threads == NULL ||
        (withData && readers.handles == NULL)) {
        PyErr_NoMemory();
        failed = 1;
    } else if (jobs <= 1) {
        const size_t batchRuns = SERIAL_BATCH_FILES / RUN_FILES;
        for (size_t run = 0; !failed && run < readers.runs; run += batchRuns) {
            const size_t end = run + batchRuns < readers.runs ? run + batchRuns : readers.runs;
            Py_BEGIN_ALLOW_THREADS
            for (size_t index = run * RUN_FILES; index < runEnd(&readers, end - 1); ++index)
                readOne(&readers, index);
            Py_END_ALLOW_THREADS
            failed = makeRuns(&readers, output, run, end, 0) != 0;
            if (failed) break;
            for (size_t made = run; made < end; ++made) freeRun(&readers, made);
            readers.freed = end;
        }
    } else {
        pthread_mutex_init(&readers.lock, NULL);
        pthread_cond_init(&readers.runDone, NULL);
        pthread_cond_init(&readers.room, NULL);
        while (started < jobs && pthread_create(&threads[started], NULL, reader, &readers) == 0) ++started;
        if (started == 0) {
            PyErr_SetString(PyExc_OSError, "no reading thread could be started");
            failed = 1;
        } else {
            failed = makeRuns(&readers, output, 0, readers.runs, 1) != 0;
        }
        pthread_mutex_lock(&readers.lock);
        readers.stop = 1;
        pthread_cond_broadcast(&readers.room);
        pthread_mutex_unlock(&readers.lock);
        Py_BEGIN_ALLOW_THREADS
        for (size_t thread = 0; thread < started; ++thread) pthread_join(threads[thread], NULL);
        Py_END_ALLOW_THREADS
        pthread_cond_destroy(&readers.room);
        pthread_cond_destroy(&readers.runDone);
        pthread_mutex_destroy(&readers.lock);
    }
    /* What the readers left: the last runs, and after a failure the runs left without dicts. */
    if (readers.records != NULL) {
        for (size_t run = readers.freed; run < readers.runs; ++run) freeRun(&readers, run);
    }
    free(readers.records);
    free(readers.done);
    free(readers.handles);
    free(threads);
    return failed ? -1 : 0;
}
