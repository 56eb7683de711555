// api_support.hpp -- a result read from builder bytes through the public C++ wrapper.
#pragma once

#include <string>

#include "mp3summary.hpp"
#include "tag_builder.hpp"

namespace mp3stest {

inline mp3s::Result readBytes(const mp3test::Bytes &bytes, const mp3s::Options &options = {}) {
    return mp3s::Result::readMemory(bytes.data(), bytes.size(), options);
}

// The options that ask for the reader's own summary too.
inline mp3s::Options withRaw(mp3s::Options options = {}) {
    options.raw = true;
    return options;
}

// The value of `key`, or "(absent)".
inline std::string tagOf(const mp3s::Result &result, const std::string &key) {
    const auto value = result.tag(key);
    return value ? std::string(*value) : std::string("(absent)");
}

}  // namespace mp3stest
