// bench_runs.hpp -- one file through the reader as a host drives it, and one through the copy floor.
#pragma once

#include <benchmark/benchmark.h>

#include <cstring>

#include "bump_host.hpp"
#include "bench_host.hpp"
#include "corpus.hpp"
#include "mp3reader.h"
#include "peers.hpp"

namespace mp3bench {

constexpr size_t kTrailerSize = 128;
constexpr size_t kHeaderSize = 10;

// What a host does once a document's context is freed.
inline void documentDone(CountingHost &) {}
inline void documentDone(BumpHost &host) { host.documentDone(); }

// One document through the reader's table, as a host drives it.
template <typename Host>
uint64_t readWithReader(const ReaderInterface &table, Host &host, const CorpusFile &file,
                        int64_t *properties = nullptr) {
    MemoryDoc doc(file.bytes.data(), file.bytes.size());
    int32_t status = 0;
    ReaderContext *context = table.allocateContext(0, 0, &status, host.services(), 0);
    if (context == nullptr) return 0;
    uint64_t sum = 0;
    if (table.initDoc(context, nullptr, nullptr, doc.stream()) == 0) {
        table.fillBuffer(context, nullptr, nullptr, &status);
        SummaryInfo summary;
        std::memset(&summary, 0, sizeof(summary));
        table.getSummaryInfo(context, &summary, 0);
        sum += touchText(summary.title) + touchText(summary.author) + touchText(summary.comments);
        if (const UserDefList *list = summary.userDefs) {
            for (int32_t index = 0; index < list->count; ++index) {
                const UserDefEntry &entry = list->entries[index];
                sum += touchText(entry.name);
                if (entry.valueType == MP3_VALUE_STRING) {
                    sum += touchText(entry.value.string);
                } else {
                    sum += entry.value.number;
                }
            }
        }
        if (properties != nullptr) {
            *properties = (summary.title != nullptr) + (summary.author != nullptr) +
                          (summary.comments != nullptr) +
                          (summary.userDefs != nullptr ? summary.userDefs->count : 0);
        }
        table.getSummaryInfo(context, &summary, 1);
    }
    table.freeContext(context);
    documentDone(host);
    return sum;
}

// What this design cannot avoid: a zero-filled block from the allocator, the
// tag copied into it, the trailer copied, one byte per 4 KB read back.
inline uint64_t readFloor(CountingHost &host, const CorpusFile &file) {
    HostServices *services = host.services();
    uint8_t header[kHeaderSize];
    std::memcpy(header, file.bytes.data(), kHeaderSize);
    uint64_t sum = header[3];
    const size_t tagBody = file.tagBytes > kHeaderSize ? file.tagBytes - kHeaderSize : 0;
    auto *block = static_cast<uint8_t *>(
        services->allocateArray(&services->memoryContext, static_cast<int64_t>(tagBody) + 1, 1));
    if (block == nullptr) return 0;
    std::memcpy(block, file.bytes.data() + kHeaderSize, tagBody);
    uint8_t trailer[kTrailerSize];
    std::memcpy(trailer, file.bytes.data() + file.bytes.size() - kTrailerSize, kTrailerSize);
    benchmark::DoNotOptimize(trailer);
    for (size_t offset = 0; offset < tagBody; offset += 4096) sum += block[offset];
    services->free(&services->memoryContext, block);
    return sum + trailer[0];
}

}  // namespace mp3bench
