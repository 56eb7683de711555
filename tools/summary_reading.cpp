// summary_reading.cpp -- drives one context per file through the reader's table of entry points.
#include "summary_reading.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "file_stream.hpp"
#include "host_memory.hpp"
#include "mp3_sniff.hpp"

namespace mp3summary {

namespace {

// Reads one file's summary through the reader's function table and returns it as owned strings.
// readSummary checks that the file looks like an MP3, allocates a context, binds the stream, runs
// the fill loop and copies the result. Only then does it release the summary and free the context.
// A read error seen by the stream overrides whatever was copied.
std::optional<std::string> copyText(const char *text) {
    if (text == nullptr) return std::nullopt;
    return std::string(text);
}

Summary copySummary(const SummaryInfo &info) {
    Summary summary;
    summary.codePage = info.codePage;
    summary.title = copyText(info.title);
    summary.author = copyText(info.author);
    summary.comments = copyText(info.comments);
    if (info.userDefs != nullptr && info.userDefs->entries != nullptr) {
        for (int32_t index = 0; index < info.userDefs->count; ++index) {
            const UserDefEntry &entry = info.userDefs->entries[index];
            Property property;
            property.name = copyText(entry.name);
            property.type = entry.valueType;
            // The type selects the union member: number for integers, string for every other type,
            // where null leaves the text absent.
            if (entry.valueType == MP3_VALUE_INTEGER) {
                property.number = entry.value.number;
            } else {
                property.text = copyText(entry.value.string);
            }
            summary.properties.push_back(std::move(property));
        }
    }
    return summary;
}

// Calls fillBuffer until the reader says the document has no more text; a
// reader that never says so is not asked forever.
void fillAsHost(const ReaderInterface &reader, ReaderContext *context) {
    constexpr int32_t kNoMoreText = 100;
    // At most 16 calls; a nonzero return or the no-more-text status ends the loop sooner.
    for (int call = 0; call < 16; ++call) {
        int32_t status = 0;
        if (reader.fillBuffer(context, nullptr, nullptr, &status) != 0) return;
        if (status == kNoMoreText) return;
    }
}

}  // namespace

FileResult readSummary(const ReaderInterface &reader, int fd, int64_t size, const std::string &path) {
    FileResult result;
    result.path = path;
    if (!looksLikeMp3(fd, size)) {
        unsigned char probe = 0;
        // A one-byte read tells a file that can't be read from one that isn't an MP3. An empty
        // file has no byte to read and counts as readable.
        const bool readable = size == 0 || ::pread(fd, &probe, 1, 0) == 1;
        result.error = readable ? "not an MP3 file" : std::strerror(errno);
        return result;
    }

    HostServices services = cAllocatorServices();
    FileStream stream(fd, size);
    int32_t status = 0;
    ReaderContext *context = reader.allocateContext(0, 0, &status, &services, 0);
    if (context == nullptr) {
        result.error = "out of memory";
        return result;
    }
    SummaryInfo summaryInfo{};
    if (reader.initDoc(context, nullptr, nullptr, stream.stream()) == 0) {
        fillAsHost(reader, context);
        reader.getSummaryInfo(context, &summaryInfo, 0);
        // The copy must come before the release call below, since summaryInfo holds pointers
        // handed out by the reader.
        result.summary = copySummary(summaryInfo);
    }
    // This call and freeContext run even when initDoc failed, so the context is freed on each path
    // after its allocation.
    reader.getSummaryInfo(context, nullptr, 1);
    reader.freeContext(context);

    if (stream.readError() != 0) {
        result.error = std::strerror(stream.readError());
        // Texts copied from a partly read file are dropped, so a failed result carries no summary.
        result.summary = Summary{};
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace mp3summary
