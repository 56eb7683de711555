/* mp3summary_members.h -- the members of a result's JSON object, in its order, as lists a
 * writer expands (X-macros), so that every writer of a result (the JSON, the field text, a
 * binding's dicts) walks the same names in the same order and none can drift.
 *
 * MP3S_RESULT_MEMBERS(X) calls X(Id, name, kind, presence) for each member:
 *   kind      TEXT     a string, or null       (field text: the string)
 *             NUMBER   a whole number           (field text: its digits)
 *             BOOLEAN  true or false            (field text: "true" or "false")
 *             TEXTS    a list of strings        (field text: joined with "/")
 *             OBJECT   an object or null        (field text: its JSON)
 *             OBJECTS  a list of objects        (field text: its JSON)
 *   presence  ALWAYS         in every object
 *             NAME_NOT_UTF8  only when the file's name is not UTF-8
 *             NOT_OK         only when the read failed (mp3sResultOk is 0)
 *             RAW_WANTED     only when MP3S_WANT_RAW was given
 *             NAMED          only when a list of fields names it, never in the whole object
 *                            (these come last: the whole object is every member before them)
 *
 * MP3S_AUDIO_MEMBERS(X) calls X(Id, name, kind) for each member of "audio", whose accessor is
 * mp3sAudio##Id:
 *   kind      SECONDS  a number with three decimals
 *             NUMBER   a whole number, never null
 *             COUNT    a whole number, or null when it is not known (the accessor gives 0
 *                      when unsigned, a negative number when signed)
 *             NAME     one of the library's names
 *             TEXT     a string, or null
 *             BOOLEAN  true or false
 *             DECIMAL  a number as short as it reads back exactly, or null when it is not set
 */
#ifndef MP3SUMMARY_MEMBERS_H
#define MP3SUMMARY_MEMBERS_H

#define MP3S_RESULT_MEMBERS(X)                              \
    X(File, "file", TEXT, ALWAYS)                           \
    X(FileBytes, "fileBytes", TEXT, NAME_NOT_UTF8)          \
    X(Ok, "ok", BOOLEAN, ALWAYS)                            \
    X(Status, "status", TEXT, ALWAYS)                       \
    X(Error, "error", TEXT, NOT_OK)                         \
    X(Tags, "tags", OBJECT, ALWAYS)                         \
    X(Values, "values", OBJECT, ALWAYS)                     \
    X(Binary, "binary", OBJECTS, ALWAYS)                    \
    X(CodePage, "codePage", NUMBER, ALWAYS)                 \
    X(Encoding, "encoding", TEXT, ALWAYS)                   \
    X(Audio, "audio", OBJECT, ALWAYS)                       \
    X(TagTypes, "tagTypes", TEXTS, ALWAYS)                  \
    X(Pictures, "pictures", OBJECTS, ALWAYS)                \
    X(Chapters, "chapters", OBJECTS, ALWAYS)                \
    X(Raw, "raw", OBJECT, RAW_WANTED)                       \
    X(Warnings, "warnings", TEXTS, ALWAYS)                  \
    X(FrontCover, "front_cover", BOOLEAN, NAMED)            \
    X(PictureCount, "pictures.count", NUMBER, NAMED)

#define MP3S_AUDIO_MEMBERS(X)                               \
    X(Duration, "duration", SECONDS)                        \
    X(Bitrate, "bitrate", COUNT)                            \
    X(SampleRate, "sample_rate", NUMBER)                    \
    X(Channels, "channels", NUMBER)                         \
    X(ChannelMode, "channel_mode", NAME)                    \
    X(MpegVersion, "mpeg_version", NAME)                    \
    X(Layer, "layer", NUMBER)                               \
    X(Vbr, "vbr", BOOLEAN)                                  \
    X(Frames, "frames", COUNT)                              \
    X(Encoder, "encoder", TEXT)                             \
    X(EncoderDelay, "encoder_delay", COUNT)                 \
    X(EncoderPadding, "encoder_padding", COUNT)             \
    X(DurationFrom, "duration_from", NAME)                  \
    X(Offset, "audio_offset", NUMBER)                       \
    X(StreamDuration, "stream_duration", SECONDS)           \
    X(EncoderSettings, "encoder_settings", TEXT)            \
    X(Lowpass, "lowpass", COUNT)                            \
    X(TrackGain, "replaygain_track_gain", DECIMAL)          \
    X(TrackPeak, "replaygain_track_peak", DECIMAL)

#endif
