// path_batch.cpp -- the JSON objects of many files in one call, for callers whose every call
// costs (a binding that hands a lock back and forth around each one).
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "mp3summary.h"

extern "C" MP3SUMMARY_API char *mp3sJsonOfPaths(const char *const *paths, size_t count,
                                                const Mp3sOptions *options, size_t *length) {
    if (length != nullptr) *length = 0;
    if (paths == nullptr && count > 0) return nullptr;
    std::string joined;
    try {
        for (size_t index = 0; index < count; ++index) {
            if (index > 0) joined += ',';
            const char *path = paths[index] != nullptr ? paths[index] : "";
            // Owned while its JSON is joined, which may throw.
            const std::unique_ptr<Mp3sResult, void (*)(Mp3sResult *)> result(mp3sReadPath(paths[index], options),
                                                                             mp3sFree);
            const char *json = mp3sJson(result.get(), path, std::strlen(path));
            joined += json != nullptr ? json : "null";
        }
    } catch (...) {
        return nullptr;
    }
    // A plain block, so that any caller can free it with mp3sFreeText.
    char *text = static_cast<char *>(std::malloc(joined.size() + 1));
    if (text == nullptr) return nullptr;
    std::memcpy(text, joined.data(), joined.size() + 1);
    if (length != nullptr) *length = joined.size();
    return text;
}

extern "C" MP3SUMMARY_API void mp3sFreeText(char *text) { std::free(text); }
