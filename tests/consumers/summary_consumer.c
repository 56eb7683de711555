/* summary_consumer.c -- a user of libmp3summary outside the project: reads the
 * title of a file that consumer.c wrote, and exits 0 when it matches. */
#include <mp3summary.h>
#include <stdio.h>
#include <string.h>

#ifdef MP3SUMMARY_BUILDING
#error "MP3SUMMARY_BUILDING is the library's own definition and must not reach a consumer"
#endif

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s FILE-WRITTEN-BY-CONSUMER\n", argv[0]);
        return 2;
    }
    Mp3sResult *result = mp3sReadPath(argv[1], NULL);
    const char *title = mp3sTag(result, "title");
    printf("summary consumer read title: %s\n", title != NULL ? title : "(none)");
    const int ok = title != NULL && strcmp(title, "Installed Title") == 0;
    mp3sFree(result);
    return ok ? 0 : 1;
}
