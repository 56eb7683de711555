// ape_reading.cpp -- an APE tag's items as tag keys and values, its covers as pictures.
#include "ape_reading.hpp"

#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "ape_keys.hpp"
#include "ape_tag.hpp"
#include "position_numbers.hpp"

namespace mp3s_impl {

namespace {

// Turns the APE tag found at a file's end into text values, binary entries and pictures.
// readApeTag takes the item bytes from the tail already in memory or reads them, then walks them
// and sorts by kind: covers go to the media, other binary items are listed by name and size, and
// the rest are split into values, renamed and stored. Item views point into a buffer that may end
// with the call, so what is kept is copied first. Damage is only flagged in the values; false is
// returned for a failed read alone.
std::string lowerCase(std::string_view text) {
    std::string lower(text);
    for (char &c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return lower;
}

// The tag key an item's key gives: a known one, a known prefix in lower case, else APE:KEY.
std::string keyOf(std::string_view itemKey) {
    const std::string lower = lowerCase(itemKey);
    for (const ApeKey &row : kApeKeys) {
        if (lower == row.item) return row.key;
    }
    for (const char *prefix : kApeKeyPrefixes) {
        // compare stops at the end of a shorter key, so "replay" simply fails to match.
        if (lower.compare(0, std::strlen(prefix), prefix) == 0) return lower;
    }
    // Keeps the item's own capitals: "Foo" becomes "APE:Foo".
    return "APE:" + std::string(itemKey);
}

// APEv2 separates values with a zero byte; empty ones are passed over.
std::vector<const char *> valuesOf(std::string_view value, bool separated, TextPool &texts) {
    std::vector<const char *> values;
    size_t start = 0;
    // For "a", a zero byte, "b" the size is 3: the first round keeps "a" and moves start to 2, the
    // second keeps "b" and moves it to 4, which ends the loop. An empty value gets one round and
    // yields nothing.
    while (start <= value.size()) {
        // When not separated, the whole value is one text, zero bytes included.
        size_t end = separated ? value.find('\0', start) : std::string_view::npos;
        if (end == std::string_view::npos) end = value.size();
        if (end > start) values.push_back(texts.copy(value.substr(start, end - start)));
        start = end + 1;
    }
    return values;
}

// Expects a key already in lower case; a cover key other than these two gives 0.
uint32_t pictureTypeOfKey(const std::string &lowerKey) {
    if (lowerKey == "cover art (front)") return 3;
    if (lowerKey == "cover art (back)") return 4;
    return 0;
}

// "Cover Art (Front)": a file name, a zero byte, the image.
void takeCover(const ApeItem &item, bool wantData, TextPool &texts, TagMedia &media) {
    const size_t zero = item.value.find('\0');
    const std::string_view name = zero == std::string_view::npos ? std::string_view() : item.value.substr(0, zero);
    // Without a zero byte there is no name, and the whole value counts as the image.
    const std::string_view image =
        zero == std::string_view::npos ? item.value : item.value.substr(zero + 1);
    PictureInfo picture;
    picture.typeCode = pictureTypeOfKey(lowerCase(item.key));
    picture.image = imageFactsOf(reinterpret_cast<const unsigned char *>(image.data()), image.size());
    picture.mime = mimeTypeOf(picture.image.format);
    picture.description = texts.copy(name);
    picture.size = image.size();
    // Type, format and size are filled in either way; only the copy of the image bytes is
    // optional.
    if (wantData) {
        picture.data = std::make_shared<std::vector<unsigned char>>(image.begin(), image.end());
    }
    media.pictures.push_back(std::move(picture));
}

// An item's values under its key; a track or disc "7/9" as a number and a total, as TRCK and
// TPOS give them.
void addItem(std::string key, std::vector<const char *> values, TextPool &texts, ApeValues &ape) {
    // Reads values[0], so the list must not be empty; further values of a track or disc are
    // dropped. "7/9" under "track" gives track 7 and track_total 9, and a missing half adds no
    // entry.
    if (key == "track" || key == "disc") {
        const Position position = positionOf(values[0]);
        const std::string total = key + "_total";
        for (const auto &[name, text] : {std::pair{key, position.number}, std::pair{total, position.total}}) {
            if (!text.empty()) ape.items.push_back(ApeItemValues{texts.copy(name), {texts.copy(text)}});
        }
        return;
    }
    ape.items.push_back(ApeItemValues{texts.copy(key), std::move(values)});
}

BinaryFrame binaryItem(const ApeItem &item, TextPool &texts) {
    BinaryFrame binary;
    binary.identifier = texts.copy("APE:" + std::string(item.key));
    binary.bytes = item.value.size();
    return binary;
}

}  // namespace

bool readApeTag(FileBytes &bytes, const TrailingTags &trailing, uint64_t fileSize, uint64_t bound,
                bool wantPictureData, TextPool &texts, ApeValues &values, TagMedia &media) {
    // readApeFooter refuses a tagSize below the footer's size, which keeps this unsigned
    // subtraction from wrapping. A tagSize of 132 leaves 100 bytes of items.
    const uint64_t itemsSize = trailing.ape.tagSize - kApeFooterSize;
    // Checked before any read, so an oversized claim in the footer costs no allocation.
    if (itemsSize > bound) {
        values.damaged = true;
        return true;
    }
    // The tail is the last part of the file: with 1000 bytes and a tail of 200 it starts at 800,
    // so items at 850 begin 50 bytes into it.
    const uint64_t tailStart = fileSize - bytes.tailSize();
    const unsigned char *items = nullptr;
    // Declared outside the branch because items may point into it for the whole walk.
    std::vector<unsigned char> read;
    if (trailing.apeItemsStart >= tailStart) {
        items = bytes.tail() + (trailing.apeItemsStart - tailStart);
    } else {
        if (!bytes.readRange(trailing.apeItemsStart, static_cast<size_t>(itemsSize), read)) return false;
        items = read.data();
    }
    ApeItems walk(mp3::ByteView(items, static_cast<size_t>(itemsSize)), trailing.ape.itemCount);
    ApeItem item;
    while (walk.next(item)) {
        // Keys are printable ASCII; any other byte would make a key that is not text.
        bool printable = true;
        // Bytes above 0x7F fail whether char is signed or not: as negative values they miss the
        // lower limit, as positive ones the upper.
        for (const char c : item.key) printable = printable && c >= 0x20 && c <= 0x7E;
        if (!printable) {
            values.damaged = true;
            // Only this item is lost; the walk has already moved past it.
            continue;
        }
        if (item.kind == ApeItemKind::Binary) {
            // The nine characters compared are "cover art", so whatever follows them, such as
            // "(front)", is left to pictureTypeOfKey.
            if (lowerCase(item.key).compare(0, 9, "cover art") == 0) {
                takeCover(item, wantPictureData, texts, media);
            } else {
                values.binary.push_back(binaryItem(item, texts));
            }
            continue;
        }
        // Locator items pass this check and are stored just as text items are.
        if (item.kind == ApeItemKind::Reserved) continue;
        std::vector<const char *> itemValues = valuesOf(item.value, trailing.ape.version == 2000, texts);
        // Also guards addItem, which reads the first value unasked.
        if (itemValues.empty()) continue;
        addItem(keyOf(item.key), std::move(itemValues), texts, values);
    }
    // Keeps damage already noted for a bad key when the walk itself ended well.
    values.damaged = values.damaged || walk.damaged();
    return true;
}

}  // namespace mp3s_impl
