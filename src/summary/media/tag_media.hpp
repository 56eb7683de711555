// tag_media.hpp -- a tag's pictures and chapters, gathered as its frames are walked.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "id3/frame_walk.hpp"
#include "image_size.hpp"
#include "text_pool.hpp"

namespace mp3s_impl {

struct PictureInfo {
    uint32_t typeCode = 0;           // as stored; a name only for 0 to 20
    const char *mime = nullptr;      // Latin-1 as stored
    const char *description = nullptr;  // as the reader stores texts (UTF-16 as UTF-8)
    uint64_t size = 0;               // the image's bytes
    ImageFacts image;                // from its first bytes
    std::shared_ptr<std::vector<unsigned char>> data;  // only when asked for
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

// The file ending a saved picture gets: from its MIME type, else its first bytes, else "bin".
const char *pictureExtension(const PictureInfo &picture);

// Takes the picture and chapter frames of one tag's walk. Texts go to `texts`.
class MediaGathering {
public:
    MediaGathering(TagMedia &media, TextPool &texts, bool wantPictureData, uint8_t majorVersion)
        : media_(media), texts_(texts), wantData_(wantPictureData), majorVersion_(majorVersion) {}

    // True when the frame was one of those, taken here (read or passed over).
    bool take(mp3::FrameWalk &walk, const mp3::Frame &frame);
    // Puts the chapters in the order a top-level ordered table of contents gives, else by start.
    void finish();

private:
    void takePicture(mp3::FrameWalk &walk, const mp3::Frame &frame);
    void takeChapter(mp3::ByteView content);
    void takeToc(mp3::ByteView content);

    TagMedia &media_;
    TextPool &texts_;
    bool wantData_;
    uint8_t majorVersion_;
    std::vector<const char *> order_;  // the ids a top-level ordered table of contents lists
};

}  // namespace mp3s_impl
