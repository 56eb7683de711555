/* mp3reader.h -- C interface of the MP3 metadata summary reader.
 *
 * A host fills a ReaderInterface with mp3GetReaderInterface, then for each
 * document: allocate a context, bind a DocStream, request the summary
 * (release 0), read it, request the release (release nonzero), free the
 * context. All memory comes from the host's HostServices.
 *
 * A copy's pointers refer to blocks the context owns. A second summary request
 * on the same context first releases the blocks of the earlier copy, so a host
 * must be done with one copy before it asks again.
 *
 * The records below cross the boundary byte for byte; their layouts are
 * pinned for the 64-bit little-endian ABI at the end of this file.
 */
#ifndef MP3READER_H
#define MP3READER_H

#include <stddef.h>
#include <stdint.h>

#if defined(MP3READER_BUILDING)
#define MP3READER_API __attribute__((visibility("default")))
#else
#define MP3READER_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define MP3READER_VERSION_MAJOR 1
#define MP3READER_VERSION_MINOR 0
#define MP3READER_VERSION_PATCH 0

/* The host's document: only `read` and `seek` are called. */
typedef struct DocStream DocStream;
struct DocStream {
    void *hostReserved0[8];
    /* Returns the number of bytes read into destination. */
    int32_t (*read)(DocStream *stream, void *destination, uint64_t count);
    void *hostReserved72;
    /* origin 0: from the start, 2: from the end. Nonzero when done. */
    int32_t (*seek)(DocStream *stream, int64_t offset, int32_t origin);
};

/* The host's memory services. Every slot receives the address of
 * `memoryContext` first; the reader never reads the field's value. */
typedef struct HostServices HostServices;
struct HostServices {
    void *hostReserved0[41];
    void *memoryContext;
    void *(*allocate)(void *memoryContextAddress, int64_t size);
    void (*free)(void *memoryContextAddress, void *block);
    void *hostReserved352;
    /* Returns a zero-filled block of count * size bytes, or null. */
    void *(*allocateArray)(void *memoryContextAddress, int64_t count, int64_t size);
    void *hostReserved368[6];
    /* block may be null; on failure returns null and keeps block valid. */
    void *(*resize)(void *memoryContextAddress, void *block, int64_t size);
};

/* Property kinds held in UserDefEntry.valueType. */
#define MP3_VALUE_STRING 1
#define MP3_VALUE_INTEGER 2

typedef struct UserDefEntry {
    int32_t kind;      /* always 1 */
    int32_t valueType; /* MP3_VALUE_STRING or MP3_VALUE_INTEGER */
    union {
        char *string;    /* MP3_VALUE_STRING: zero-terminated text, or null */
        uint64_t number; /* MP3_VALUE_INTEGER: the number itself */
    } value;
    char *name; /* zero-terminated property name, or null */
} UserDefEntry;

typedef struct UserDefList {
    int32_t count;
    int32_t reserved4;
    UserDefEntry *entries; /* exactly `count` records; null while count is 0 */
} UserDefList;

/* The summary block copied to the host. Texts are zero-terminated; ID3v1
 * texts are stored as the trailer holds them, ID3v2 texts as UTF-8 where
 * the tag says UTF-16, otherwise as stored. */
typedef struct SummaryInfo {
    uint32_t codePage; /* Windows code page from a TLAN frame, or 0 */
    uint32_t reserved4;
    char *title;
    uint64_t reserved16;
    char *author;
    uint64_t reserved32;
    char *comments;
    uint8_t reserved48[192];
    UserDefList *userDefs;
} SummaryInfo;

typedef struct ReaderContext ReaderContext;

/* The host's table of entry points; the slot at offset 32 is the host's. */
typedef struct ReaderInterface {
    ReaderContext *(*allocateContext)(uint64_t hostValue1, uint64_t hostValue2, int32_t *status,
                                      HostServices *services, int32_t hostValue3);
    int32_t (*freeContext)(ReaderContext *context);
    int32_t (*initDoc)(ReaderContext *context, void *hostArgument2, void *hostArgument3,
                       DocStream *stream);
    int32_t (*fillBuffer)(ReaderContext *context, void *hostArgument2, void *hostArgument3,
                          int32_t *status);
    void *hostReserved32;
    int32_t (*getSummaryInfo)(ReaderContext *context, SummaryInfo *destination, int32_t release);
} ReaderInterface;

/* Per-document record. Only mp3AllocateContext makes one: the library keeps
 * its own state in the same block, after these fields, so hosts never
 * allocate, copy or size a context themselves. The fields' layout is fixed. */
struct ReaderContext {
    uint64_t hostValue1;
    uint64_t hostValue2;
    DocStream *stream;
    HostServices *services;
    SummaryInfo summary;
    int32_t hostValue3;
    int32_t tagKind; /* 0 no header read, 1 no "ID3", 2 "ID3" */
    int64_t tagSize; /* bytes after the 10-byte ID3v2 header */
    /* 1 from mp3InitDoc until the ID3v2 path creates a property list, then 0.
     * Kept for hosts to look at: the library writes it and never reads it. */
    int32_t listPending;
    int32_t fromV1;       /* 1 once the ID3v1 trailer has filled the summary */
    int32_t summaryReady; /* 1 once a tag has been parsed */
};

/* Signature of the frame handlers in the FrameInfo table. body points to
 * `size` bytes of frame body; description is the row's own description. */
typedef int32_t (*FrameHandler)(ReaderContext *context, int32_t size, const uint8_t *body,
                                const char *description);

typedef struct FrameInfoEntry {
    const char *identifier;
    FrameHandler handler;
    const char *description;
} FrameInfoEntry;

typedef struct CodePageEntry {
    uint32_t codePage;
    const char *language;
} CodePageEntry;

#define MP3_FRAME_INFO_COUNT 83
#define MP3_CODE_PAGE_COUNT 10

MP3READER_API extern const FrameInfoEntry FrameInfo[MP3_FRAME_INFO_COUNT];
MP3READER_API extern const CodePageEntry CodePage[MP3_CODE_PAGE_COUNT];

/* Entry points reached through the ReaderInterface. */
MP3READER_API void mp3GetReaderInterface(ReaderInterface *table);
MP3READER_API ReaderContext *mp3AllocateContext(uint64_t hostValue1, uint64_t hostValue2,
                                                int32_t *status, HostServices *services,
                                                int32_t hostValue3);
MP3READER_API int32_t mp3FreeContext(ReaderContext *context);
MP3READER_API int32_t mp3InitDoc(ReaderContext *context, void *hostArgument2, void *hostArgument3,
                                 DocStream *stream);
MP3READER_API int32_t mp3FillBuffer(ReaderContext *context, void *hostArgument2,
                                    void *hostArgument3, int32_t *status);
MP3READER_API int32_t mp3GetSummaryInfo(ReaderContext *context, SummaryInfo *destination,
                                        int32_t release);

/* Steps and helpers, exported for hosts and tools that drive them alone. */
MP3READER_API uint32_t mp3SynchsafeInt(int32_t byte0, int32_t byte1, int32_t byte2, int32_t byte3);
MP3READER_API void mp3FreeSumMem(ReaderContext *context);
MP3READER_API int32_t mp3ExtractFix128Tag(ReaderContext *context);
MP3READER_API void mp3ExtractLyrics(ReaderContext *context);
MP3READER_API int32_t mp3ExtractID3Summary(ReaderContext *context);
MP3READER_API int32_t mp3GetFrameNum(ReaderContext *context, const char *identifier);
MP3READER_API int32_t mp3TIT2(ReaderContext *context, int32_t size, const uint8_t *body,
                              const char *description);
MP3READER_API int32_t mp3COMM(ReaderContext *context, int32_t size, const uint8_t *body,
                              const char *description);
MP3READER_API int32_t mp3TLAN(ReaderContext *context, int32_t size, const uint8_t *body,
                              const char *description);
MP3READER_API int32_t mp3ExtractUserDefStr(ReaderContext *context, int32_t size,
                                           const uint8_t *body, const char *description);

#ifdef __cplusplus
} /* extern "C" */
#endif

/* Layout pins for the 64-bit ABI. */
#if defined(__cplusplus)
#define MP3READER_STATIC_ASSERT static_assert
#else
#define MP3READER_STATIC_ASSERT _Static_assert
#endif

#if UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
MP3READER_STATIC_ASSERT(offsetof(DocStream, read) == 64, "DocStream.read");
MP3READER_STATIC_ASSERT(offsetof(DocStream, seek) == 80, "DocStream.seek");
MP3READER_STATIC_ASSERT(offsetof(HostServices, memoryContext) == 328, "memoryContext");
MP3READER_STATIC_ASSERT(offsetof(HostServices, allocate) == 336, "allocate");
MP3READER_STATIC_ASSERT(offsetof(HostServices, free) == 344, "free");
MP3READER_STATIC_ASSERT(offsetof(HostServices, allocateArray) == 360, "allocateArray");
MP3READER_STATIC_ASSERT(offsetof(HostServices, resize) == 416, "resize");
MP3READER_STATIC_ASSERT(offsetof(ReaderInterface, allocateContext) == 0, "slot 0");
MP3READER_STATIC_ASSERT(offsetof(ReaderInterface, freeContext) == 8, "slot 8");
MP3READER_STATIC_ASSERT(offsetof(ReaderInterface, initDoc) == 16, "slot 16");
MP3READER_STATIC_ASSERT(offsetof(ReaderInterface, fillBuffer) == 24, "slot 24");
MP3READER_STATIC_ASSERT(offsetof(ReaderInterface, hostReserved32) == 32, "slot 32");
MP3READER_STATIC_ASSERT(offsetof(ReaderInterface, getSummaryInfo) == 40, "slot 40");
MP3READER_STATIC_ASSERT(sizeof(SummaryInfo) == 248, "SummaryInfo size");
MP3READER_STATIC_ASSERT(offsetof(SummaryInfo, codePage) == 0, "codePage");
MP3READER_STATIC_ASSERT(offsetof(SummaryInfo, title) == 8, "title");
MP3READER_STATIC_ASSERT(offsetof(SummaryInfo, author) == 24, "author");
MP3READER_STATIC_ASSERT(offsetof(SummaryInfo, comments) == 40, "comments");
MP3READER_STATIC_ASSERT(offsetof(SummaryInfo, userDefs) == 240, "userDefs");
MP3READER_STATIC_ASSERT(sizeof(UserDefList) == 16, "UserDefList size");
MP3READER_STATIC_ASSERT(offsetof(UserDefList, count) == 0, "count");
MP3READER_STATIC_ASSERT(offsetof(UserDefList, entries) == 8, "entries");
MP3READER_STATIC_ASSERT(sizeof(UserDefEntry) == 24, "UserDefEntry size");
MP3READER_STATIC_ASSERT(offsetof(UserDefEntry, kind) == 0, "kind");
MP3READER_STATIC_ASSERT(offsetof(UserDefEntry, valueType) == 4, "valueType");
MP3READER_STATIC_ASSERT(offsetof(UserDefEntry, value) == 8, "value");
MP3READER_STATIC_ASSERT(offsetof(UserDefEntry, name) == 16, "name");
MP3READER_STATIC_ASSERT(offsetof(ReaderContext, stream) == 16, "context stream");
MP3READER_STATIC_ASSERT(offsetof(ReaderContext, services) == 24, "context services");
MP3READER_STATIC_ASSERT(offsetof(ReaderContext, summary) == 32, "context summary");
MP3READER_STATIC_ASSERT(offsetof(ReaderContext, hostValue3) == 280, "context hostValue3");
MP3READER_STATIC_ASSERT(offsetof(ReaderContext, tagKind) == 284, "context tagKind");
MP3READER_STATIC_ASSERT(offsetof(ReaderContext, tagSize) == 288, "context tagSize");
MP3READER_STATIC_ASSERT(offsetof(ReaderContext, listPending) == 296, "context listPending");
MP3READER_STATIC_ASSERT(offsetof(ReaderContext, fromV1) == 300, "context fromV1");
MP3READER_STATIC_ASSERT(offsetof(ReaderContext, summaryReady) == 304, "context summaryReady");
MP3READER_STATIC_ASSERT(sizeof(FrameInfoEntry) == 24, "FrameInfo row");
MP3READER_STATIC_ASSERT(sizeof(CodePageEntry) == 16, "CodePage row");
#endif

#endif /* MP3READER_H */
