// legacy_decoding.cpp -- iconv to UTF-8, with one converter per encoding per thread.
#include "legacy_decoding.hpp"

#include <iconv.h>
#include <pthread.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <new>
#include <system_error>
#include <utility>
#include <vector>

#include "single_byte_decoding.hpp"

namespace mp3s_impl {

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);
// About what loading a charset module takes.
constexpr size_t kSpareBytes = 64 * 1024;

// Opening a converter loads its charset module under glibc's loader lock, so each thread
// opens one per encoding once and resets it between texts.
// iconv_open, which refuses only an unknown encoding; failures for other reasons throw.
iconv_t openOnce(const char *to, const char *from, bool &unknown) {
    const iconv_t converter = iconv_open(to, from);
    unknown = false;
    if (converter != kNoConverter) return converter;
    const int error = errno;
    if (error == ENOMEM) throw std::bad_alloc();
    if (error != EINVAL) throw std::system_error(error, std::generic_category());
    unknown = true;
    return converter;
}

}  // namespace

iconv_t openConverter(const char *to, const char *from) {
    bool unknown = false;
    iconv_t converter = openOnce(to, from, unknown);
    if (!unknown) return converter;
    // glibc also says EINVAL when the charset module could not be loaded for want of memory.
    // A second refusal with memory to spare is taken as the answer.
    converter = openOnce(to, from, unknown);
    if (!unknown) return converter;
    void *spare = std::malloc(kSpareBytes);
    if (spare == nullptr) throw std::bad_alloc();
    std::free(spare);
    return converter;
}

namespace {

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

    // A converter reset to its initial state, or kNoConverter when iconv does not know the
    // encoding. Throws std::bad_alloc when iconv ran out of memory opening it, and
    // std::system_error for another failure; neither is remembered.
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
        // Everything that can throw comes before the open, so no converter is lost.
        converters_.reserve(kMostConverters);
        std::string name = encoding;
        const iconv_t converter = openConverter("UTF-8", encoding.c_str());
        converters_.emplace_back(std::move(name), converter);
        return converter;
    }

private:
    static constexpr size_t kMostConverters = 32;
    std::vector<std::pair<std::string, iconv_t>> converters_;
};

// Each thread's cache hangs off a pthread key, whose destructor closes it when the thread
// ends. A thread_local object would register its destructor with __cxa_thread_atexit, which
// aborts the process when that registration cannot get memory.
struct CacheKey {
    bool made;
    pthread_key_t key;
};

void destroyCache(void *cache) { delete static_cast<ConverterCache *>(cache); }

const CacheKey &cacheKey() {
    static const CacheKey key = [] {
        CacheKey made{};
        made.made = pthread_key_create(&made.key, destroyCache) == 0;
        return made;
    }();
    return key;
}

// The calling thread's converters for the time of one decoding. When the thread cannot keep
// a cache (no key, or no memory to attach it), the converters last only as long as this.
class Converters {
public:
    Converters() {
        const CacheKey &key = cacheKey();
        if (key.made) cache_ = static_cast<ConverterCache *>(pthread_getspecific(key.key));
        if (cache_ != nullptr) return;
        own_ = std::make_unique<ConverterCache>();
        cache_ = own_.get();
        if (key.made && pthread_setspecific(key.key, cache_) == 0) own_.release();
    }

    ~Converters() {
        for (iconv_t converter : fresh_) iconv_close(converter);
    }
    Converters(const Converters &) = delete;
    Converters &operator=(const Converters &) = delete;

    // A converter in its initial state. One that keeps state a reset does not undo (UTF-16's
    // byte order, from the mark of a text before) is opened for this decoding alone.
    iconv_t get(const std::string &encoding) {
        if (isResettable(encoding)) return cache_->get(encoding);
        fresh_.reserve(fresh_.size() + 1);
        const iconv_t converter = openConverter("UTF-8", encoding.c_str());
        if (converter != kNoConverter) fresh_.push_back(converter);
        return converter;
    }

private:
    std::unique_ptr<ConverterCache> own_;
    ConverterCache *cache_ = nullptr;
    std::vector<iconv_t> fresh_;
};

bool startsWith(const std::string &name, const char *prefix) {
    const size_t length = std::strlen(prefix);
    if (name.size() < length) return false;
    for (size_t index = 0; index < length; ++index) {
        if (std::toupper(static_cast<unsigned char>(name[index])) != prefix[index]) return false;
    }
    return true;
}

}  // namespace

bool isResettable(const std::string &encoding) {
    // Byte-per-character and double-byte code pages, whose whole state a reset clears.
    static const char *const kPrefixes[] = {"CP", "WINDOWS-", "ISO-8859-", "ISO8859-", "KOI8", "LATIN",
                                            "SHIFT", "SJIS", "EUC-", "GBK", "GB2312", "UHC", "TIS-620",
                                            "MAC", "IBM", "ASCII", "US-ASCII", "ANSI"};
    if (startsWith(encoding, "BIG5")) return encoding.size() == 4;
    for (const char *prefix : kPrefixes) {
        if (startsWith(encoding, prefix)) return !startsWith(encoding, "IBM93");
    }
    return false;
}

namespace {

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
    if (singleByteCodePage(encoding) != nullptr) return true;
    return !encoding.empty() && Converters().get(encoding) != kNoConverter;
}

std::string encodingForCodePage(uint32_t codePage) { return "CP" + std::to_string(codePage); }

std::string decodeToUtf8(std::string_view bytes, const std::string &encoding) {
    if (const SingleByteCodePage *page = singleByteCodePage(encoding.empty() ? kFallbackEncoding : encoding)) {
        return decodeSingleByte(*page, bytes);
    }
    Converters converters;
    iconv_t converter = encoding.empty() ? kNoConverter : converters.get(encoding);
    if (converter == kNoConverter) converter = converters.get(kFallbackEncoding);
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
    if (const SingleByteCodePage *page = singleByteCodePage(encoding)) {
        for (char byte : bytes) {
            const uint8_t code = static_cast<uint8_t>(byte);
            if (code >= 0x80 && page->upper[code - 0x80] == 0) return false;
        }
        out = decodeSingleByte(*page, bytes);
        return true;
    }
    Converters converters;
    iconv_t converter = encoding.empty() ? kNoConverter : converters.get(encoding);
    return converter != kNoConverter && convert(converter, bytes, true, out);
}

}  // namespace mp3s_impl
