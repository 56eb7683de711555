// code_page_table.cpp -- TLAN language codes and their Windows code pages, in lookup order.
// Data only. "chi" stands twice; the first row wins.
#include "mp3reader.h"

extern "C" MP3READER_API const CodePageEntry CodePage[MP3_CODE_PAGE_COUNT] = {
    {874, "tha"},
    {932, "jpn"},
    {936, "chi"},
    {949, "kor"},
    {950, "chi"},
    {1251, "rus"},
    {1252, "eng"},
    {1253, "gre"},
    {1254, "tur"},
    {1256, "ara"},
};
