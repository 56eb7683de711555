/* native_functions.h -- the functions of libmp3summary that the extension calls, as a table
 * of pointers filled from the addresses that ctypes found in the loaded library. */
#ifndef MP3SUMMARY_NATIVE_FUNCTIONS_H
#define MP3SUMMARY_NATIVE_FUNCTIONS_H

#include <stddef.h>
#include <stdint.h>

#include "mp3summary.h"

/* The functions' types, as mp3summary.h declares them. */
typedef Mp3sResult *ReadPathFunction(const char *, const Mp3sOptions *);
/* These are function types, not pointers to functions: the table adds the star. native_module.c
   compares each with the type of the declared function when it is built, so a signature that
   differs stops the build instead of causing a wrong call. */
typedef void FreeFunction(Mp3sResult *);
typedef Mp3sStatus StatusOf(const Mp3sResult *);
/* Takes a status, not a result, so it can be called with no result at hand. */
typedef const char *NameOfStatus(Mp3sStatus);
/* One type serves every accessor of the same shape, so it says nothing about null. That differs by
   member: mp3summary_members.h lists the audio encoder as a string or null, but the channel mode
   as one of the library's names. */
typedef const char *TextOf(const Mp3sResult *);
/* For the audio members of kind COUNT, such as the bitrate and the lowpass, 0 from an unsigned
   accessor means not known, and must not be shown as a measured 0. */
typedef uint32_t Uint32Of(const Mp3sResult *);
typedef size_t CountOf(const Mp3sResult *);
typedef const char *TextAt(const Mp3sResult *, size_t);
typedef size_t CountAt(const Mp3sResult *, size_t);
typedef const char *TextAtAt(const Mp3sResult *, size_t, size_t);
typedef uint64_t Uint64At(const Mp3sResult *, size_t);
/* The flag is an int to be tested against 0; mp3sResultOk gives 0 when the read failed. */
typedef int FlagOf(const Mp3sResult *);
typedef int32_t Int32At(const Mp3sResult *, size_t);
typedef double DoubleOf(const Mp3sResult *);
/* Signed, unlike the bitrate's type, because a negative number of frames means not known. Int32Of
   does the same for the encoder's delay and padding. */
typedef int64_t Int64Of(const Mp3sResult *);
typedef int32_t Int32Of(const Mp3sResult *);
typedef uint64_t Uint64Of(const Mp3sResult *);
/* Works on a bare pointer and a size, without a result. */
typedef size_t SequenceLengthFunction(const char *, size_t);
typedef uint32_t Uint32At(const Mp3sResult *, size_t);
typedef const void *DataAt(const Mp3sResult *, size_t, size_t *);
typedef int FlagAt(const Mp3sResult *, size_t);

/* X(Name, Type) for each function mp3s##Name: the table's member, the name looked up in the
   library and the type checked against the declaration all come from this one entry, so
   that no two functions can change places. */
#define NATIVE_FUNCTIONS(X) \
    X(ReadPath, ReadPathFunction)                  \
    X(Free, FreeFunction)                          \
    X(Status, StatusOf)                            \
    X(ResultOk, FlagOf)                            \
    X(StatusName, NameOfStatus)                    \
    X(Error, TextOf)                               \
    X(Encoding, TextOf)                            \
    X(CodePage, Uint32Of)                          \
    X(TagCount, CountOf)                           \
    X(TagKey, TextAt)                              \
    X(TagValue, TextAt)                            \
    X(TagValueCount, CountAt)                      \
    X(TagValueAt, TextAtAt)                        \
    X(BinaryFrameCount, CountOf)                   \
    X(BinaryFrameId, TextAt)                       \
    X(BinaryFrameOwner, TextAt)                    \
    X(BinaryFrameDescription, TextAt)              \
    X(BinaryFrameBytes, Uint64At)                  \
    X(HasRaw, FlagOf)                              \
    X(RawTitle, TextOf)                            \
    X(RawAuthor, TextOf)                           \
    X(RawComments, TextOf)                         \
    X(RawPropertyCount, CountOf)                   \
    X(RawPropertyName, TextAt)                     \
    X(RawPropertyType, Int32At)                    \
    X(RawPropertyText, TextAt)                     \
    X(RawPropertyNumber, Uint64At)                 \
    X(HasAudio, FlagOf)                            \
    X(AudioDuration, DoubleOf)                     \
    X(AudioBitrate, Uint32Of)                      \
    X(AudioSampleRate, Uint32Of)                   \
    X(AudioChannels, Uint32Of)                     \
    X(AudioChannelMode, TextOf)                    \
    X(AudioMpegVersion, TextOf)                    \
    X(AudioLayer, Uint32Of)                        \
    X(AudioVbr, FlagOf)                            \
    X(AudioFrames, Int64Of)                        \
    X(AudioEncoder, TextOf)                        \
    X(AudioEncoderDelay, Int32Of)                  \
    X(AudioEncoderPadding, Int32Of)                \
    X(AudioDurationFrom, TextOf)                   \
    X(AudioOffset, Uint64Of)                       \
    X(AudioStreamDuration, DoubleOf)               \
    X(AudioEncoderSettings, TextOf)                \
    X(AudioLowpass, Uint32Of)                      \
    X(AudioTrackGain, DoubleOf)                    \
    X(AudioTrackPeak, DoubleOf)                    \
    X(Utf8SequenceLength, SequenceLengthFunction)  \
    X(TagTypeCount, CountOf)                       \
    X(TagType, TextAt)                             \
    X(PictureCount, CountOf)                       \
    X(PictureType, TextAt)                         \
    X(PictureTypeCode, Uint32At)                   \
    X(PictureMime, TextAt)                         \
    X(PictureDescription, TextAt)                  \
    X(PictureBytes, Uint64At)                      \
    X(PictureWidth, Uint32At)                      \
    X(PictureHeight, Uint32At)                     \
    X(PictureData, DataAt)                         \
    X(ChapterCount, CountOf)                       \
    X(ChapterId, TextAt)                           \
    X(ChapterStartMs, Uint32At)                    \
    X(ChapterEndMs, Uint32At)                      \
    X(ChapterTitle, TextAt)                        \
    X(ChapterSubtitle, TextAt)                     \
    X(ChapterUrl, TextAt)                          \
    X(WarningCount, CountOf)                       \
    X(Warning, TextAt)                             \
    X(PictureUrl, TextAt)                          \
    X(PictureTruncated, FlagAt)

/* Each entry becomes one pointer, so X(Free, FreeFunction) gives FreeFunction *Free. Nothing but
   function pointers may stand here: bind copies the address at index i to the offset i times the
   size of a function pointer, and a member of another size would shift those after it. The table
   holds bare addresses and does not keep the library loaded, so the library must stay loaded for
   as long as the table is used. */
typedef struct Functions {
#define NATIVE_FUNCTION_MEMBER(Name, Type) Type *Name;
    /* The order of the entries is also that of FUNCTION_NAMES and of the addresses bind expects. A
       new function is therefore added to the list, not here, and the names, the type check and the
       count follow. */
    NATIVE_FUNCTIONS(NATIVE_FUNCTION_MEMBER)
#undef NATIVE_FUNCTION_MEMBER
} Functions;

/* The library's names of the table's members, in order. */
extern const char *const FUNCTION_NAMES[];
/* Taken from the struct's size, since FUNCTION_NAMES is declared without a length and sizeof
   cannot measure it outside the file that defines it. Three pointers of 8 bytes would give 24 / 8
   = 3. native_module.c asserts that there are as many names, and bind refuses a sequence of
   addresses of any other length. */
#define FUNCTION_COUNT (sizeof(Functions) / sizeof(void (*)(void)))

#endif
