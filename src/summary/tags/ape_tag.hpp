// ape_tag.hpp -- APEv1 and APEv2 tags: the 32-byte footer (and header) and the items.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "id3/byte_view.hpp"

namespace mp3s_impl {

constexpr size_t kApeFooterSize = 32;

struct ApeFooter {
    uint32_t version = 0;    // 1000 or 2000
    uint32_t tagSize = 0;    // the items and the footer, the header left out
    uint32_t itemCount = 0;
    bool hasHeader = false;  // a 32-byte header stands before the items
};

// The footer in the 32 bytes given ("APETAGEX", a known version, a size that holds it).
bool readApeFooter(mp3::ByteView bytes, ApeFooter &footer);

enum class ApeItemKind { Text, Binary, Locator, Reserved };

struct ApeItem {
    std::string_view key;
    ApeItemKind kind = ApeItemKind::Text;
    std::string_view value;
};

// The items, one at a time, from the bytes between the header (or the tag's start) and
// the footer. An item whose size or key runs past them ends the walk, with `damaged` set; so
// do fewer items than the footer counts.
class ApeItems {
public:
    ApeItems(mp3::ByteView items, uint32_t count) : rest_(items), left_(count) {}

    bool next(ApeItem &item);
    bool damaged() const { return damaged_; }

private:
    bool stop() {
        damaged_ = true;
        left_ = 0;
        return false;
    }

    mp3::ByteView rest_;
    uint32_t left_;
    bool damaged_ = false;
};

}  // namespace mp3s_impl
