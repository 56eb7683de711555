// tag_media.hpp -- a tag's pictures and chapters, gathered as its frames are walked; the face of
// media/, with the pictures' sizes and type names.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "id3/frame_walk.hpp"
#include "image_size.hpp"
#include "picture_type_names.hpp"
#include "bytes/bytes.hpp"

namespace mp3s_impl {

struct PictureInfo {
    uint32_t typeCode = 0;           // as stored; a name only for 0 to 20
    const char *mime = nullptr;      // Latin-1 as stored
    const char *description = nullptr;  // as the reader stores texts (UTF-16 as UTF-8)
    uint64_t size = 0;               // the image's bytes that are in the file
    ImageFacts image;                // from its first bytes
    std::shared_ptr<std::vector<unsigned char>> data;  // only when asked for; null for a link
    const char *url = nullptr;       // a linked picture's (MIME type "-->"), which has no bytes
    bool truncated = false;          // the file ends before the picture does
    uint64_t claimedSize = 0;        // a truncated picture's size as its frame states it
};

struct ChapterInfo {
    const char *id = nullptr;
    uint32_t startMs = 0;
    uint32_t endMs = 0;
    const char *title = nullptr;
    const char *subtitle = nullptr;
    const char *url = nullptr;
};

struct TagMedia {
    std::vector<PictureInfo> pictures;
    std::vector<ChapterInfo> chapters;
    bool chaptersDamaged = false;  // a bad sub-frame size, or an end before its start
};

// The file ending a saved picture gets: from its first bytes, else its MIME type, else "bin".
const char *pictureExtension(const PictureInfo &picture);

// A truncated picture's own warning.
std::string truncatedPictureWarning(const PictureInfo &picture);

// Takes the picture and chapter frames of one tag's walk. Texts go to `texts`.
class MediaGathering {
public:
    MediaGathering(TagMedia &media, TextPool &texts, bool wantPictureData, uint8_t majorVersion)
        : media_(media), texts_(texts), wantData_(wantPictureData), majorVersion_(majorVersion) {}

    // The walked tag's bytes from `end` on are not in the file: a picture past it is truncated.
    void presentUntil(size_t end) { presentEnd_ = end; }

    // True when the frame was one of those, taken here (read or passed over).
    bool take(mp3::FrameWalk &walk, const mp3::Frame &frame);
    // Puts the chapters in the order a top-level ordered table of contents gives, else by start.
    void finish();

private:
    void takePicture(mp3::FrameWalk &walk, const mp3::Frame &frame);
    // Of the image's bytes (those after `dataOffset` in the content), how many are in the file.
    size_t presentImageBytes(const mp3::Frame &frame, size_t contentSize, size_t dataOffset) const;
    void takeChapter(mp3::ByteView content);
    void takeToc(mp3::ByteView content);

    TagMedia &media_;
    TextPool &texts_;
    bool wantData_;
    uint8_t majorVersion_;
    std::vector<const char *> order_;  // the ids a top-level ordered table of contents lists
    size_t presentEnd_ = SIZE_MAX;
};

}  // namespace mp3s_impl
