// described_text.cpp -- the parts of frames that carry a language and a descriptor.
#include "id3/described_text.hpp"

#include "id3/text_decoding.hpp"

namespace mp3 {

bool DescribedText::descriptorEmpty() const { return decodedSize(encoding, descriptor) == 0; }

DescribedText readDescribedText(ByteView body, size_t languageSize) {
    DescribedText result{false, body.at(0), ByteView(), ByteView()};
    if (!body.has(1 + languageSize)) return result;
    const ByteView rest = body.after(1 + languageSize);
    if (!splitAtTerminator(result.encoding, rest, result.descriptor, result.text)) {
        result.descriptor = rest;
        return result;
    }
    result.wellFormed = true;
    return result;
}

}  // namespace mp3
