/* result_columns.c -- a result's values for the columns of a frame, written as a record. */
#include "result_columns.h"

#include <stdlib.h>
#include <string.h>

static const char *const FIXED_NAMES[FIXED_COLUMNS] = {
    "path", "file_bytes", "status", "error", "duration", "bitrate", "sample_rate", "channels",
    "pictures", "front_cover",
};

static int compareTags(const void *left, const void *right) {
    const TagColumn *a = left, *b = right;
    const int order = memcmp(a->key, b->key, a->size < b->size ? a->size : b->size);
    if (order != 0) return order;
    return a->size < b->size ? -1 : a->size > b->size;
}

int columnsMake(Columns *columns, const char *const *names, const size_t *sizes, size_t count) {
    for (int fixed = 0; fixed < FIXED_COLUMNS; ++fixed) columns->fixed[fixed] = NO_COLUMN;
    columns->tagCount = 0;
    columns->tags = malloc((count + 1) * sizeof *columns->tags);
    if (columns->tags == NULL) return -1;
    for (size_t index = 0; index < count; ++index) {
        int fixed = 0;
        while (fixed < FIXED_COLUMNS &&
               (strlen(FIXED_NAMES[fixed]) != sizes[index] ||
                memcmp(FIXED_NAMES[fixed], names[index], sizes[index]) != 0)) {
            ++fixed;
        }
        if (fixed < FIXED_COLUMNS) {
            columns->fixed[fixed] = (uint32_t)index;
        } else if (memchr(names[index], 0, sizes[index]) == NULL) {
            columns->tags[columns->tagCount++] = (TagColumn){names[index], sizes[index], (uint32_t)index};
        }
    }
    qsort(columns->tags, columns->tagCount, sizeof *columns->tags, compareTags);
    return 0;
}

void columnsFree(Columns *columns) {
    free(columns->tags);
    columns->tags = NULL;
    columns->tagCount = 0;
}

static void column(Record *record, uint32_t at) {
    recordOp(record, OP_COLUMN);
    recordPut(record, &at, sizeof at);
}

/* The column of a tag's key, as the JSON shows the key (mended when it is not UTF-8), or
   NO_COLUMN. Memory running out mending the key fails the record, not the column: a value
   left out would pass for an absent one. */
static uint32_t tagColumn(Record *record, const Columns *columns, const Functions *f, const char *key) {
    TagColumn wanted = {key, strlen(key), 0};
    Record mended = {0};
    if (!recordIsUtf8(f, key, wanted.size)) {
        recordText(&mended, f, key, wanted.size);
        if (mended.failed) {
            recordFree(&mended);
            record->failed = 1;
            return NO_COLUMN;
        }
        /* The text's bytes follow its op and its size. */
        wanted.key = (const char *)mended.bytes + 1 + sizeof(uint32_t);
        wanted.size = mended.size - 1 - sizeof(uint32_t);
    }
    const TagColumn *found = bsearch(&wanted, columns->tags, columns->tagCount, sizeof *columns->tags,
                                     compareTags);
    recordFree(&mended);
    return found == NULL ? NO_COLUMN : found->column;
}

void recordColumns(Record *record, const Functions *f, const Mp3sResult *r, const char *name,
                   size_t nameSize, const Columns *columns) {
    record->size = 0;
    record->failed = 0;
    const uint32_t *at = columns->fixed;
    if (at[COLUMN_PATH] != NO_COLUMN) {
        column(record, at[COLUMN_PATH]);
        recordText(record, f, name, nameSize);
    }
    if (at[COLUMN_FILE_BYTES] != NO_COLUMN && !recordIsUtf8(f, name, nameSize)) {
        column(record, at[COLUMN_FILE_BYTES]);
        recordHex(record, name, nameSize);
    }
    const Mp3sStatus status = f->Status(r);
    const char *statusName = f->StatusName(status);
    if (at[COLUMN_STATUS] != NO_COLUMN && statusName != NULL) {
        column(record, at[COLUMN_STATUS]);
        recordText(record, f, statusName, strlen(statusName));
    }
    if (at[COLUMN_ERROR] != NO_COLUMN && !f->ResultOk(r)) {
        const char *error = f->Error(r);
        if (error == NULL) error = "";
        column(record, at[COLUMN_ERROR]);
        recordText(record, f, error, strlen(error));
    }
    if (f->HasAudio(r)) {
        const uint32_t bitrate = f->AudioBitrate(r);
        if (at[COLUMN_DURATION] != NO_COLUMN) {
            column(record, at[COLUMN_DURATION]);
            recordThousandths(record, recordDurationThousandths(f, r));
        }
        if (at[COLUMN_BITRATE] != NO_COLUMN && bitrate != 0) {
            column(record, at[COLUMN_BITRATE]);
            recordNumber(record, bitrate);
        }
        if (at[COLUMN_SAMPLE_RATE] != NO_COLUMN) {
            column(record, at[COLUMN_SAMPLE_RATE]);
            recordNumber(record, f->AudioSampleRate(r));
        }
        if (at[COLUMN_CHANNELS] != NO_COLUMN) {
            column(record, at[COLUMN_CHANNELS]);
            recordNumber(record, f->AudioChannels(r));
        }
    }
    const size_t pictures = f->PictureCount(r);
    if (at[COLUMN_PICTURES] != NO_COLUMN) {
        column(record, at[COLUMN_PICTURES]);
        recordNumber(record, pictures);
    }
    if (at[COLUMN_FRONT_COVER] != NO_COLUMN) {
        column(record, at[COLUMN_FRONT_COVER]);
        recordOp(record, recordHasFrontCover(f, r) ? OP_TRUE : OP_FALSE);
    }
    const size_t tags = columns->tagCount == 0 ? 0 : f->TagCount(r);
    for (size_t index = 0; index < tags; ++index) {
        const uint32_t found = tagColumn(record, columns, f, f->TagKey(r, index));
        if (found == NO_COLUMN) continue;
        const char *value = f->TagValue(r, index);
        column(record, found);
        recordText(record, f, value, strlen(value));
    }
    recordOp(record, OP_DICT_END);
}
