// media_api.cpp -- the exported accessors of a result's pictures, chapters and tag types.
#include "media/media.hpp"
#include "mp3summary.h"
#include "file/file.hpp"

using namespace mp3s_impl;

namespace {

// A null result and an index at or past the count both become null here, so the picture accessors
// need one check each and pick their own fallback. With two pictures, indexes 0 and 1 answer and 2
// gives null. The pointer leads into the result's own vector, so it is good only while that vector
// is unchanged.
const PictureInfo *pictureAt(const Mp3sResult *result, size_t index) {
    if (result == nullptr || index >= result->media.pictures.size()) return nullptr;
    return &result->media.pictures[index];
}

// The same guard for chapters; an index counts in the order the vector holds at the time of the
// call.
const ChapterInfo *chapterAt(const Mp3sResult *result, size_t index) {
    if (result == nullptr || index >= result->media.chapters.size()) return nullptr;
    return &result->media.chapters[index];
}

}  // namespace

extern "C" {

// A null result counts as zero, so a loop up to this count ends before it asks for an item.
MP3SUMMARY_API size_t mp3sTagTypeCount(const Mp3sResult *result) {
    return result != nullptr ? result->tagTypes.size() : 0;
}

// The bounds are checked here because the tag types are held in the result itself, outside the
// media that the two helpers look into.
MP3SUMMARY_API const char *mp3sTagType(const Mp3sResult *result, size_t index) {
    if (result == nullptr || index >= result->tagTypes.size()) return nullptr;
    return result->tagTypes[index];
}

MP3SUMMARY_API size_t mp3sPictureCount(const Mp3sResult *result) {
    return result != nullptr ? result->media.pictures.size() : 0;
}

// Null means only that there is no such picture: a stored code past the list, such as 25, still
// answers "other".
MP3SUMMARY_API const char *mp3sPictureType(const Mp3sResult *result, size_t index) {
    const PictureInfo *picture = pictureAt(result, index);
    return picture != nullptr ? pictureTypeName(picture->typeCode) : nullptr;
}

// The code comes back as stored, even one that has no name. A 0 is also the code of "other", so
// the count has to tell a missing picture from that type.
MP3SUMMARY_API uint32_t mp3sPictureTypeCode(const Mp3sResult *result, size_t index) {
    const PictureInfo *picture = pictureAt(result, index);
    return picture != nullptr ? picture->typeCode : 0;
}

MP3SUMMARY_API const char *mp3sPictureMime(const Mp3sResult *result, size_t index) {
    const PictureInfo *picture = pictureAt(result, index);
    return picture != nullptr ? picture->mime : nullptr;
}

MP3SUMMARY_API const char *mp3sPictureDescription(const Mp3sResult *result, size_t index) {
    const PictureInfo *picture = pictureAt(result, index);
    return picture != nullptr ? picture->description : nullptr;
}

// For a truncated picture these are the bytes present in the file, not the size its frame claims.
// A linked picture has 0, since gathering stores it before any size is set.
MP3SUMMARY_API uint64_t mp3sPictureBytes(const Mp3sResult *result, size_t index) {
    const PictureInfo *picture = pictureAt(result, index);
    return picture != nullptr ? picture->size : 0;
}

MP3SUMMARY_API uint32_t mp3sPictureWidth(const Mp3sResult *result, size_t index) {
    const PictureInfo *picture = pictureAt(result, index);
    return picture != nullptr ? picture->image.width : 0;
}

MP3SUMMARY_API uint32_t mp3sPictureHeight(const Mp3sResult *result, size_t index) {
    const PictureInfo *picture = pictureAt(result, index);
    return picture != nullptr ? picture->image.height : 0;
}

// A picture that exists gets an ending in every case, since the lookup falls back to "bin"; null
// is left for a bad index.
MP3SUMMARY_API const char *mp3sPictureExtension(const Mp3sResult *result, size_t index) {
    const PictureInfo *picture = pictureAt(result, index);
    return picture != nullptr ? pictureExtension(*picture) : nullptr;
}

// The size is zeroed before anything can fail, so each null return leaves 0 in it. Null covers a
// bad index, a linked picture and a result read without asking for picture data. The bytes still
// belong to the result.
MP3SUMMARY_API const void *mp3sPictureData(const Mp3sResult *result, size_t index, size_t *size) {
    if (size != nullptr) *size = 0;
    const PictureInfo *picture = pictureAt(result, index);
    if (picture == nullptr || picture->data == nullptr) return nullptr;
    if (size != nullptr) *size = picture->data->size();
    // A picture of no bytes still answers with a pointer: it was asked for and read.
    return picture->data->empty() ? static_cast<const void *>("") : picture->data->data();
}

// Set only for a picture whose MIME type is the link marker, so a non-null answer also tells a
// link from an embedded image.
MP3SUMMARY_API const char *mp3sPictureUrl(const Mp3sResult *result, size_t index) {
    const PictureInfo *picture = pictureAt(result, index);
    return picture != nullptr ? picture->url : nullptr;
}

// A missing picture answers 0, the same as a complete one.
MP3SUMMARY_API int mp3sPictureTruncated(const Mp3sResult *result, size_t index) {
    const PictureInfo *picture = pictureAt(result, index);
    return picture != nullptr && picture->truncated ? 1 : 0;
}

// Chapter frames that were not well formed are not counted: gathering marks the chapters damaged
// and adds no entry for them.
MP3SUMMARY_API size_t mp3sChapterCount(const Mp3sResult *result) {
    return result != nullptr ? result->media.chapters.size() : 0;
}

MP3SUMMARY_API const char *mp3sChapterId(const Mp3sResult *result, size_t index) {
    const ChapterInfo *chapter = chapterAt(result, index);
    return chapter != nullptr ? chapter->id : nullptr;
}

MP3SUMMARY_API uint32_t mp3sChapterStartMs(const Mp3sResult *result, size_t index) {
    const ChapterInfo *chapter = chapterAt(result, index);
    return chapter != nullptr ? chapter->startMs : 0;
}

// This may be less than the start: such a chapter is kept as stored and only sets the damaged
// mark, so subtract the two with care.
MP3SUMMARY_API uint32_t mp3sChapterEndMs(const Mp3sResult *result, size_t index) {
    const ChapterInfo *chapter = chapterAt(result, index);
    return chapter != nullptr ? chapter->endMs : 0;
}

// Null stands for a bad index as well as for a chapter with no title sub-frame; the subtitle and
// URL work alike.
MP3SUMMARY_API const char *mp3sChapterTitle(const Mp3sResult *result, size_t index) {
    const ChapterInfo *chapter = chapterAt(result, index);
    return chapter != nullptr ? chapter->title : nullptr;
}

MP3SUMMARY_API const char *mp3sChapterSubtitle(const Mp3sResult *result, size_t index) {
    const ChapterInfo *chapter = chapterAt(result, index);
    return chapter != nullptr ? chapter->subtitle : nullptr;
}

MP3SUMMARY_API const char *mp3sChapterUrl(const Mp3sResult *result, size_t index) {
    const ChapterInfo *chapter = chapterAt(result, index);
    return chapter != nullptr ? chapter->url : nullptr;
}

}  // extern "C"
