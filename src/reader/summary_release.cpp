// summary_release.cpp -- returning every block the summary refers to.
#include "reader/host_calls.hpp"

using namespace mp3;

extern "C" MP3READER_API void mp3FreeSumMem(ReaderContext *context) {
    if (context == nullptr) return;
    HostServices *services = context->services;
    SummaryInfo &summary = context->summary;
    UserDefList *list = summary.userDefs;
    const int32_t count = list != nullptr ? list->count : 0;

    hostRelease(services, summary.title);
    hostRelease(services, summary.author);
    hostRelease(services, summary.comments);

    if (list != nullptr && list->entries != nullptr) {
        for (int32_t index = 0; index < count; ++index) {
            UserDefEntry &entry = list->entries[index];
            if (entry.valueType != MP3_VALUE_INTEGER) hostRelease(services, entry.value.string);
            hostRelease(services, entry.name);
        }
    }
    if (list != nullptr) {
        hostRelease(services, list->entries);
        hostRelease(services, summary.userDefs);
    }
    context->entryCapacity = 0;
}
