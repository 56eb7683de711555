// encoding_guess.cpp -- uchardet over the texts that are not UTF-8.
#include "encoding_guess.hpp"

#include <uchardet.h>

#include "legacy_decoding.hpp"

namespace mp3summary {

std::string guessEncoding(const std::vector<std::string> &texts) {
    uchardet_t detector = uchardet_new();
    if (detector == nullptr) return kFallbackEncoding;
    for (const std::string &text : texts) {
        uchardet_handle_data(detector, text.data(), text.size());
        uchardet_handle_data(detector, "\n", 1);
    }
    uchardet_data_end(detector);
    const char *found = uchardet_get_charset(detector);
    std::string guess = found != nullptr ? found : "";
    uchardet_delete(detector);
    // ASCII or UTF-8 cannot be right for texts that failed the UTF-8 check.
    if (guess.empty() || guess == "ASCII" || guess == "UTF-8" || !canDecode(guess)) {
        return kFallbackEncoding;
    }
    return guess;
}

}  // namespace mp3summary
