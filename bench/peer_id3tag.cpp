// peer_id3tag.cpp -- libid3tag over the same in-memory files.
#include <id3tag.h>

#include <cstdlib>

#include "peers.hpp"

namespace mp3bench {

namespace {

// libid3tag hands out its strings as UCS-4. The UTF-8 duplicate is allocated with malloc and
// belongs to the caller, so it is freed here once its text has been touched.
uint64_t touchUcs4(const id3_ucs4_t *text) {
    if (text == nullptr) return 0;
    id3_utf8_t *utf8 = id3_ucs4_utf8duplicate(text);
    const uint64_t sum = touchText(reinterpret_cast<const char *>(utf8));
    std::free(utf8);
    return sum;
}

uint64_t touchLatin1(const id3_latin1_t *text) {
    return touchText(reinterpret_cast<const char *>(text));
}

// Parses one tag, ID3v2 or ID3v1, and touches the text in its frames. Bytes that do not parse as a
// tag add 0.
uint64_t readTag(const uint8_t *bytes, size_t size) {
    id3_tag *tag = id3_tag_parse(bytes, size);
    if (tag == nullptr) return 0;
    uint64_t sum = 0;
    for (unsigned int frameIndex = 0; frameIndex < tag->nframes; ++frameIndex) {
        const id3_frame *frame = tag->frames[frameIndex];
        for (unsigned int fieldIndex = 0; fieldIndex < frame->nfields; ++fieldIndex) {
            const id3_field *field = id3_frame_field(frame, fieldIndex);
            // Each getter fits one field type only, so the type picks the call.
            switch (id3_field_type(field)) {
                case ID3_FIELD_TYPE_LATIN1:
                    sum += touchLatin1(id3_field_getlatin1(field));
                    break;
                case ID3_FIELD_TYPE_LATIN1FULL:
                    sum += touchLatin1(id3_field_getfulllatin1(field));
                    break;
                case ID3_FIELD_TYPE_STRING:
                    sum += touchUcs4(id3_field_getstring(field));
                    break;
                case ID3_FIELD_TYPE_STRINGFULL:
                    sum += touchUcs4(id3_field_getfullstring(field));
                    break;
                // Text frames keep their values as a list, and every string in it is converted and
                // touched.
                case ID3_FIELD_TYPE_STRINGLIST: {
                    const unsigned int count = id3_field_getnstrings(field);
                    for (unsigned int index = 0; index < count; ++index) {
                        sum += touchUcs4(id3_field_getstrings(field, index));
                    }
                    break;
                }
                // Numbers, language codes and binary data such as picture bytes add nothing to the
                // sum.
                default:
                    break;
            }
        }
    }
    // The strings from the getters belong to the tag, so it is deleted only after the loops are
    // done with them.
    id3_tag_delete(tag);
    return sum;
}

}  // namespace

// The two tags are parsed separately, since the parser takes one tag at a time: first the tagBytes
// at the front, then the last 128 bytes, where an ID3v1 trailer always lies.
uint64_t readWithId3tag(const CorpusFile &file) {
    uint64_t sum = 0;
    if (file.tagBytes > 0) sum += readTag(file.bytes.data(), file.tagBytes);
    if (file.hasTrailer) sum += readTag(file.bytes.data() + file.bytes.size() - 128, 128);
    return sum;
}

}  // namespace mp3bench
