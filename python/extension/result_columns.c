/* result_columns.c -- a result's values for the columns of a frame, written as a record. */
#include "result_columns.h"

#include <stdlib.h>
#include <string.h>

/* The columns that are not a tag's: the path as the JSON's "file" shows it, then each one
   member of the result or its audio, as the dict holds it. */
static const struct {
    const char *name;
    enum RecordKey member;
} FIXED[FIXED_COLUMNS] = {
    {"path", KEY_COUNT}, {"file_bytes", K_FileBytes}, {"status", K_Status}, {"error", K_Error},
    {"duration", K_AUDIO_Duration}, {"bitrate", K_AUDIO_Bitrate}, {"sample_rate", K_AUDIO_SampleRate},
    {"channels", K_AUDIO_Channels}, {"pictures", K_PictureCount}, {"front_cover", K_FrontCover},
};

/* Orders keys by their bytes, then the shorter first: "TIT" comes before "TIT2" because their
   first 3 bytes are equal. qsort and bsearch must share this order. */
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
               (strlen(FIXED[fixed].name) != sizes[index] ||
                memcmp(FIXED[fixed].name, names[index], sizes[index]) != 0)) {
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
    for (int fixed = COLUMN_PATH + 1; fixed < FIXED_COLUMNS; ++fixed) {
        if (at[fixed] == NO_COLUMN) continue;
        column(record, at[fixed]);
        recordMember(record, f, r, name, nameSize, FIXED[fixed].member);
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
