// corpus.hpp -- the benchmark corpora, made in memory by the project's byte builder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mp3bench {

// One MP3 file in memory and where its parts lie.
struct CorpusFile {
    std::vector<uint8_t> bytes;
    size_t tagBytes = 0;     // the ID3v2 tag, its 10-byte header included (0 when none)
    bool hasTrailer = false; // an ID3v1 trailer ends the file
    size_t frames = 0;       // ID3v2 frames written
};

// File `index` of the mixed corpus: ID3v2.3 or 2.4, 10-20 text frames in
// Latin-1, UTF-8 and UTF-16, COMM, TXXX, WXXX and USLT on some, a 100 KB
// picture on every third file when `withPictures`, padding, a little audio
// and an ID3v1.1 trailer. The same index always gives the same bytes.
CorpusFile mixedFile(size_t index, bool withPictures);

// File `index` of the on-disk collection: the mixed corpus's tags, 35% of them
// with a front cover of 100 to 300 KB.
CorpusFile collectionFile(size_t index);

// `count` files of mixedFile, indices 0 .. count-1.
std::vector<CorpusFile> mixedCorpus(size_t count, bool withPictures);

// One ID3v2.3 tag of `frames` minimal known text frames, a little audio, no trailer.
CorpusFile scalingFile(size_t frames);

}  // namespace mp3bench
