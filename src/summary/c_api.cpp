// c_api.cpp -- the exported mp3s* functions: arguments checked, exceptions stopped here.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <new>
#include <system_error>

#include "file/file.hpp"
#include "tags/tags.hpp"
#include "output/output.hpp"
#include "text/text.hpp"
#include "mp3reader.h"
#include "mp3summary.h"

// Forms the C boundary of the summary: callers pass plain pointers and get back an opaque result
// that they own until mp3sFree. Reads by path, descriptor or memory all end in one function, which
// allocates the result, runs the summary and turns exceptions into a status, since none may cross
// into C. The getters after that look into the finished result, answering a null result or an
// index out of range with a fallback, and the texts they take from it live no longer than it does.
// Property types pass through untranslated, which holds only while both headers agree on the
// values.
static_assert(MP3S_VALUE_STRING == MP3_VALUE_STRING && MP3S_VALUE_INTEGER == MP3_VALUE_INTEGER,
              "the summary's property types are the reader's");

using namespace mp3s_impl;

namespace {

ReadSettings settingsOf(const Mp3sOptions *options) {
    ReadSettings settings;
    if (options == nullptr) return settings;
    // An older caller's smaller record has no fields past its size.
    const auto has = [&](size_t offset, size_t width) { return options->structSize >= offset + width; };
    // A field counts only when it lies wholly inside the caller's record. With structSize left at
    // 0 none does, and the defaults stand.
    if (has(offsetof(Mp3sOptions, encoding), sizeof(options->encoding)) && options->encoding != nullptr) {
        settings.forcedEncoding = options->encoding;
    }
    // 0 means no wish of the caller's, so the default limit is kept.
    if (has(offsetof(Mp3sOptions, maxFileMemory), sizeof(options->maxFileMemory)) &&
        options->maxFileMemory != 0) {
        settings.maxFileMemory = options->maxFileMemory;
    }
    if (has(offsetof(Mp3sOptions, flags), sizeof(options->flags))) {
        // Once the flags field is present, a clear bit sets its setting to false rather than
        // leaving the default.
        settings.wantRaw = (options->flags & MP3S_WANT_RAW) != 0;
        settings.wantExactDuration = (options->flags & MP3S_WANT_EXACT_DURATION) != 0;
        settings.wantPictureData = (options->flags & MP3S_WANT_PICTURE_DATA) != 0;
    }
    return settings;
}

// A failed result; the status and errno hold even when the reason cannot be kept.
void fail(Mp3sResult &result, Mp3sStatus status, int errorNumber, const char *reason) {
    // The status and errno go in first, with an empty reason, because copying the real reason may
    // run out of memory.
    setFailure(result, status, errorNumber, std::string());
    try {
        result.error = reason;
    } catch (const std::bad_alloc &) {
        // The reason stays empty.
    }
}

// Runs the read; whatever escapes it becomes the result's status.
Mp3sResult *readInto(const ByteSource &source, const Mp3sOptions *options) {
    // Without memory for the result there is nowhere to put a status, so null is the only sign of
    // that failure.
    Mp3sResult *result = new (std::nothrow) Mp3sResult;
    if (result == nullptr) return nullptr;
    try {
        // Built inside the try, so that an exception thrown while taking over the options also
        // ends as a status.
        const ReadSettings settings = settingsOf(options);
        result->rawWanted = settings.wantRaw;
        summarizeFile(source, settings, *result);
    } catch (const std::bad_alloc &) {
        fail(*result, MP3S_IO_ERROR, ENOMEM, "out of memory");
    } catch (const std::system_error &error) {
        fail(*result, MP3S_IO_ERROR, error.code().value(), std::strerror(error.code().value()));
    } catch (...) {
        // The last net, for exceptions of other types: they carry no errno, so EIO stands in.
        fail(*result, MP3S_IO_ERROR, EIO, "internal error");
    }
    return result;
}

Mp3sResult *failure(Mp3sStatus status, int errorNumber, const char *error) {
    Mp3sResult *result = new (std::nothrow) Mp3sResult;
    if (result == nullptr) return nullptr;
    fail(*result, status, errorNumber, error);
    return result;
}

// Checks a descriptor is a regular file, then reads it.
Mp3sResult *readDescriptor(int fd, const Mp3sOptions *options) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        // Saved at once, because later calls may change errno before it is stored.
        const int error = errno;
        return failure(MP3S_IO_ERROR, error, std::strerror(error));
    }
    // Folders are told apart from other unreadable kinds, so the caller sees EISDIR instead of the
    // general EINVAL.
    if (S_ISDIR(info.st_mode)) return failure(MP3S_IO_ERROR, EISDIR, "is a folder");
    if (!S_ISREG(info.st_mode)) return failure(MP3S_IO_ERROR, EINVAL, "not a regular file");
    ByteSource source;
    // The data pointer stays null, which makes readAt use pread on this descriptor. The size is
    // the one at this moment; a file that shrinks later shows up as a short read.
    source.fd = fd;
    source.size = static_cast<int64_t>(info.st_size);
    return readInto(source, options);
}

// The one bounds check of the indexed tag getters. It looks at the tags list only, so tagSpans
// must hold an entry for each tag.
bool tagIndexValid(const Mp3sResult *result, size_t index) {
    return result != nullptr && index < result->tags.size();
}

const mp3s_impl::BinaryFrame *binaryFrame(const Mp3sResult *result, size_t index) {
    if (result == nullptr || index >= result->binary.size()) return nullptr;
    return &result->binary[index];
}

const mp3s_impl::RawProperty *rawProperty(const Mp3sResult *result, size_t index) {
    if (result == nullptr || index >= result->raw.properties.size()) return nullptr;
    return &result->raw.properties[index];
}

}  // namespace

extern "C" {

MP3SUMMARY_API void mp3sOptionsInit(Mp3sOptions *options) {
    if (options == nullptr) return;
    std::memset(options, 0, sizeof *options);
    options->structSize = sizeof *options;
}

MP3SUMMARY_API int mp3sEncodingKnown(const char *encoding) {
    if (encoding == nullptr) return 0;
    try {
        // 0 covers an unknown encoding and a check that threw.
        return canDecode(encoding) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

MP3SUMMARY_API Mp3sResult *mp3sReadPath(const char *path, const Mp3sOptions *options) {
    if (path == nullptr) return failure(MP3S_IO_ERROR, EINVAL, std::strerror(EINVAL));
    // O_NONBLOCK so that a FIFO cannot hang the read; it is refused as not a regular file.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        // Taken before strerror and the allocation of the result, either of which may change
        // errno.
        const int error = errno;
        return failure(MP3S_IO_ERROR, error, std::strerror(error));
    }
    // The read is finished when this returns, and exceptions from it were caught on the way, so
    // the descriptor can be closed right after.
    Mp3sResult *result = readDescriptor(fd, options);
    ::close(fd);
    return result;
}

MP3SUMMARY_API Mp3sResult *mp3sReadFd(int fd, const Mp3sOptions *options) {
    // The descriptor stays the caller's: it is not closed here, and pread leaves its offset where
    // it was.
    return readDescriptor(fd, options);
}

MP3SUMMARY_API Mp3sResult *mp3sReadMemory(const void *data, size_t size, const Mp3sOptions *options) {
    // Null with a size of 0 is accepted as an empty file; null with a size is an argument error.
    if (data == nullptr && size > 0) return failure(MP3S_IO_ERROR, EINVAL, std::strerror(EINVAL));
    ByteSource source;
    source.data = static_cast<const unsigned char *>(data);
    // Sizes are signed inside, so one past INT64_MAX is cut to it instead of turning negative.
    source.size = static_cast<int64_t>(size > static_cast<size_t>(INT64_MAX) ? INT64_MAX : size);
    // An empty buffer still needs a non-null pointer to read as memory.
    if (source.data == nullptr) source.data = reinterpret_cast<const unsigned char *>("");
    return readInto(source, options);
}

// Null is fine here, as delete ignores it. Tag values, error text and JSON taken from the result
// go with it.
MP3SUMMARY_API void mp3sFree(Mp3sResult *result) { delete result; }

MP3SUMMARY_API Mp3sResult *mp3sFailure(Mp3sStatus status, int errorNumber, const char *error) {
    // The name lookup doubles as the range check: a number that is no status has no name, and
    // gives no result.
    if (mp3sStatusName(status) == nullptr) return nullptr;
    // A failure must not look like a success, so an ok status is replaced.
    if (statusOk(status)) status = MP3S_IO_ERROR;
    return failure(status, errorNumber, error != nullptr ? error : "");
}

MP3SUMMARY_API Mp3sStatus mp3sStatus(const Mp3sResult *result) {
    // A null result is what a read gives when even the result could not be allocated, hence the
    // error status.
    return result != nullptr ? result->status : MP3S_IO_ERROR;
}

MP3SUMMARY_API const char *mp3sStatusName(Mp3sStatus status) {
    // There is no default case, so an unlisted value falls through to null, which mp3sFailure
    // relies on.
    switch (status) {
        case MP3S_OK: return "ok";
        case MP3S_NO_TAG: return "no_tag";
        case MP3S_NOT_MP3: return "not_mp3";
        case MP3S_IO_ERROR: return "io_error";
        case MP3S_TOO_LARGE: return "too_large";
    }
    return nullptr;
}

MP3SUMMARY_API int mp3sResultOk(const Mp3sResult *result) {
    return result != nullptr && resultOk(*result) ? 1 : 0;
}

MP3SUMMARY_API int mp3sErrno(const Mp3sResult *result) {
    // The stored number is shown only for an I/O error; other statuses give 0.
    return result != nullptr && result->status == MP3S_IO_ERROR ? result->errorNumber : 0;
}

MP3SUMMARY_API const char *mp3sError(const Mp3sResult *result) {
    // Null means there is no error to tell, or no result. A failure whose reason could not be kept
    // gives an empty string instead.
    if (result == nullptr || resultOk(*result)) return nullptr;
    return result->error.c_str();
}

MP3SUMMARY_API const char *mp3sEncoding(const Mp3sResult *result) {
    return result != nullptr ? result->encoding : nullptr;
}

MP3SUMMARY_API uint32_t mp3sCodePage(const Mp3sResult *result) {
    return result != nullptr ? result->codePage : 0;
}

MP3SUMMARY_API size_t mp3sTagCount(const Mp3sResult *result) {
    return result != nullptr ? result->tags.size() : 0;
}

MP3SUMMARY_API const char *mp3sTagKey(const Mp3sResult *result, size_t index) {
    return tagIndexValid(result, index) ? result->tags[index].first : nullptr;
}

MP3SUMMARY_API const char *mp3sTagValue(const Mp3sResult *result, size_t index) {
    return tagIndexValid(result, index) ? result->tags[index].second : nullptr;
}

MP3SUMMARY_API const char *mp3sTag(const Mp3sResult *result, const char *key) {
    if (result == nullptr || key == nullptr) return nullptr;
    // A linear search with an exact, case-sensitive match. Should a key occur twice, the first one
    // wins, and the later one is reached by index only.
    for (const auto &tag : result->tags) {
        if (std::strcmp(tag.first, key) == 0) return tag.second;
    }
    return nullptr;
}

MP3SUMMARY_API size_t mp3sTagValueCount(const Mp3sResult *result, size_t tagIndex) {
    return tagIndexValid(result, tagIndex) ? result->tagSpans[tagIndex].second : 0;
}

MP3SUMMARY_API const char *mp3sTagValueAt(const Mp3sResult *result, size_t tagIndex,
                                          size_t valueIndex) {
    if (!tagIndexValid(result, tagIndex)) return nullptr;
    // The values of all tags share one list, and a span is a start and a count in it. For the span
    // (3, 2), value 0 is tagValues[3], value 1 is tagValues[4], and value 2 is refused.
    const auto &span = result->tagSpans[tagIndex];
    return valueIndex < span.second ? result->tagValues[span.first + valueIndex] : nullptr;
}

MP3SUMMARY_API size_t mp3sBinaryFrameCount(const Mp3sResult *result) {
    return result != nullptr ? result->binary.size() : 0;
}

MP3SUMMARY_API const char *mp3sBinaryFrameId(const Mp3sResult *result, size_t index) {
    const mp3s_impl::BinaryFrame *frame = binaryFrame(result, index);
    return frame != nullptr ? frame->identifier : nullptr;
}

MP3SUMMARY_API const char *mp3sBinaryFrameOwner(const Mp3sResult *result, size_t index) {
    const mp3s_impl::BinaryFrame *frame = binaryFrame(result, index);
    return frame != nullptr ? frame->owner : nullptr;
}

MP3SUMMARY_API const char *mp3sBinaryFrameDescription(const Mp3sResult *result, size_t index) {
    const mp3s_impl::BinaryFrame *frame = binaryFrame(result, index);
    return frame != nullptr ? frame->description : nullptr;
}

MP3SUMMARY_API uint64_t mp3sBinaryFrameBytes(const Mp3sResult *result, size_t index) {
    const mp3s_impl::BinaryFrame *frame = binaryFrame(result, index);
    return frame != nullptr ? frame->bytes : 0;
}

MP3SUMMARY_API int mp3sHasRaw(const Mp3sResult *result) {
    return result != nullptr && result->hasRaw ? 1 : 0;
}

MP3SUMMARY_API const char *mp3sRawTitle(const Mp3sResult *result) {
    return result != nullptr ? result->raw.title : nullptr;
}

MP3SUMMARY_API const char *mp3sRawAuthor(const Mp3sResult *result) {
    return result != nullptr ? result->raw.author : nullptr;
}

MP3SUMMARY_API const char *mp3sRawComments(const Mp3sResult *result) {
    return result != nullptr ? result->raw.comments : nullptr;
}

MP3SUMMARY_API size_t mp3sRawPropertyCount(const Mp3sResult *result) {
    return result != nullptr ? result->raw.properties.size() : 0;
}

MP3SUMMARY_API const char *mp3sRawPropertyName(const Mp3sResult *result, size_t index) {
    const mp3s_impl::RawProperty *property = rawProperty(result, index);
    return property != nullptr ? property->name : nullptr;
}

MP3SUMMARY_API int32_t mp3sRawPropertyType(const Mp3sResult *result, size_t index) {
    const mp3s_impl::RawProperty *property = rawProperty(result, index);
    return property != nullptr ? property->type : 0;
}

MP3SUMMARY_API const char *mp3sRawPropertyText(const Mp3sResult *result, size_t index) {
    const mp3s_impl::RawProperty *property = rawProperty(result, index);
    // The type decides which of the two getters answers: a property that is not a string gives
    // null here, whatever its text field holds.
    return property != nullptr && property->type == MP3S_VALUE_STRING ? property->text : nullptr;
}

MP3SUMMARY_API uint64_t mp3sRawPropertyNumber(const Mp3sResult *result, size_t index) {
    const mp3s_impl::RawProperty *property = rawProperty(result, index);
    // A real 0 looks the same as a wrong type or a bad index, so callers check the type first.
    return property != nullptr && property->type == MP3S_VALUE_INTEGER ? property->number : 0;
}


MP3SUMMARY_API const char *mp3sGenreName(uint64_t number) { return genreName(number); }

MP3SUMMARY_API size_t mp3sUtf8SequenceLength(const char *bytes, size_t size) {
    // Tested before the view is built, because a string_view over null with a nonzero size is not
    // valid.
    if (bytes == nullptr) return 0;
    return sequenceLength(std::string_view(bytes, size));
}

MP3SUMMARY_API size_t mp3sWarningCount(const Mp3sResult *result) {
    return result != nullptr ? result->warnings.size() : 0;
}

MP3SUMMARY_API const char *mp3sWarning(const Mp3sResult *result, size_t index) {
    if (result == nullptr || index >= result->warnings.size()) return nullptr;
    return result->warnings[index].c_str();
}

MP3SUMMARY_API const char *mp3sJson(Mp3sResult *result, const char *fileName, size_t fileNameLength) {
    if (result == nullptr) return nullptr;
    try {
        // The text is kept inside the result, which is why the result is not const here. A second
        // call writes into the same string, so a pointer from an earlier call must not be used
        // after it, and two threads must not do this on one result at once.
        writeJson(*result, fileName, fileNameLength, result->json);
        return result->json.c_str();
    } catch (...) {
        return nullptr;
    }
}

}  // extern "C"
