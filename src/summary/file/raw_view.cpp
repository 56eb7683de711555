// raw_view.cpp -- drives one context through the reader and copies its summary out.
#include "raw_view.hpp"

#include <cstring>

#include "mp3reader.h"

namespace mp3s_impl {

namespace {

const char *copyText(const char *text, TextPool &texts) {
    return text != nullptr ? texts.copy(text) : nullptr;
}

const char *copyName(const char *name, TextPool &texts, NameCache &names) {
    if (name == nullptr) return nullptr;
    const std::string_view key(name);
    const auto found = names.find(key);
    if (found != names.end()) return found->second;
    const char *kept = texts.copy(key);
    names.emplace(std::string_view(kept, key.size()), kept);
    return kept;
}

void copySummary(const SummaryInfo &info, TextPool &texts, NameCache &names, RawSummary &summary) {
    summary = RawSummary{};
    summary.codePage = info.codePage;
    summary.title = copyText(info.title, texts);
    summary.author = copyText(info.author, texts);
    summary.comments = copyText(info.comments, texts);
    if (info.userDefs == nullptr || info.userDefs->entries == nullptr || info.userDefs->count <= 0) {
        return;
    }
    summary.properties.reserve(static_cast<size_t>(info.userDefs->count));
    for (int32_t index = 0; index < info.userDefs->count; ++index) {
        const UserDefEntry &entry = info.userDefs->entries[index];
        RawProperty property;
        property.name = copyName(entry.name, texts, names);
        property.type = entry.valueType;
        if (entry.valueType == MP3_VALUE_INTEGER) {
            property.number = entry.value.number;
        } else {
            property.text = copyText(entry.value.string, texts);
        }
        summary.properties.push_back(property);
    }
}

// Calls fillBuffer until the reader says the document has no more text; a reader that never
// says so is not asked forever.
void fillAsHost(const ReaderInterface &reader, ReaderContext *context) {
    constexpr int32_t kNoMoreText = 100;
    for (int call = 0; call < 16; ++call) {
        int32_t status = 0;
        if (reader.fillBuffer(context, nullptr, nullptr, &status) != 0) return;
        if (status == kNoMoreText) return;
    }
}

}  // namespace

ReadOutcome readRawView(ArenaHost &arena, DocStream *stream, TextPool &texts,
                              NameCache &names, RawSummary &summary) {
    ReaderInterface reader{};
    mp3GetReaderInterface(&reader);
    int32_t status = 0;
    ReaderContext *context = reader.allocateContext(0, 0, &status, arena.services(), 0);
    if (context == nullptr) return ReadOutcome::OutOfMemory;

    // The reader writes the destination only when it has a summary; a marker tells.
    SummaryInfo info{};
    info.reserved4 = 1;
    // After a short header read the reader still reads the trailer, so the request is made either way.
    if (reader.initDoc(context, nullptr, nullptr, stream) == 0) fillAsHost(reader, context);
    reader.getSummaryInfo(context, &info, 0);
    const bool copied = info.reserved4 == 0;
    ReadOutcome outcome = ReadOutcome::NotCopied;
    if (copied) {
        outcome = ReadOutcome::Copied;
        try {
            copySummary(info, texts, names, summary);
        } catch (...) {
            reader.getSummaryInfo(context, nullptr, 1);
            reader.freeContext(context);
            throw;
        }
    } else if (arena.refusedForLimit() || arena.ranOut()) {
        outcome = ReadOutcome::OutOfMemory;
    }
    reader.getSummaryInfo(context, nullptr, 1);
    reader.freeContext(context);
    return outcome;
}

}  // namespace mp3s_impl
