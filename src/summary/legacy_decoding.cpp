// legacy_decoding.cpp -- iconv to UTF-8, with one converter per encoding per thread.
#include "legacy_decoding.hpp"

#include <iconv.h>

#include <cerrno>
#include <utility>
#include <vector>

namespace mp3s {

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// Opening a converter loads its charset module under glibc's loader lock, so each thread
// opens one per encoding once and resets it between texts.
class ConverterCache {
public:
    ConverterCache() = default;
    ConverterCache(const ConverterCache &) = delete;
    ConverterCache &operator=(const ConverterCache &) = delete;
    ~ConverterCache() {
        for (auto &entry : converters_) {
            if (entry.second != kNoConverter) iconv_close(entry.second);
        }
    }

    // A converter reset to its initial state, or kNoConverter when iconv does not know it.
    iconv_t get(const std::string &encoding) {
        for (auto &entry : converters_) {
            if (entry.first == encoding) {
                if (entry.second != kNoConverter) iconv(entry.second, nullptr, nullptr, nullptr, nullptr);
                return entry.second;
            }
        }
        // Names come from tags and options; a bounded cache keeps a stream of odd names in check.
        if (converters_.size() >= kMostConverters) {
            if (converters_.front().second != kNoConverter) iconv_close(converters_.front().second);
            converters_.erase(converters_.begin());
        }
        converters_.emplace_back(encoding, iconv_open("UTF-8", encoding.c_str()));
        return converters_.back().second;
    }

private:
    static constexpr size_t kMostConverters = 32;
    std::vector<std::pair<std::string, iconv_t>> converters_;
};

ConverterCache &converters() {
    thread_local ConverterCache cache;
    return cache;
}

// Decodes all of `bytes`; bad bytes become U+FFFD, or end the decoding when `strict`.
bool convert(iconv_t converter, std::string_view bytes, bool strict, std::string &out) {
    out.clear();
    out.reserve(bytes.size() * 2);
    char buffer[1024];
    char *input = const_cast<char *>(bytes.data());
    size_t inputLeft = bytes.size();
    while (inputLeft > 0) {
        char *output = buffer;
        size_t outputLeft = sizeof buffer;
        const size_t done = iconv(converter, &input, &inputLeft, &output, &outputLeft);
        out.append(buffer, static_cast<size_t>(output - buffer));
        if (done != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) continue;
        if (strict) return false;
        // An invalid or cut-off sequence: one replacement character, then on after the byte.
        out += "\xEF\xBF\xBD";
        ++input;
        --inputLeft;
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
    char *output = buffer;
    size_t outputLeft = sizeof buffer;
    iconv(converter, nullptr, nullptr, &output, &outputLeft);
    out.append(buffer, static_cast<size_t>(output - buffer));
    return true;
}

}  // namespace

bool canDecode(const std::string &encoding) {
    return !encoding.empty() && converters().get(encoding) != kNoConverter;
}

std::string encodingForCodePage(uint32_t codePage) { return "CP" + std::to_string(codePage); }

std::string decodeToUtf8(std::string_view bytes, const std::string &encoding) {
    iconv_t converter = encoding.empty() ? kNoConverter : converters().get(encoding);
    if (converter == kNoConverter) converter = converters().get(kFallbackEncoding);
    std::string out;
    if (converter == kNoConverter) {
        // Without even the fallback, every byte outside ASCII becomes U+FFFD.
        for (char byte : bytes) {
            if (static_cast<unsigned char>(byte) < 0x80) out += byte; else out += "\xEF\xBF\xBD";
        }
        return out;
    }
    convert(converter, bytes, false, out);
    return out;
}

bool decodeStrictly(std::string_view bytes, const std::string &encoding, std::string &out) {
    iconv_t converter = encoding.empty() ? kNoConverter : converters().get(encoding);
    return converter != kNoConverter && convert(converter, bytes, true, out);
}

}  // namespace mp3s
