/* summary_c_header_test.c -- mp3summary.h compiles as C, and a file read from C gives its title and its values. */
#include <stdio.h>
#include <string.h>

#include "mp3summary.h"

int main(void) {
    unsigned char trailer[128];
    memset(trailer, 0, sizeof trailer);
    memcpy(trailer, "TAG", 3);
    memcpy(trailer + 3, "From C", 6);
    trailer[127] = 255;

    Mp3sOptions options;
    mp3sOptionsInit(&options);
    if (options.structSize != sizeof(Mp3sOptions) || options.encoding != NULL) return 1;
    Mp3sResult *result = mp3sReadMemory(trailer, sizeof trailer, &options);
    if (result == NULL) return 1;
    const char *title = mp3sTag(result, "title");
    const int ok = mp3sStatus(result) == MP3S_OK && title != NULL && strcmp(title, "From C") == 0 &&
                   mp3sTagValueCount(result, 0) == 1 && mp3sTagValueAt(result, 0, 0) == title &&
                   mp3sBinaryFrameCount(result) == 0 && mp3sBinaryFrameId(result, 0) == NULL &&
                   strcmp(mp3sStatusName(MP3S_TOO_LARGE), "too_large") == 0 &&
                   mp3sJson(result, "c.mp3", 5) != NULL &&
                   /* Only a trailer: no audio, and the accessors say so. */
                   mp3sHasAudio(result) == 0 && mp3sAudioFrames(result) == -1 &&
                   mp3sAudioDurationFrom(result) == NULL && (options.flags & MP3S_WANT_EXACT_DURATION) == 0;
    /* Fields by their JSON names, and the JSON with only those. */
    const char *const fields[] = {"status", "title"};
    const char *restricted = mp3sJsonFields(result, "c.mp3", 5, fields, 2);
    const int fieldsOk = mp3sFieldText(result, "title", NULL, 0) == title &&
                         strcmp(mp3sFieldText(result, "status", NULL, 0), "ok") == 0 &&
                         mp3sFieldText(result, "audio.duration", NULL, 0) == NULL && restricted != NULL &&
                         strcmp(restricted, "{\"status\":\"ok\",\"tags\":{\"title\":\"From C\"}}") == 0;
    if (!ok || !fieldsOk) fprintf(stderr, "unexpected result: %s\n", mp3sJson(result, NULL, 0));
    mp3sFree(result);
    mp3sFree(NULL);
    return ok && fieldsOk ? 0 : 1;
}
