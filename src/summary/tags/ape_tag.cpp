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

constexpr ApeItemKind kKinds[] = {ApeItemKind::Text, ApeItemKind::Binary, ApeItemKind::Locator,
                                  ApeItemKind::Reserved};

std::string_view textOf(mp3::ByteView bytes) {
    return std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size());
}

}  // namespace

bool readApeFooter(mp3::ByteView bytes, ApeFooter &footer) {
    if (!bytes.has(kApeFooterSize) || std::memcmp(bytes.data(), "APETAGEX", 8) != 0) return false;
    footer.version = bytes.littleEndian(8, 4);
    footer.tagSize = bytes.littleEndian(12, 4);
    footer.itemCount = bytes.littleEndian(16, 4);
    // APEv1 has no flags: its header bit reads as clear.
    footer.hasHeader = footer.version == 2000 && (bytes.littleEndian(20, 4) & kHasHeader) != 0;
    return (footer.version == 1000 || footer.version == 2000) && footer.tagSize >= kApeFooterSize;
}

bool ApeItems::next(ApeItem &item) {
    if (left_ == 0) return false;
    if (rest_.empty() || !rest_.has(kItemHeadSize + 1)) return stop();
    const uint32_t valueSize = rest_.littleEndian(0, 4);
    const uint32_t flags = rest_.littleEndian(4, 4);
    const mp3::ByteView keyRoom = rest_.after(kItemHeadSize);
    const size_t keySize = keyRoom.first(kLongestKey + 1).findZero();
    if (keySize == 0 || keySize > kLongestKey || keySize == keyRoom.size()) return stop();
    const mp3::ByteView valueRoom = keyRoom.after(keySize + 1);
    if (valueSize > valueRoom.size()) return stop();
    item.key = textOf(keyRoom.first(keySize));
    item.value = textOf(valueRoom.first(valueSize));
    item.kind = kKinds[(flags & kKindBits) >> 1];
    rest_ = valueRoom.after(valueSize);
    --left_;
    return true;
}

}  // namespace mp3s_impl
