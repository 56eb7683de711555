// property_list.cpp -- the summary's property list: creating it, appending to it, releasing it.
#include "id3/property_list.hpp"

#include <algorithm>

#include "reader/context_state.hpp"
#include "reader/host_calls.hpp"

namespace mp3 {

namespace {

// The most records whose bytes still fit the 32-bit size the host receives.
constexpr int32_t kMaxEntries = INT32_MAX / static_cast<int32_t>(sizeof(UserDefEntry));
constexpr int64_t kFirstCapacity = 8;

}  // namespace

bool createPropertyList(ReaderContext *context, int32_t entryCount) {
    ContextState &state = stateOf(context);
    context->summary.userDefs =
        static_cast<UserDefList *>(hostAllocateArray(context->services, 1, sizeof(UserDefList)));
    UserDefList *list = context->summary.userDefs;
    if (list == nullptr) return false;
    state.entryCapacity = 0;
    if (entryCount <= 0) return true;

    list->entries = static_cast<UserDefEntry *>(
        hostAllocateArray(context->services, entryCount, sizeof(UserDefEntry)));
    if (list->entries == nullptr) return false;
    state.entryCapacity = entryCount;
    list->count = entryCount;
    return true;
}

bool ensurePropertyList(ReaderContext *context) {
    if (context->summary.userDefs != nullptr) return true;
    if (!createPropertyList(context, 0)) return false;
    context->listPending = 0;
    return true;
}

UserDefEntry *appendProperty(ReaderContext *context) {
    ContextState &state = stateOf(context);
    UserDefList *list = context->summary.userDefs;
    const int32_t count = list->count;
    if (list->entries == nullptr) state.entryCapacity = 0;

    if (count >= state.entryCapacity) {
        // Doubling keeps appends linear: one record per resize would copy the
        // whole array for every property.
        // Tags carry a dozen or two properties: start with room for eight.
        int64_t capacity = std::max<int64_t>(kFirstCapacity, int64_t{state.entryCapacity} * 2);
        if (capacity > kMaxEntries) capacity = kMaxEntries;
        if (capacity <= count) capacity = int64_t{count} + 1;  // past the limit: refused
        void *grown = hostResize(context->services, list->entries,
                                 guardedProduct(capacity, sizeof(UserDefEntry)));
        if (grown == nullptr) return nullptr;
        list->entries = static_cast<UserDefEntry *>(grown);
        state.entryCapacity = static_cast<int32_t>(capacity);
    }

    UserDefEntry &entry = list->entries[count];
    entry.kind = 1;
    entry.valueType = MP3_VALUE_STRING;
    entry.value.string = nullptr;
    entry.name = nullptr;
    list->count = count + 1;
    return &entry;
}

void releasePropertyList(ReaderContext *context) {
    HostServices *services = context->services;
    UserDefList *list = context->summary.userDefs;
    stateOf(context).entryCapacity = 0;
    if (list == nullptr) return;

    const int32_t count = list->count;
    if (list->entries != nullptr) {
        for (int32_t index = 0; index < count; ++index) {
            UserDefEntry &entry = list->entries[index];
            if (entry.valueType != MP3_VALUE_INTEGER) hostRelease(services, entry.value.string);
            hostRelease(services, entry.name);
        }
    }
    hostRelease(services, list->entries);
    hostRelease(services, context->summary.userDefs);
}

}  // namespace mp3
