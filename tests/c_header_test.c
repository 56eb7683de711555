/* c_header_test.c -- the public header compiles as C and the table fills from C. */
#include <stdio.h>
#include <string.h>

#include "mp3reader.h"

int main(void) {
    ReaderInterface table;
    memset(&table, 0, sizeof(table));
    table.hostReserved32 = &table;
    mp3GetReaderInterface(&table);
    if (table.allocateContext != mp3AllocateContext || table.getSummaryInfo != mp3GetSummaryInfo ||
        table.hostReserved32 != &table) {
        fprintf(stderr, "reader table not filled as expected\n");
        return 1;
    }
    if (mp3SynchsafeInt(0, 0, 2, 1) != 257 || sizeof(SummaryInfo) != 248) return 1;
    return 0;
}
