// make_corpus.cpp -- writes the seed corpus of both fuzz targets with the byte builder.
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "fault_plan.hpp"
#include "handler_script.hpp"
#include "tag_builder.hpp"

using namespace mp3test;
using namespace mp3fuzz;

namespace {

using Seeds = std::vector<std::pair<std::string, Bytes>>;

// FrameInfo rows the handler seeds name; the table's order is fixed.
constexpr uint8_t kRowComm = 2;
// Each value is an index into FrameInfo, which the handler target applies modulo the row count. If
// the table were reordered, the seeds would still run but would reach other frames than their
// names say.
constexpr uint8_t kRowPriv = 13;
constexpr uint8_t kRowTalb = 24;
constexpr uint8_t kRowTcon = 27;
constexpr uint8_t kRowTit2 = 40;
constexpr uint8_t kRowTlan = 43;
constexpr uint8_t kRowTpe1 = 53;
constexpr uint8_t kRowTxxx = 69;
constexpr uint8_t kRowUser = 72;
constexpr uint8_t kRowUslt = 73;
constexpr uint8_t kRowWxxx = 82;

// A tag of the common frames in one version's layout.
Id3v2Builder commonFrames(uint8_t version, uint8_t encoding) {
    Id3v2Builder tag(version);
    // Version 2 uses three-letter frame names and leaves early. Any other version, 9 included,
    // gets the four-letter names below.
    if (version == 2) {
        tag.frame("TT2", textBody(encoding, "Title two"))
            .frame("TP1", textBody(encoding, "Artist two"))
            .frame("TAL", textBody(encoding, "Album two"))
            .frame("COM", commentBody(encoding, "eng", "", "comment two"))
            .frame("TLA", textBody(encoding, "jpn"))
            .frame("TXX", userTextBody(encoding, "MOOD", "calm"))
            .frame("WXX", userUrlBody(encoding, "home", "http://example.invalid/"))
            .frame("ULT", commentBody(encoding, "eng", "verse", "la la"))
            .frame("PIC", bytesOf("JPG") + Bytes{3, 0, 1, 2, 3})
            .frame("TYE", textBody(encoding, "2001"));
        return tag;
    }
    // The two COMM frames differ in their description, iTunNORM against none. PRIV and APIC are
    // built from raw bytes, so the encoding argument does not change them.
    tag.frame("TIT2", textBody(encoding, "Title"))
        .frame("TPE1", textBody(encoding, "Artist"))
        .frame("TALB", textBody(encoding, "Album"))
        .frame("TYER", textBody(encoding, "2002"))
        .frame("TRCK", textBody(encoding, "3/12"))
        .frame("TCON", textBody(encoding, "(17)Rock"))
        .frame("COMM", commentBody(encoding, "eng", "iTunNORM", " 00000A 00000B"))
        .frame("COMM", commentBody(encoding, "eng", "", "what people wrote"))
        .frame("TLAN", textBody(encoding, "rus"))
        .frame("TXXX", userTextBody(encoding, "REPLAYGAIN", "-6.2 dB"))
        .frame("WXXX", userUrlBody(encoding, "", "http://example.invalid/"))
        .frame("USLT", commentBody(encoding, "eng", "", "words"))
        .frame("USER", Bytes{encoding} + bytesOf("eng") + encodeText(encoding, "terms"))
        .frame("PRIV", bytesOf("owner") + Bytes{0, 0xFF, 0xFE, 0x00, 0x01})
        .frame("APIC", Bytes{0} + bytesOf("image/png") + Bytes{0, 3, 0, 0x89, 'P', 'N', 'G'});
    return tag;
}

// Values as ID3v2.4 writes them: a terminator after each, an empty one between;
// in UTF-16 the second carries the other byte order mark, the third none.
Bytes severalValues(uint8_t encoding) {
    // Encodings 0 and 3 end a text with one zero byte, so the result in Latin-1 is One 00 00 Two
    // 00 Three 00, where the second zero is the empty value.
    if (encoding != 1 && encoding != 2) {
        return encodeText(encoding, "One", true) + encodeText(encoding, "", true) +
               encodeText(encoding, "Two", true) + encodeText(encoding, "Three", true);
    }
    // The empty value is a bare two-byte terminator, written by hand so that it carries no byte
    // order mark.
    const Bytes empty = {0, 0};
    if (encoding == 1) {
        return encodeText(1, "One", true) + empty + Bytes{0xFE, 0xFF} + encodeText(2, "Two", true) +
               encodeText(2, "Three", true);
    }
    // Encoding 1 puts a two-byte mark in front of its text. Cutting it off leaves Three in the
    // byte order of Two, with nothing in its own bytes to say so.
    const Bytes littleEndian = encodeText(1, "Three", true);
    return encodeText(2, "One", true) + empty + encodeText(1, "Two", true) +
           Bytes(littleEndian.begin() + 2, littleEndian.end());
}

// Each name becomes a file name, so it must be unique or the later seed overwrites the earlier
// one. A name containing "lyrics3" also turns on the Lyrics3 probe in hostProtocolSeeds.
Seeds hostProtocolFiles() {
    const Bytes audio = mpegAudio(2);
    // An ID3v1 tag is found at the very end of a file, so the trailer is joined last wherever it
    // is used, with the Lyrics3 block directly before it.
    const Bytes trailer = id3v1(sampleId3v1());
    Seeds files;
    files.emplace_back("audio-only", audio);
    files.emplace_back("id3v1-only", audio + trailer);
    files.emplace_back("id3v1-lyrics3v1", audio + lyrics3v1("some lyrics") + trailer);
    files.emplace_back("id3v1-lyrics3v2", audio + lyrics3v2("more lyrics") + trailer);

    for (uint8_t version : {2, 3, 4}) {
        const std::string name = "v2" + std::to_string(version);
        for (uint8_t encoding : {0, 1, 2, 3}) {
            // ID3v2 defines encodings 2 and 3 only from version 4 on. Versions 2 and 3 therefore
            // give two encoding files each, and version 4 gives four.
            if (encoding >= 2 && version < 4) continue;
            files.emplace_back(name + "-encoding" + std::to_string(encoding),
                               commonFrames(version, encoding).padding(32).build() + audio);
        }
        // Encoding 1 is chosen because its byte order marks contain FF, which gives
        // unsynchronisation something to change: FF FE becomes FF 00 FE.
        files.emplace_back(name + "-unsynchronised",
                           commonFrames(version, 1).unsynchronise().build() + audio);
        files.emplace_back(name + "-with-id3v1",
                           commonFrames(version, 0).build() + audio + trailer);
        files.emplace_back(name + "-lyrics3-id3v1",
                           commonFrames(version, 0).build() + audio + lyrics3v2("x") + trailer);
    }
    // Bit 0x40 of the tag flags means compression in version 2 but an extended header in versions
    // 3 and 4, so the same value serves a different case in the loop below.
    files.emplace_back("v22-compressed-flag", commonFrames(2, 0).flags(0x40).build() + audio);
    for (uint8_t version : {3, 4}) {
        const std::string name = "v2" + std::to_string(version);
        files.emplace_back(name + "-extended-header",
                           commonFrames(version, 0).extendedHeader(6).padding(16).build() + audio);
        // The flag promises an extended header, but the bytes in its place are the start of the
        // first frame, so its size would be read from the letters TIT2.
        files.emplace_back(name + "-extended-flag-without-header",
                           commonFrames(version, 0).flags(0x40).build() + audio);
        // The synchsafe bytes of 5000 are 00 00 27 08. Version 3 stores this size plainly, which
        // makes the same bytes 9992, so the header runs past this tiny tag under either reading.
        files.emplace_back(
            name + "-extended-header-past-tag",
            Id3v2Builder(version).flags(0x40).raw(synchsafeBytes(5000)).padding(8).build());
    }
    files.emplace_back("v23-unsynchronised-extended-header",
                       commonFrames(3, 0).extendedHeader(10).unsynchronise().build() + audio);

    // The names use the decimal value, so 0x0020 gives v23-frame-flags-32. The plain frame after
    // the flagged one shows whether reading carries on at the right place.
    const uint16_t v23Flags[] = {0x0020, 0x0040, 0x0080};
    for (uint16_t flags : v23Flags) {
        files.emplace_back("v23-frame-flags-" + std::to_string(flags),
                           Id3v2Builder(3)
                               .frame("TIT2", latin1Body("flagged"), flags)
                               .frame("TPE1", latin1Body("plain"))
                               .build());
    }
    // Version 4 puts its format flags on other bits than version 3, hence the separate list. The
    // last value combines 0x40, 0x02 and 0x01 in one frame.
    const uint16_t v24Flags[] = {0x0040, 0x0008, 0x0004, 0x0002, 0x0001, 0x0043};
    for (uint16_t flags : v24Flags) {
        // The text holds FF E0, a pair that unsynchronisation would split with a zero byte, so the
        // 0x02 flag meets text where that matters.
        files.emplace_back("v24-frame-flags-" + std::to_string(flags),
                           Id3v2Builder(4)
                               .frame("TIT2", textBody(0, "flag\xFF\xE0 title"), flags)
                               .frame("TPE1", latin1Body("plain"))
                               .build());
    }
    // The zero bytes are put into the body before the frame is added, and only the tag header
    // carries the flag: the frame's own flags are left at their default.
    files.emplace_back("v24-tag-unsynchronised-flag",
                       Id3v2Builder(4)
                           .flags(0x80)
                           .frame("TIT2", unsynchronised(textBody(0, "a\xFF\xFF b")))
                           .build());
    // Sizes below 128 are the same bytes whether plain or synchsafe. A body of more than 300 bytes
    // is needed before a wrong reading moves the start of the next frame.
    files.emplace_back("v24-large-frames-synchsafe",
                       Id3v2Builder(4)
                           .frame("TXXX", userTextBody(0, "LONG", std::string(300, 'x')))
                           .frame("TIT2", latin1Body("after the long one"))
                           .build());
    // A plain size read as synchsafe comes out too small: 300 is 01 2C, which gives 172. A reader
    // taking that at face value would look for the next frame among the y letters.
    const Bytes longValue = userTextBody(0, "LONG", std::string(300, 'y'));
    files.emplace_back("v24-written-with-v23-sizes",
                       Id3v2Builder(4)
                           .frameWithSize("TXXX", longValue, uint32_t(longValue.size()), true)
                           .frame("TIT2", latin1Body("recovered"))
                           .build());
    // Sizes written plain whose synchsafe reading falls inside the text: on four
    // capitals, and on a zero byte of UTF-16.
    files.emplace_back("v24-plain-sizes-landing-inside-texts",
                       Id3v2Builder(4)
                           .frameWithSize("TIT2", latin1Body(std::string(299, 'L')), 300, true)
                           .frameWithSize("TPE1", textBody(2, std::string(150, 'w')), 301, true)
                           .frame("TALB", latin1Body("after"))
                           .padding(16)
                           .build());
    // severalValues gives no encoding byte, so each frame adds its own. TXXX also needs its
    // description, with a terminator, before the list of values starts.
    files.emplace_back("v24-several-values",
                       Id3v2Builder(4)
                           .frame("TIT2", Bytes{0} + severalValues(0))
                           .frame("TPE1", Bytes{1} + severalValues(1))
                           .frame("TCON", Bytes{2} + severalValues(2))
                           .frame("TPE2", Bytes{3} + severalValues(3))
                           .frame("TXXX", Bytes{1} + encodeText(1, "KEY", true) + severalValues(1))
                           .frame("COMM", commentBody(1, "eng", "iTunNORM", " 0000021A"))
                           .build() +
                           audio);
    files.emplace_back("version9", commonFrames(9, 0).build());
    files.emplace_back("size-zero-header", Id3v2Builder(4).build() + audio);
    files.emplace_back("padding-only", Id3v2Builder(3).padding(64).build() + audio);
    // The second frame states 1000 bytes but has only a short body, and it follows a complete
    // frame so that there is something to keep.
    files.emplace_back("frame-past-tag", Id3v2Builder(3)
                                             .frame("TIT2", latin1Body("kept"))
                                             .frameWithSize("TPE1", latin1Body("cut"), 1000)
                                             .build());
    files.emplace_back("all-ff", Id3v2Builder(4).flags(0xFF).raw(Bytes(64, 0xFF)).build());
    // Four synchsafe bytes hold at most 268435455, so the stated size exceeds even what the header
    // field can express.
    files.emplace_back(
        "claimed-tag-larger-than-file",
        Id3v2Builder(4).frame("TIT2", latin1Body("x")).statedSize(0xFFFFFFFFu).build());
    // One byte after the encoding byte is half a UTF-16 unit, so neither body holds a whole
    // character.
    files.emplace_back(
        "utf16-one-byte",
        Id3v2Builder(3).frame("TIT2", Bytes{1, 'A'}).frame("TPE1", Bytes{2, 'B'}).build());
    // The TLAN body is just its encoding byte, and no padding or audio follows, so reading a
    // language code from it would run off the end of the file.
    files.emplace_back(
        "tlan-one-byte-at-end",
        Id3v2Builder(4).frame("TIT2", latin1Body("t")).frame("TLAN", Bytes{0}).build());
    // Undoing unsynchronisation looks at the byte after each FF, and here the last FF has none
    // after it.
    files.emplace_back("unsynchronisation-ending-in-ff",
                       Id3v2Builder(3).flags(0x80).frame("TIT2", Bytes{0, 'a', 0xFF}).build());
    // Pictures, chapters and the tags at a file's end, for the summary target.
    const Bytes png = bytesOf("\x89PNG\r\n\x1A\n") + bigEndianBytes(13, 4) + bytesOf("IHDR") +
                      bigEndianBytes(64, 4) + bigEndianBytes(48, 4) + Bytes{8, 6, 0, 0, 0};
    // The picture stops after the IHDR fields: 8 signature bytes, 4 of length, 4 of type and 13 of
    // data make 29. That is enough for a width of 64 and a height of 48, with no checksum or
    // pixels.
    files.emplace_back("id3v23-picture",
                       Id3v2Builder(3).frame("APIC", pictureBody("image/png", 3, "Front", png)).build() + audio);
    files.emplace_back("id3v22-picture",
                       Id3v2Builder(2).frame("PIC", pictureBodyV22("PNG", 4, "", png)).build() + audio);
    // These frames are nested inside CHAP frames, so they are taken with body() rather than built
    // into a whole tag.
    const Bytes chapterTitle = Id3v2Builder(4).frame("TIT2", latin1Body("Intro")).body();
    // The table of contents names c1 before c0, while the chapters are stored in time order.
    // Listing by contents and listing by position therefore give different results.
    files.emplace_back("id3v24-chapters",
                       Id3v2Builder(4)
                               .frame("CTOC", tocBody("toc", 0x03, {"c1", "c0"}, {}))
                               .frame("CHAP", chapterBody("c0", 0, 1000, chapterTitle))
                               .frame("CHAP", chapterBody("c1", 1000, 2000, chapterTitle))
                               .build() +
                           audio);
    // One APE tag has an ID3v1 tag behind it and the next ends the file, so both places where a
    // search from the end can meet one are covered.
    files.emplace_back("apev2-id3v1", audio + apeTag(2000, {{"Title", "Ape"}, {"Artist", "A"}}, true) + trailer);
    files.emplace_back("apev1", audio + apeTag(1000, {{"Title", "Old"}}, false));
    files.emplace_back("appended-id3v24",
                       audio + Id3v2Builder(4).footer().frame("TIT2", latin1Body("End")).build() + trailer);
    return files;
}

Seeds hostProtocolSeeds() {
    Seeds seeds;
    for (auto &file : hostProtocolFiles()) {
        FaultPlan plan;
        // The probe is a call of its own in the target, not part of the summary request, so
        // without this option the Lyrics3 blocks would never be probed.
        if (file.first.find("lyrics3") != std::string::npos) plan.options = kLyricsProbe;
        seeds.emplace_back(file.first, faultPrefix(plan) + file.second);
    }
    // The same file under each kind of host fault.
    const Bytes file = commonFrames(3, 1).build() + mpegAudio(1) + id3v1(sampleId3v1());
    auto withFault = [&](const std::string &name, FaultPlan plan) {
        seeds.emplace_back("fault-" + name, faultPrefix(plan) + file);
    };
    // One plan is changed from case to case and passed by value, so each seed keeps its own state.
    // Assigning a fresh FaultPlan clears the earlier faults; where that is missing, the settings
    // carry over on purpose.
    FaultPlan plan;
    plan.failAllocation = 5;
    withFault("allocation-5", plan);
    plan.failAllocation = 9;
    plan.options = kFailFromThereOn;
    withFault("allocations-from-9", plan);
    plan = FaultPlan{};
    plan.refuseSeek = 2;
    withFault("seek-2-refused", plan);
    plan = FaultPlan{};
    plan.options = kRefuseAllSeeks;
    withFault("all-seeks-refused", plan);
    plan = FaultPlan{};
    plan.shortRead = 3;
    plan.shortReadBytes = 40;
    withFault("read-3-short", plan);
    plan = FaultPlan{};
    plan.options = kMisreport;
    plan.misreportBy = 1;
    withFault("reads-report-one-more", plan);
    // The kMisreport option is still set from the case above, so only the amount changes.
    plan.misreportBy = -100;
    withFault("reads-report-negative", plan);
    plan = FaultPlan{};
    // The target multiplies the steps by 16, so 2 gives the 32 in the name.
    plan.readLimitSteps = 2;
    withFault("reads-limited-to-32", plan);
    plan = FaultPlan{};
    // The target compares two requests in a row only when the plan has no fault, so this seed is
    // needed to reach that check.
    plan.options = kRequestTwice | kSecondDocument;
    withFault("none-request-twice-second-document", plan);
    // Both options stay set. The target clears the allocation fault before the second document,
    // which must then read as it does in a fresh context.
    plan.failAllocation = 12;
    withFault("allocation-12-second-document", plan);
    return seeds;
}

// The flags come last here so that they can default to none, although HandlerCall stores them
// before the body.
HandlerCall call(uint8_t target, uint8_t row, Bytes body, uint8_t flags = 0) {
    return HandlerCall{target, row, flags, std::move(body)};
}

Seeds frameHandlerSeeds() {
    Seeds seeds;
    auto add = [&](const std::string &name, uint8_t contextByte, std::vector<HandlerCall> calls,
                   uint8_t failAllocation = 0, uint8_t option = 0) {
        seeds.emplace_back(name, handlerScript(contextByte, failAllocation, option, calls));
    };
    std::vector<HandlerCall> texts;
    for (uint8_t encoding : {0, 1, 2, 3}) {
        // The clef lies outside the basic plane, so it takes a surrogate pair in UTF-16 and four
        // bytes in UTF-8.
        texts.push_back(call(kRowHandler, kRowTit2, textBody(encoding, "Tïtle 𝄞")));
        texts.push_back(call(kRowHandler, kRowTalb, textBody(encoding, "Album")));
        texts.push_back(call(kRowHandler, kRowComm, commentBody(encoding, "eng", "", "comment")));
        texts.push_back(call(kRowHandler, kRowComm, commentBody(encoding, "eng", "iTunNORM", "x")));
        texts.push_back(call(kRowHandler, kRowTxxx, userTextBody(encoding, "KEY", "value")));
        texts.push_back(
            call(kRowHandler, kRowWxxx, userUrlBody(encoding, "site", "http://a.invalid")));
        texts.push_back(call(kRowHandler, kRowUslt, commentBody(encoding, "deu", "d", "lyrics")));
        texts.push_back(call(kRowHandler, kRowUser,
                             Bytes{encoding} + bytesOf("eng") + encodeText(encoding, "use")));
    }
    // The context byte is an index, not a version: 3 selects tag version 9, 2 selects 4 and 1
    // selects 3. Adding kContextFromV1 leaves the version as it is.
    add("texts-every-encoding", 3, texts);
    add("texts-from-v1", 3 | kContextFromV1, texts);
    add("texts-allocation-7", 2, texts, 7);
    add("texts-allocations-from-20", 1, texts, 20, kFailAllFrom);

    std::vector<HandlerCall> values;
    for (uint8_t encoding : {0, 1, 2, 3}) {
        values.push_back(call(kTitle, kRowTit2, Bytes{encoding} + severalValues(encoding)));
        values.push_back(call(kRowHandler, kRowTpe1, Bytes{encoding} + severalValues(encoding)));
        // The genre body holds nothing but a terminator after the encoding byte, a list whose only
        // value is empty.
        values.push_back(call(kRowHandler, kRowTcon, Bytes{encoding} + encodeText(encoding, "", true)));
        values.push_back(call(kRowHandler, kRowTxxx, Bytes{encoding} + encodeText(encoding, "K", true) +
                                                        severalValues(encoding)));
        values.push_back(call(kComment, kRowComm, commentBody(encoding, "eng", "iTunSMPB", "x")));
    }
    add("several-values", 2, values);
    // Found by both targets: values after a description that fills the local
    // text buffer reached past it.
    const std::string longDescription(300, 'D');
    // The explicit length of 3 keeps the zero byte inside the second value; without it the string
    // would end after the a.
    add("values-after-long-description", 2,
        {call(kProperty, kRowTxxx, userTextBody(0, longDescription, "")),
         call(kProperty, kRowTxxx, userTextBody(1, longDescription, std::string("a\0b", 3)))});

    std::vector<HandlerCall> languages;
    // The last two codes are shorter than the three letters of a language code, and each code is
    // tried in a one-byte and a two-byte encoding.
    for (const char *code : {"eng", "chi", "ara", "jpn", "xx", ""}) {
        languages.push_back(call(kLanguage, kRowTlan, latin1Body(code)));
        languages.push_back(call(kLanguage, kRowTlan, textBody(1, code)));
    }
    languages.push_back(call(kLanguage, kRowTlan, Bytes{0}));
    add("languages", 2, languages);
    add("languages-from-v1", 2 | kContextFromV1, languages);

    // Sizes at the edges. A null empty body here once reached memcpy; the
    // NullBody hostile test keeps that case too.
    add("odd-sizes", 2,
        {call(kTitle, kRowTit2, Bytes{1, 'A'}), call(kTitle, kRowTit2, Bytes{}, kNullBody),
         call(kComment, kRowComm, Bytes{0, 'e'}), call(kComment, kRowComm, Bytes{}, kNullBody),
         call(kLanguage, kRowTlan, Bytes{}, kNullBody),
         call(kProperty, kRowTxxx, Bytes{}, kNullBody), call(kProperty, kRowTxxx, Bytes{1, 0xFF}),
         call(kProperty, kRowWxxx, Bytes{0, 'a'}),
         call(kTitle, kRowTit2, latin1Body("negative"), kNegativeSize),
         call(kProperty, kRowPriv, Bytes{0}), call(kProperty, kRowPriv, Bytes{0, 0}),
         call(kForeignText, kRowTit2, latin1Body("not a row's pointer")),
         call(kForeignText, kRowTxxx, userTextBody(0, "a", "b"))});
    // All forty calls run on one context, rows 0 to 39 in turn, so whatever they add to the entry
    // list builds up while the target compares its count with the capacity after each call.
    std::vector<HandlerCall> many;
    for (int index = 0; index < 40; ++index)
        many.push_back(call(kRowHandler, uint8_t(index), Bytes{0}));
    add("many-properties", 3, many);
    return seeds;
}

// An existing folder is accepted and seeds of the same name are overwritten, but other files in it
// stay. Failing to create the folder throws instead of returning false.
bool writeSeeds(const std::filesystem::path &folder, const Seeds &seeds) {
    std::filesystem::create_directories(folder);
    for (const auto &seed : seeds) {
        const std::filesystem::path path = folder / seed.first;
        FILE *file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) return false;
        // The result is kept until after fclose so that the file is closed even on a short write.
        // The close is checked too, since buffered bytes may reach the disk only then.
        const bool written =
            std::fwrite(seed.second.data(), 1, seed.second.size(), file) == seed.second.size();
        if (std::fclose(file) != 0 || !written) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root(argv[1]);
    // The second set is neither built nor written if the first one fails.
    const bool ok = writeSeeds(root / "host_protocol", hostProtocolSeeds()) &&
                    writeSeeds(root / "frame_handlers", frameHandlerSeeds());
    return ok ? 0 : 1;
}
