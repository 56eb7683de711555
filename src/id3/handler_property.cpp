// handler_property.cpp -- every other known frame: one named string property.
#include <cstring>

#include "id3/frame_kinds.hpp"
#include "id3/frame_text.hpp"
#include "id3/property_list.hpp"
#include "id3/text_store.hpp"

using namespace mp3;

extern "C" MP3READER_API int32_t mp3ExtractUserDefStr(ReaderContext *context, int32_t size,
                                                      const uint8_t *body,
                                                      const char *description) {
    // This has to come first: appendProperty reads the list without testing it for null.
    if (!ensurePropertyList(context)) return 0;
    // The entry is counted in the list before it has content. Its value and name start as null, so
    // a failure further down leaves null pointers in it, not stray ones.
    UserDefEntry *entry = appendProperty(context);
    if (entry == nullptr) return 0;

    const ByteView frame(body, size > 0 ? static_cast<size_t>(size) : 0);
    const FrameKind kind = frameKindOf(description);
    if (kind == FrameKind::kText) {
        // Nearly every property: the body's values, straight.
        entry->value.string = storeText(context, encodedValues(frame));
    } else {
        const PropertyText text = propertyTextOf(frame, kind);
        // A binary frame's block keeps one byte beyond the body for the terminator.
        entry->value.string =
            text.partCount > 0
                ? storeText(context, text.parts, text.partCount)
                : storeBytes(context, text.bytes, static_cast<int64_t>(frame.size()) + 1);
    }
    if (entry->value.string == nullptr) return 0;

    const size_t nameLength = std::strlen(description);
    // The name gets a block of its own, because releasePropertyList releases it with the entry.
    // The extra byte is for the terminator: "TALB" takes 4 + 1 = 5.
    entry->name = storeBytes(context, ByteView(reinterpret_cast<const uint8_t *>(description),
                                               nameLength),
                             static_cast<int64_t>(nameLength) + 1);
    return entry->name != nullptr ? 1 : 0;
}
