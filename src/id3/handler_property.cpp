// handler_property.cpp -- every other known frame: one named string property.
#include <cstring>

#include "id3/described_text.hpp"
#include "id3/frame_kinds.hpp"
#include "id3/property_list.hpp"
#include "id3/text_decoding.hpp"
#include "id3/text_store.hpp"

using namespace mp3;

namespace {

constexpr uint8_t kEquals[] = {'='};

// "description=value", or the value alone when the description is empty. A
// TXXX value may hold several values; a WXXX URL is one Latin-1 text.
char *storeUserDefined(ReaderContext *context, ByteView body, bool isUrl) {
    const DescribedText field = readDescribedText(body, 0);
    const TextPart value{isUrl ? uint8_t{kLatin1} : field.encoding, field.text, !isUrl};
    if (field.descriptorEmpty()) return storeText(context, &value, 1);
    const TextPart parts[] = {
        {field.encoding, field.descriptor},
        {kLatin1, ByteView(kEquals, sizeof(kEquals))},
        value,
    };
    return storeText(context, parts, 3);
}

char *storeValue(ReaderContext *context, ByteView body, FrameKind kind) {
    switch (kind) {
        case FrameKind::kText:
            return storeText(context, encodedValues(body));
        case FrameKind::kUserText:
            return storeUserDefined(context, body, false);
        case FrameKind::kUserUrl:
            return storeUserDefined(context, body, true);
        case FrameKind::kLanguageText: {
            const ByteView text = body.has(1 + kLanguageSize) ? body.after(1 + kLanguageSize)
                                                              : ByteView();
            return storeText(context, body.at(0), text);
        }
        case FrameKind::kDescribedLanguageText: {
            const DescribedText field = readDescribedText(body, kLanguageSize);
            return storeText(context, field.encoding, field.wellFormed ? field.text : ByteView());
        }
        case FrameKind::kBinary:
            break;
    }
    // A first zero byte is dropped when something follows it; the block keeps
    // one byte beyond the body for the terminator.
    const ByteView kept = body.at(0) == 0 && body.size() >= 2 ? body.after(1) : body;
    return storeBytes(context, kept, static_cast<int64_t>(body.size()) + 1);
}

}  // namespace

extern "C" MP3READER_API int32_t mp3ExtractUserDefStr(ReaderContext *context, int32_t size,
                                                      const uint8_t *body,
                                                      const char *description) {
    if (!ensurePropertyList(context)) return 0;
    UserDefEntry *entry = appendProperty(context);
    if (entry == nullptr) return 0;

    const ByteView frame(body, size > 0 ? static_cast<size_t>(size) : 0);
    entry->value.string = storeValue(context, frame, frameKindOf(description));
    if (entry->value.string == nullptr) return 0;

    const size_t nameLength = std::strlen(description);
    entry->name = storeBytes(context, ByteView(reinterpret_cast<const uint8_t *>(description),
                                               nameLength),
                             static_cast<int64_t>(nameLength) + 1);
    return entry->name != nullptr ? 1 : 0;
}
