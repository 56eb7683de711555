// tag_media.cpp -- a tag's pictures and chapters, gathered as its frames are walked.
#include "tag_media.hpp"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "id3/chapter_frame.hpp"
#include "id3/described_text.hpp"
#include "id3/frame_identifier_words.hpp"
#include "id3/frame_text.hpp"
#include "id3/picture_frame.hpp"
#include "id3/text_part.hpp"
#include "picture_type_names.hpp"

namespace mp3s_impl {

namespace {

constexpr uint32_t kPictureWord = mp3::identifierWord("APIC");
constexpr uint32_t kChapterWord = mp3::identifierWord("CHAP");
constexpr uint32_t kTocWord = mp3::identifierWord("CTOC");
constexpr uint32_t kTitleWord = mp3::identifierWord("TIT2");
constexpr uint32_t kSubtitleWord = mp3::identifierWord("TIT3");
constexpr uint32_t kUserUrlWord = mp3::identifierWord("WXXX");
// A picture's fields before its image are short; this much more covers an image's header.
constexpr size_t kPictureFieldsRoom = 4096;
// What APIC and PIC hold in place of a MIME type or format when their data is a URL.
constexpr std::string_view kLinkMarker = "-->";

const char *keepBytes(TextPool &texts, mp3::ByteView bytes) {
    const std::string_view view(reinterpret_cast<const char *>(bytes.data()), bytes.size());
    const size_t zero = view.find('\0');
    return texts.copy(zero == std::string_view::npos ? view : view.substr(0, zero));
}

const char *keepText(TextPool &texts, mp3::TextPart part) {
    std::string decoded(mp3::textRoom(&part, 1), '\0');
    const size_t length =
        mp3::writeText(&part, 1, reinterpret_cast<uint8_t *>(&decoded[0]), decoded.size());
    return keepBytes(texts, mp3::ByteView(reinterpret_cast<const uint8_t *>(decoded.data()), length));
}

struct MimeExtension {
    const char *mime;
    const char *extension;
};

constexpr MimeExtension kMimeExtensions[] = {
    {"image/jpeg", "jpg"}, {"image/jpg", "jpg"}, {"image/png", "png"}, {"image/gif", "gif"},
    {"image/webp", "webp"}, {"image/bmp", "bmp"}, {"image/x-ms-bmp", "bmp"},
};

bool sameWithoutCase(const char *left, const char *right) {
    for (; *left != 0 && *right != 0; ++left, ++right) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(*left) != lower(*right)) return false;
    }
    return *left == *right;
}

}  // namespace

const char *pictureExtension(const PictureInfo &picture) {
    // Taggers label PNG bytes image/jpeg: the bytes say better what they are.
    const char *fromBytes = extensionOf(picture.image.format);
    if (fromBytes != nullptr) return fromBytes;
    if (picture.mime != nullptr) {
        for (const MimeExtension &row : kMimeExtensions) {
            if (sameWithoutCase(picture.mime, row.mime)) return row.extension;
        }
    }
    return "bin";
}

std::string truncatedPictureWarning(const PictureInfo &picture) {
    return std::string("the picture ") + pictureTypeName(picture.typeCode) + " is truncated: " +
           std::to_string(picture.size) + " of its " + std::to_string(picture.claimedSize) + " bytes are in the file";
}

bool MediaGathering::take(mp3::FrameWalk &walk, const mp3::Frame &frame) {
    if (frame.word == kPictureWord) {
        takePicture(walk, frame);
        return true;
    }
    if (frame.word != kChapterWord && frame.word != kTocWord) return false;
    const mp3::ByteView content = walk.content(frame);
    if (frame.word == kChapterWord) {
        takeChapter(content);
    } else {
        takeToc(content);
    }
    return true;
}

void MediaGathering::takePicture(mp3::FrameWalk &walk, const mp3::Frame &frame) {
    // ID3v2.2's PIC has the word of its successor, APIC, from the walk.
    const bool v22 = majorVersion_ == 2;
    // The fields and an image's header are in the first bytes; a JPEG's frame header may stand
    // further on, behind its EXIF data.
    mp3::ByteView start = wantData_ ? walk.content(frame) : walk.contentStart(frame, kPictureFieldsRoom);
    if (start.empty()) return;
    mp3::PictureFrame fields = mp3::readPictureFrame(start, v22);
    if (!fields.wellFormed) return;
    if (!wantData_ && start.size() < frame.bodySize) {
        const mp3::ByteView head = start.after(fields.dataOffset);
        const ImageFacts facts = imageFactsOf(head.data(), head.size());
        if (facts.cutShort) {
            start = walk.contentStart(frame, fields.dataOffset + kImageHeadBytes);
        }
    }
    PictureInfo picture;
    picture.typeCode = fields.pictureType;
    picture.mime = keepBytes(texts_, fields.mime);
    picture.description = keepText(texts_, mp3::TextPart{fields.encoding, fields.description});
    mp3::ByteView image = start.after(fields.dataOffset);
    if (picture.mime == kLinkMarker) {
        picture.url = keepBytes(texts_, image);
        media_.pictures.push_back(std::move(picture));
        return;
    }
    // Unflagged, the content is the body itself; flagged, all of it was read.
    const size_t contentSize = start.size() < frame.bodySize && frame.flags == 0 ? frame.bodySize
                                                                                 : start.size();
    picture.size = contentSize - fields.dataOffset;
    const size_t present = presentImageBytes(frame, contentSize, fields.dataOffset);
    if (present < picture.size) {
        picture.truncated = true;
        picture.claimedSize = picture.size;
        picture.size = present;
        image = image.first(present);
    }
    picture.image = imageFactsOf(image.data(), image.size());
    if (wantData_) {
        picture.data = std::make_shared<std::vector<unsigned char>>(image.data(), image.end());
    }
    media_.pictures.push_back(std::move(picture));
}

size_t MediaGathering::presentImageBytes(const mp3::Frame &frame, size_t contentSize, size_t dataOffset) const {
    if (frame.bodyOffset + frame.bodySize <= presentEnd_) return contentSize - dataOffset;
    const size_t presentBody = presentEnd_ > frame.bodyOffset ? presentEnd_ - frame.bodyOffset : 0;
    // A flagged body is longer than its content by what the flags add; the content's last
    // bytes are the missing ones.
    const size_t missing = frame.bodySize - presentBody;
    const size_t presentContent = contentSize > missing ? contentSize - missing : 0;
    return presentContent > dataOffset ? presentContent - dataOffset : 0;
}

void MediaGathering::takeChapter(mp3::ByteView content) {
    const mp3::ChapterFrame frame = mp3::readChapterFrame(content);
    if (!frame.wellFormed) {
        media_.chaptersDamaged = true;
        return;
    }
    ChapterInfo chapter;
    chapter.id = keepBytes(texts_, frame.elementId);
    chapter.startMs = frame.startMs;
    chapter.endMs = frame.endMs;
    if (chapter.endMs < chapter.startMs) media_.chaptersDamaged = true;
    // The sub-frames are a tag of their own, in the same layout, inside this frame's bytes.
    std::vector<uint8_t> subFrames(frame.subFrames.data(), frame.subFrames.end());
    mp3::FrameWalk walk(subFrames.data(), subFrames.size(), majorVersion_, 0);
    mp3::Frame sub;
    while (walk.next(sub)) {
        const mp3::ByteView body = walk.content(sub);
        if (sub.word == kTitleWord) {
            chapter.title = keepText(texts_, mp3::encodedValues(body));
        } else if (sub.word == kSubtitleWord) {
            chapter.subtitle = keepText(texts_, mp3::encodedValues(body));
        } else if (sub.word == kUserUrlWord) {
            chapter.url = keepBytes(texts_, mp3::readDescribedText(body, 0).text);
        }
    }
    if (walk.endedIncomplete()) media_.chaptersDamaged = true;
    media_.chapters.push_back(chapter);
}

void MediaGathering::takeToc(mp3::ByteView content) {
    const mp3::TocFrame toc = mp3::readTocFrame(content);
    if (!toc.wellFormed) {
        media_.chaptersDamaged = true;
        return;
    }
    if (!toc.topLevel || !toc.ordered || !order_.empty()) return;
    mp3::ByteView entries = toc.entries;
    mp3::ByteView id;
    while (mp3::nextTocEntry(entries, id)) order_.push_back(keepBytes(texts_, id));
}

void MediaGathering::finish() {
    std::vector<ChapterInfo> &chapters = media_.chapters;
    const auto place = [&](const ChapterInfo &chapter) {
        for (size_t index = 0; index < order_.size(); ++index) {
            if (std::strcmp(order_[index], chapter.id) == 0) return index;
        }
        return order_.size();  // not listed: after the listed ones, by start
    };
    std::stable_sort(chapters.begin(), chapters.end(), [&](const ChapterInfo &a, const ChapterInfo &b) {
        const size_t placeA = place(a);
        const size_t placeB = place(b);
        if (placeA != placeB) return placeA < placeB;
        return a.startMs < b.startMs;
    });
}

}  // namespace mp3s_impl
