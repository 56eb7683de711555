/* result_columns.h -- the values of a frame's columns for one result, written as a record by
 * a thread that holds no GIL, for the thread that holds it to put into a list per column. */
#ifndef MP3SUMMARY_RESULT_COLUMNS_H
#define MP3SUMMARY_RESULT_COLUMNS_H

#include <stddef.h>
#include <stdint.h>

#include "native_functions.h"
#include "result_record.h"

/* The columns that are not a tag's, by what they hold. */
enum FixedColumn {
    COLUMN_PATH, COLUMN_FILE_BYTES, COLUMN_STATUS, COLUMN_ERROR, COLUMN_DURATION, COLUMN_BITRATE,
    COLUMN_SAMPLE_RATE, COLUMN_CHANNELS, COLUMN_PICTURES, COLUMN_FRONT_COVER, FIXED_COLUMNS
};
#define NO_COLUMN UINT32_MAX

typedef struct TagColumn {
    const char *key; /* the caller's, held while the columns are used */
    size_t size;
    uint32_t column;
} TagColumn;

typedef struct Columns {
    uint32_t fixed[FIXED_COLUMNS]; /* where each fixed column is asked for, or NO_COLUMN */
    TagColumn *tags;               /* every other column, a tag's key, in byte order */
    size_t tagCount;
} Columns;

/* The columns named, in their order: -1 when memory ran out. A name that holds a zero byte
   is no tag's key, and its column stays empty. */
int columnsMake(Columns *columns, const char *const *names, const size_t *sizes, size_t count);
void columnsFree(Columns *columns);

/* Writes OP_COLUMN and the value for each column that `result` has a value for, then
   OP_DICT_END: the path as the JSON's "file" shows `name`, "fileBytes", the status's name,
   the error of a file that is not ok, the audio's duration (in thousandths, as the JSON has
   it), bitrate (none for a free format), sample rate and channels, the count of pictures,
   whether one is a front cover, and each tag's joined value. */
void recordColumns(Record *record, const Functions *f, const Mp3sResult *result, const char *name,
                   size_t nameSize, const Columns *columns);

#endif
