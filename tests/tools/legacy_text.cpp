// legacy_text.cpp -- iconv both ways, failing loudly rather than replacing bytes.
#include "legacy_text.hpp"

#include <iconv.h>

#include <stdexcept>

namespace mp3e2e {

namespace {

// Passes a whole string through iconv in one call, for the encoder, the decoder and the UTF-8
// check alike. An unknown encoding throws; input iconv rejects gives false, which encodeLegacy
// turns into an exception and decodeLegacy into an empty string.
bool convert(const std::string &bytes, const std::string &from, const std::string &to,
             std::string &out) {
    iconv_t converter = iconv_open(to.c_str(), from.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no iconv for " + from);
    // Sized for a single call: 10 input bytes get 56.
    out.assign(bytes.size() * 4 + 16, '\0');
    char *input = const_cast<char *>(bytes.data());
    size_t inputLeft = bytes.size();
    char *output = out.data();
    size_t outputLeft = out.size();
    const bool done = iconv(converter, &input, &inputLeft, &output, &outputLeft) != static_cast<size_t>(-1);
    iconv_close(converter);
    out.resize(out.size() - outputLeft);
    return done;
}

}  // namespace

std::string encodeLegacy(const std::string &utf8, const std::string &encoding) {
    std::string out;
    if (!convert(utf8, "UTF-8", encoding, out)) throw std::runtime_error("cannot write in " + encoding);
    return out;
}

std::string decodeLegacy(const std::string &bytes, const std::string &encoding) {
    std::string out;
    return convert(bytes, encoding, "UTF-8", out) ? out : std::string();
}

bool isUtf8(const std::string &bytes) {
    std::string out;
    // Converting UTF-8 to itself fails on an invalid sequence.
    return convert(bytes, "UTF-8", "UTF-8", out);
}

}  // namespace mp3e2e
