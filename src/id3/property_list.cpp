// property_list.cpp -- the summary's property list and its growing entry array.
#include "id3/property_list.hpp"

#include <algorithm>

#include "reader/host_calls.hpp"

namespace mp3 {

namespace {

// The most records whose bytes still fit the 32-bit size the host receives.
constexpr int32_t kMaxEntries = INT32_MAX / static_cast<int32_t>(sizeof(UserDefEntry));
constexpr int64_t kFirstCapacity = 8;

}  // namespace

bool ensurePropertyList(ReaderContext *context) {
    if (context->summary.userDefs != nullptr) return true;
    context->summary.userDefs =
        static_cast<UserDefList *>(hostAllocateArray(context->services, 1, sizeof(UserDefList)));
    if (context->summary.userDefs == nullptr) return false;
    context->entryCapacity = 0;
    context->listPending = 0;
    return true;
}

UserDefEntry *appendProperty(ReaderContext *context) {
    UserDefList *list = context->summary.userDefs;
    const int32_t count = list->count;
    if (list->entries == nullptr) context->entryCapacity = 0;

    if (count >= context->entryCapacity) {
        // Doubling keeps appends linear: one record per resize would copy the
        // whole array for every property.
        // Tags carry a dozen or two properties: start with room for eight.
        int64_t capacity = std::max<int64_t>(kFirstCapacity, int64_t{context->entryCapacity} * 2);
        if (capacity > kMaxEntries) capacity = kMaxEntries;
        if (capacity <= count) capacity = int64_t{count} + 1;  // past the limit: refused
        void *grown = hostResize(context->services, list->entries,
                                 guardedProduct(capacity, sizeof(UserDefEntry)));
        if (grown == nullptr) return nullptr;
        list->entries = static_cast<UserDefEntry *>(grown);
        context->entryCapacity = static_cast<int32_t>(capacity);
    }

    UserDefEntry &entry = list->entries[count];
    entry.kind = 1;
    entry.valueType = MP3_VALUE_STRING;
    entry.value.string = nullptr;
    entry.name = nullptr;
    list->count = count + 1;
    return &entry;
}

}  // namespace mp3
