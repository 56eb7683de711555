/* native_functions.h -- the functions of libmp3summary that the extension calls, as a table
 * of pointers filled from the addresses that ctypes found in the loaded library. */
#ifndef MP3SUMMARY_NATIVE_FUNCTIONS_H
#define MP3SUMMARY_NATIVE_FUNCTIONS_H

#include <stddef.h>
#include <stdint.h>

#include "mp3summary.h"

/* The members are in the order of FUNCTION_NAMES. */
typedef struct Functions {
    Mp3sResult *(*readPath)(const char *, const Mp3sOptions *);
    void (*freeResult)(Mp3sResult *);
    Mp3sStatus (*status)(const Mp3sResult *);
    const char *(*statusName)(Mp3sStatus);
    const char *(*error)(const Mp3sResult *);
    const char *(*encoding)(const Mp3sResult *);
    uint32_t (*codePage)(const Mp3sResult *);
    size_t (*tagCount)(const Mp3sResult *);
    const char *(*tagKey)(const Mp3sResult *, size_t);
    const char *(*tagValue)(const Mp3sResult *, size_t);
    size_t (*tagValueCount)(const Mp3sResult *, size_t);
    const char *(*tagValueAt)(const Mp3sResult *, size_t, size_t);
    size_t (*binaryFrameCount)(const Mp3sResult *);
    const char *(*binaryFrameId)(const Mp3sResult *, size_t);
    const char *(*binaryFrameOwner)(const Mp3sResult *, size_t);
    const char *(*binaryFrameDescription)(const Mp3sResult *, size_t);
    uint64_t (*binaryFrameBytes)(const Mp3sResult *, size_t);
    int (*hasRaw)(const Mp3sResult *);
    const char *(*rawTitle)(const Mp3sResult *);
    const char *(*rawAuthor)(const Mp3sResult *);
    const char *(*rawComments)(const Mp3sResult *);
    size_t (*rawPropertyCount)(const Mp3sResult *);
    const char *(*rawPropertyName)(const Mp3sResult *, size_t);
    int32_t (*rawPropertyType)(const Mp3sResult *, size_t);
    const char *(*rawPropertyText)(const Mp3sResult *, size_t);
    uint64_t (*rawPropertyNumber)(const Mp3sResult *, size_t);
    int (*hasAudio)(const Mp3sResult *);
    double (*audioDuration)(const Mp3sResult *);
    uint32_t (*audioBitrate)(const Mp3sResult *);
    uint32_t (*audioSampleRate)(const Mp3sResult *);
    uint32_t (*audioChannels)(const Mp3sResult *);
    const char *(*audioChannelMode)(const Mp3sResult *);
    const char *(*audioMpegVersion)(const Mp3sResult *);
    uint32_t (*audioLayer)(const Mp3sResult *);
    int (*audioVbr)(const Mp3sResult *);
    int64_t (*audioFrames)(const Mp3sResult *);
    const char *(*audioEncoder)(const Mp3sResult *);
    int32_t (*audioEncoderDelay)(const Mp3sResult *);
    int32_t (*audioEncoderPadding)(const Mp3sResult *);
    const char *(*audioDurationFrom)(const Mp3sResult *);
    uint64_t (*audioOffset)(const Mp3sResult *);
    size_t (*utf8SequenceLength)(const char *, size_t);
    size_t (*tagTypeCount)(const Mp3sResult *);
    const char *(*tagType)(const Mp3sResult *, size_t);
    size_t (*pictureCount)(const Mp3sResult *);
    const char *(*pictureType)(const Mp3sResult *, size_t);
    uint32_t (*pictureTypeCode)(const Mp3sResult *, size_t);
    const char *(*pictureMime)(const Mp3sResult *, size_t);
    const char *(*pictureDescription)(const Mp3sResult *, size_t);
    uint64_t (*pictureBytes)(const Mp3sResult *, size_t);
    uint32_t (*pictureWidth)(const Mp3sResult *, size_t);
    uint32_t (*pictureHeight)(const Mp3sResult *, size_t);
    const void *(*pictureData)(const Mp3sResult *, size_t, size_t *);
    size_t (*chapterCount)(const Mp3sResult *);
    const char *(*chapterId)(const Mp3sResult *, size_t);
    uint32_t (*chapterStartMs)(const Mp3sResult *, size_t);
    uint32_t (*chapterEndMs)(const Mp3sResult *, size_t);
    const char *(*chapterTitle)(const Mp3sResult *, size_t);
    const char *(*chapterSubtitle)(const Mp3sResult *, size_t);
    const char *(*chapterUrl)(const Mp3sResult *, size_t);
    size_t (*warningCount)(const Mp3sResult *);
    const char *(*warning)(const Mp3sResult *, size_t);
    const char *(*pictureUrl)(const Mp3sResult *, size_t);
    int (*pictureTruncated)(const Mp3sResult *, size_t);
} Functions;

/* The library's names of the table's members, in order. */
extern const char *const FUNCTION_NAMES[];
#define FUNCTION_COUNT (sizeof(Functions) / sizeof(void (*)(void)))

#endif
