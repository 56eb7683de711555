// legacy_decoding.cpp -- iconv from a legacy encoding to UTF-8, with replacement of bad bytes.
#include "legacy_decoding.hpp"

#include <iconv.h>

#include <cerrno>

namespace mp3summary {

namespace {

// Owns one iconv handle: opened in the constructor, closed in the destructor if the open worked.
// Copying is off because two owners would close the same handle twice.
class Converter {
public:
    explicit Converter(const std::string &encoding)
        : handle_(iconv_open("UTF-8", encoding.c_str())) {}
    ~Converter() {
        if (valid()) iconv_close(handle_);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;
    bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return handle_; }

private:
    iconv_t handle_;
};

}  // namespace

bool canDecode(const std::string &encoding) {
    return !encoding.empty() && Converter(encoding).valid();
}

std::string encodingForCodePage(uint32_t codePage) { return "CP" + std::to_string(codePage); }

std::string decodeToUtf8(const std::string &bytes, const std::string &encoding) {
    Converter converter(encoding);
    // A name iconv does not know is not an error here: the bytes are read as kFallbackEncoding
    // instead.
    if (!converter.valid()) return decodeToUtf8(bytes, kFallbackEncoding);

    std::string out;
    char buffer[1024];
    char *input = const_cast<char *>(bytes.data());
    size_t inputLeft = bytes.size();
    while (inputLeft > 0) {
        char *output = buffer;
        size_t outputLeft = sizeof buffer;
        const size_t done = iconv(converter.get(), &input, &inputLeft, &output, &outputLeft);
        out.append(buffer, static_cast<size_t>(output - buffer));
        if (done != static_cast<size_t>(-1)) break;
        // The buffer is full, not the input bad: iconv has moved `input` on, so the next round
        // goes on from there. 3000 ASCII bytes take three rounds: 1024, 1024 and 952.
        if (errno == E2BIG) continue;
        // An invalid or cut-off sequence: show one replacement character, go on after the byte.
        out += "\xEF\xBF\xBD";
        ++input;
        --inputLeft;
        iconv(converter.get(), nullptr, nullptr, nullptr, nullptr);
    }
    char *output = buffer;
    size_t outputLeft = sizeof buffer;
    // Some decoders hold back a last character to see whether a combining mark follows; this call
    // without input writes it out.
    iconv(converter.get(), nullptr, nullptr, &output, &outputLeft);
    out.append(buffer, static_cast<size_t>(output - buffer));
    return out;
}

}  // namespace mp3summary
