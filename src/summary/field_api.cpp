// field_api.cpp -- the exported calls that give a result's fields by their JSON names.
#include <cerrno>
#include <cstring>

#include "output/output.hpp"
#include "mp3summary.h"
#include "file/file.hpp"

using namespace mp3s_impl;

extern "C" {

// Gives C callers a result's fields as text or JSON and turns exceptions into return values, so
// that none crosses the C boundary. The plain text call runs through the checked one, and the JSON
// call keeps its text in the result.
MP3SUMMARY_API const char *mp3sFieldTextChecked(Mp3sResult *result, const char *name, const char *fileName,
                                                size_t fileNameLength, int *errorNumber) {
    int error = 0;
    const char *text = nullptr;
    if (result == nullptr || name == nullptr) {
        error = EINVAL;
    } else {
        try {
            text = fieldText(*result, name, fileName, fileNameLength);
        } catch (...) {
            error = ENOMEM;
        }
    }
    // Written on success too: null text with 0 here means fieldText itself returned null, not that
    // it threw.
    if (errorNumber != nullptr) *errorNumber = error;
    return text;
}

MP3SUMMARY_API const char *mp3sFieldText(Mp3sResult *result, const char *name, const char *fileName,
                                         size_t fileNameLength) {
    return mp3sFieldTextChecked(result, name, fileName, fileNameLength, nullptr);
}

MP3SUMMARY_API const char *mp3sFieldName(size_t index) {
    try {
        return knownFieldName(index);
    } catch (...) {
        return nullptr;
    }
}

// The returned pointer aims into result->json, so it holds only until that string changes or the
// result goes.
MP3SUMMARY_API const char *mp3sJsonFields(Mp3sResult *result, const char *fileName, size_t fileNameLength,
                                          const char *const *fields, size_t fieldCount) {
    if (result == nullptr || (fields == nullptr && fieldCount > 0)) return nullptr;
    try {
        // Null fields get the default selection; a non-null array with a count of 0 goes to the
        // other constructor.
        const FieldSelection selection =
            fields == nullptr ? FieldSelection() : FieldSelection(fields, fieldCount);
        writeJson(*result, fileName, fileNameLength, selection, result->json);
        return result->json.c_str();
    } catch (...) {
        return nullptr;
    }
}

}  // extern "C"
