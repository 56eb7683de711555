// reader_version.cpp -- the libmp3reader interface version that libmp3summary was built with.
#include "mp3reader.h"
#include "mp3summary.h"

#define MP3S_TEXT_OF(number) #number
#define MP3S_VERSION_TEXT(major, minor, patch) MP3S_TEXT_OF(major) "." MP3S_TEXT_OF(minor) "." MP3S_TEXT_OF(patch)

extern "C" MP3SUMMARY_API const char *mp3sReaderInterfaceVersion(void) {
    return MP3S_VERSION_TEXT(MP3READER_VERSION_MAJOR, MP3READER_VERSION_MINOR, MP3READER_VERSION_PATCH);
}
