// following_tag.cpp -- a second ID3v2 tag right after the first, read whole with the same model.
#include "following_tag.hpp"

#include "tag_reading.hpp"

namespace mp3s_impl {

namespace {

// The header at `offset`, from the region where it holds it: the bytes after the first tag are
// those the audio search reads next, so asking for them all costs no read of its own.
bool readHeaderAt(FileBytes &bytes, uint64_t offset, mp3::TagHeader &header) {
    if (bytes.region() != nullptr && offset + mp3::kTagHeaderSize <= bytes.regionSize()) {
        if (!bytes.ensure(offset, bytes.regionSize() - offset)) return false;
        return mp3::readTagHeader(mp3::ByteView(bytes.region() + offset, mp3::kTagHeaderSize), header);
    }
    std::vector<unsigned char> head;
    if (!bytes.readRange(offset, mp3::kTagHeaderSize, head)) return false;
    return mp3::readTagHeader(mp3::ByteView(head.data(), head.size()), header);
}

}  // namespace

bool readFollowingTag(FileBytes &bytes, uint64_t offset, uint64_t audioEnd, uint64_t bound,
                      bool wantPictureData, TextPool &texts, TagMedia &media,
                      std::vector<std::string> &warnings, FollowingTag &tag) {
    if (offset > audioEnd || audioEnd - offset < mp3::kTagHeaderSize) return true;
    if (!readHeaderAt(bytes, offset, tag.header)) return bytes.readError() == 0;
    if (tag.header.tagSize == 0) return true;
    // One that runs into the tags at the end is no tag in a row but bytes that look like one.
    if (tag.header.tagSize > audioEnd - offset - mp3::kTagHeaderSize) return true;
    if (tag.header.tagSize + uint64_t{mp3::kTagHeaderSize} > bound) {
        warnings.emplace_back("the second ID3v2 tag claims more than the per-file bound");
        return true;
    }
    std::vector<unsigned char> body;
    if (!bytes.readRange(offset + mp3::kTagHeaderSize, tag.header.tagSize, body)) return false;
    MediaGathering gathering(media, texts, wantPictureData, tag.header.majorVersion);
    readHeldTagFrames(body.data(), tag.header, texts, tag.frames, &gathering);
    tag.found = true;
    const bool footer = tag.header.majorVersion == 4 && (tag.header.flags & mp3::kTagHasFooter) != 0;
    tag.end = offset + mp3::kTagHeaderSize + tag.header.tagSize + (footer ? mp3::kTagHeaderSize : 0);
    return true;
}

}  // namespace mp3s_impl
