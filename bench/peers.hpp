// peers.hpp -- the other ID3 readers, each run over one in-memory file of a corpus.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "corpus.hpp"

namespace mp3bench {

// Sum of the UTF-8 bytes of a zero-terminated text: how every reader's strings are touched.
inline uint64_t touchText(const char *text) {
    uint64_t sum = 0;
    if (text == nullptr) return 0;
    for (const unsigned char *byte = reinterpret_cast<const unsigned char *>(text); *byte != 0;
         ++byte) {
        sum += *byte;
    }
    return sum + 1;
}

// TagLib reads from its own byte vectors; they are made once, outside the timing.
class TagLibFiles {
public:
    virtual ~TagLibFiles() = default;
    // TagLib::MPEG::File over a ByteVectorStream, without audio properties;
    // every ID3v2 frame's text and every ID3v1 field, as UTF-8.
    virtual uint64_t read(size_t index) = 0;
};
std::unique_ptr<TagLibFiles> makeTagLibFiles(const std::vector<CorpusFile> &files);

// id3_tag_parse on the ID3v2 tag bytes and on the ID3v1 trailer; every
// string field read and made UTF-8.
uint64_t readWithId3tag(const CorpusFile &file);

}  // namespace mp3bench
