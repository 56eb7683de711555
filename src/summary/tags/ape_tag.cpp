// ape_tag.cpp -- APEv1 and APEv2 tags: the 32-byte footer (and header) and the items.
#include "ape_tag.hpp"

#include <cstring>

namespace mp3s_impl {

namespace {

constexpr uint32_t kHasHeader = 0x80000000u;
constexpr uint32_t kKindBits = 0x6u;
// An item: its value's size and its flags, four bytes each, then the key and a zero byte.
constexpr size_t kItemHeadSize = 8;
constexpr size_t kLongestKey = 255;

uint32_t little32(const unsigned char *bytes) {
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
           uint32_t{bytes[3]} << 24;
}

}  // namespace

bool readApeFooter(const unsigned char *bytes, size_t size, ApeFooter &footer) {
    if (size < kApeFooterSize || std::memcmp(bytes, "APETAGEX", 8) != 0) return false;
    footer.version = little32(bytes + 8);
    footer.tagSize = little32(bytes + 12);
    footer.itemCount = little32(bytes + 16);
    // APEv1 has no flags: its header bit reads as clear.
    footer.hasHeader = footer.version == 2000 && (little32(bytes + 20) & kHasHeader) != 0;
    return (footer.version == 1000 || footer.version == 2000) && footer.tagSize >= kApeFooterSize;
}

bool ApeItems::next(ApeItem &item) {
    if (left_ == 0 || position_ >= size_) return false;
    const size_t rest = size_ - position_;
    if (rest < kItemHeadSize + 1) {
        damaged_ = true;
        return false;
    }
    const unsigned char *head = bytes_ + position_;
    const uint32_t valueSize = little32(head);
    const uint32_t flags = little32(head + 4);
    const unsigned char *key = head + kItemHeadSize;
    const size_t keyRoom = rest - kItemHeadSize;
    const void *keyEnd = std::memchr(key, 0, keyRoom < kLongestKey + 1 ? keyRoom : kLongestKey + 1);
    if (keyEnd == nullptr) {
        damaged_ = true;
        return false;
    }
    const size_t keySize = static_cast<size_t>(static_cast<const unsigned char *>(keyEnd) - key);
    const size_t valueRoom = keyRoom - keySize - 1;
    if (keySize == 0 || valueSize > valueRoom) {
        damaged_ = true;
        return false;
    }
    item.key = std::string_view(reinterpret_cast<const char *>(key), keySize);
    item.value = std::string_view(reinterpret_cast<const char *>(key) + keySize + 1, valueSize);
    switch ((flags & kKindBits) >> 1) {
        case 0: item.kind = ApeItemKind::Text; break;
        case 1: item.kind = ApeItemKind::Binary; break;
        case 2: item.kind = ApeItemKind::Locator; break;
        default: item.kind = ApeItemKind::Reserved; break;
    }
    position_ += kItemHeadSize + keySize + 1 + valueSize;
    --left_;
    return true;
}

}  // namespace mp3s_impl
