// hex_text.hpp -- bytes as lower-case hex, two digits a byte: a file name that is not UTF-8, given whole.
#pragma once

#include <string_view>

namespace mp3s_impl {

// Hands each digit to `put`, so the JSON writer's sink and a field's string take them alike.
template <typename Put>
void appendHex(std::string_view bytes, Put &&put) {
    static constexpr char kDigits[] = "0123456789abcdef";
    for (const char byte : bytes) {
        put(kDigits[static_cast<unsigned char>(byte) >> 4]);
        put(kDigits[static_cast<unsigned char>(byte) & 0x0F]);
    }
}

}  // namespace mp3s_impl
