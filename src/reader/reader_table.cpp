// reader_table.cpp -- filling the host's table of entry points.
#include "mp3reader.h"

extern "C" MP3READER_API void mp3GetReaderInterface(ReaderInterface *table) {
    if (table == nullptr) return;
    table->allocateContext = mp3AllocateContext;
    table->freeContext = mp3FreeContext;
    table->initDoc = mp3InitDoc;
    table->fillBuffer = mp3FillBuffer;
    // The slot at offset 32 belongs to the host and is left as it is.
    table->getSummaryInfo = mp3GetSummaryInfo;
}
