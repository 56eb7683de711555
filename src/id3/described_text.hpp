// described_text.hpp -- the parts of frames that carry a language and a descriptor.
#pragma once

#include "id3/byte_view.hpp"

namespace mp3 {

constexpr size_t kLanguageSize = 3;

struct DescribedText {
    bool wellFormed;      // language present and descriptor terminated
    uint8_t encoding;
    ByteView descriptor;
    ByteView text;

    // A descriptor of a byte order mark alone is empty too.
    bool descriptorEmpty() const;
};

// Reads encoding, `languageSize` language bytes (0 for TXXX and WXXX), a
// descriptor and its terminator; the rest is the text.
DescribedText readDescribedText(ByteView body, size_t languageSize);

}  // namespace mp3
