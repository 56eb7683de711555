// summary_release.cpp -- returning every block the summary refers to.
#include "id3/property_list.hpp"
#include "reader/host_calls.hpp"

using namespace mp3;

// Gives the summary's strings and its property list back to the host. hostRelease nulls each
// string pointer, so a repeated call skips those already returned.
extern "C" MP3READER_API void mp3FreeSumMem(ReaderContext *context) {
    if (context == nullptr) return;
    HostServices *services = context->services;
    SummaryInfo &summary = context->summary;

    hostRelease(services, summary.title);
    hostRelease(services, summary.author);
    hostRelease(services, summary.comments);
    releasePropertyList(context);
}
