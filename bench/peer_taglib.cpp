// peer_taglib.cpp -- TagLib over the same in-memory files.
#include <taglib/id3v1tag.h>
#include <taglib/id3v2frame.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tbytevector.h>
#include <taglib/tbytevectorstream.h>

#include "peers.hpp"

namespace mp3bench {

namespace {

// to8Bit(true) returns UTF-8 in a temporary string, which lives until the whole expression ends,
// so the pointer stays valid during the call.
uint64_t touchString(const TagLib::String &text) { return touchText(text.to8Bit(true).c_str()); }

// The bytes are copied into TagLib's own vectors once, at construction, so read() does not pay for
// that copy and the corpus need not outlive this object.
class Files final : public TagLibFiles {
public:
    explicit Files(const std::vector<CorpusFile> &files) {
        vectors_.reserve(files.size());
        for (const CorpusFile &file : files) {
            vectors_.emplace_back(reinterpret_cast<const char *>(file.bytes.data()),
                                  static_cast<unsigned int>(file.bytes.size()));
        }
    }

    uint64_t read(size_t index) override {
        // The stream shares the vector's bytes; nothing is copied before TagLib reads.
        TagLib::ByteVectorStream stream(vectors_[index]);
        // The last argument turns off the reading of audio properties, leaving only the tags. The
        // file does not own the stream, which is declared first and so outlives it.
        TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
        uint64_t sum = 0;
        if (file.hasID3v2Tag()) {
            for (const TagLib::ID3v2::Frame *frame : file.ID3v2Tag()->frameList()) {
                sum += touchString(frame->toString());
            }
        }
        // The trailer's texts are touched like the frames, while year and track are added as plain
        // numbers.
        if (file.hasID3v1Tag()) {
            const TagLib::ID3v1::Tag *trailer = file.ID3v1Tag();
            sum += touchString(trailer->title()) + touchString(trailer->artist()) +
                   touchString(trailer->album()) + touchString(trailer->comment()) +
                   touchString(trailer->genre()) + trailer->year() + trailer->track();
        }
        return sum;
    }

private:
    std::vector<TagLib::ByteVector> vectors_;
};

}  // namespace

std::unique_ptr<TagLibFiles> makeTagLibFiles(const std::vector<CorpusFile> &files) {
    return std::make_unique<Files>(files);
}

}  // namespace mp3bench
