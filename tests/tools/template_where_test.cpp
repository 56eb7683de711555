// template_where_test.cpp -- -f's specs, filters and defaults, --where over the samples, and
// names that are not known, end to end.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "scratch_folder.hpp"
#include "tag_builder.hpp"
#include "tool_run.hpp"

using namespace mp3test;
using namespace mp3e2e;

namespace {

// Several artists (one with a '/'), a track, non-ASCII and wide characters, a described text,
// and no album.
Bytes shapedFile() {
    // The explicit length 12 keeps the NUL inside the artist text (5 + 1 + 6 bytes). Built from
    // the bare literal, the string would end at "AC/DC" and the file would have one artist, so the
    // rows on `!first` and "AC/DC/Second" would fail. The default rows of the tests below need the
    // album to stay absent, and the duration and bitrate rows depend on the 20 frames of audio.
    return Id3v2Builder(4)
               .frame("TIT2", textBody(3, "Überraschung über alles"))
               .frame("TPE1", textBody(3, std::string("AC/DC\0Second", 12)))
               .frame("TRCK", textBody(3, "3"))
               .frame("TCOM", textBody(3, "日本語のテキスト"))
               .frame("TXXX", userTextBody(3, "MOOD", "calm"))
               .frame("TPE2", textBody(3, "..dotted name. . "))
               .build() +
           mpegAudio(20);
}

TEST(Template, SpecsFiltersAndDefaults) {
    ScratchFolder scratch;
    const std::string file = scratch.write("a.mp3", shapedFile());
    // `line` is the output without its newline. In "{title:*^11.5}" precision cuts the title to
    // the 5 characters of "Überr", and width 11 then leaves 6 to fill, 3 stars on each side. In
    // "{{{track}}}" the outer pairs are literal braces around one field, giving "{3}". 128000 with
    // type x is 1f400.
    const struct {
        const char *format;
        const char *line;
    } cases[] = {
        // {fmt}'s spec: fill, align, width, precision; a '0' or a type makes a number of the text.
        {"{track:0>2}", "03"},
        {"{track:02}", "03"},
        {"{track:>4}|", "   3|"},
        {"{track:x}|{track:+}", "3|+3"},
        // Precision cuts whole code points, never inside a UTF-8 sequence.
        {"{title:.5}", "Überr"},
        {"{title:*^11.5}", "***Überr***"},
        {"{composer:.3}|", "日本語|"},
        // The numbers of audio take a number's spec.
        {"{audio.duration:.0f}", "1"},
        {"{audio.duration:.2f}s", "0.52s"},
        {"{audio.duration:.1}", "0.5"},
        {"{audio.bitrate:>8}|{audio.bitrate:x}", "  128000|1f400"},
        // Filters, in their order.
        {"{artist}", "AC/DC/Second"},
        {"{artist!first}", "AC/DC"},
        {"{artist!first!path}", "AC_DC"},
        {"{artist!path}", "AC_DC_Second"},
        {"{artist!first!lower}", "ac/dc"},
        {"{title!upper}", "ÜBERRASCHUNG ÜBER ALLES"},
        {"{title!lower:.4}", "über"},
        {"{album_artist!path}|", "dotted name|"},
        {"{values.artist!first}", "AC/DC"},
        // A default for a value that is absent, filtered and formatted as a value would be.
        {"{album?Unknown Album}", "Unknown Album"},
        {"{album!upper?Unknown}", "UNKNOWN"},
        {"{album!path?..Not/known. }", "Not_known"},
        {"{album?x:>3}", "  x"},
        {"{title?Untitled:.3}", "Übe"},
        // Absent with no default: empty, whatever the spec would pad it to.
        {"[{album:>5}]", "[]"},
        // A key named by its description, with a spec after it.
        {"{TXXX:MOOD:>6}|{tags.TXXX:MOOD!upper}", "  calm|CALM"},
        {"{{{track}}}", "{3}"},
        {"{front_cover} {pictures.count:02}", "false 00"},
    };
    for (const auto &c : cases) {
        const ToolRun run = runTool({"-f", c.format, file}, scratch.path());
        // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it; the format
        // is printed to tell which row it was.
        EXPECT_EQ(run.exitCode, 0) << c.format << ": " << run.err;
        // The whole output is compared, so an extra line or a missing final newline fails the row
        // as well as a wrong value.
        EXPECT_EQ(run.out, std::string(c.line) + "\n") << c.format;
    }
}

// Whether the text file gets a line depends on the fields the template names. With "{title}" alone
// it gets none; with {status} or {error} it gets one, in which the missing title is empty or takes
// its default.
TEST(Template, AFileThatFailedHasALineOnlyWhenTheTemplateShowsWhy) {
    ScratchFolder scratch;
    const std::string file = scratch.write("a.mp3", shapedFile());
    const std::string text = scratch.write("b.txt", bytesOf("not audio"));
    // Here `out` holds its newlines, since the number of lines differs from row to row: one for
    // "{title}", two for "{status}: {title:.4}".
    const struct {
        const char *format;
        std::string out;
    } cases[] = {
        {"{title}", "Überraschung über alles\n"},
        {"{file!path} - {title}", "Überraschung über alles\n"},
        {"{status}: {title:.4}", "ok: Über\nnot_mp3: \n"},
        {"{title?-} {error?-}", "Überraschung über alles -\n- not an MP3 file\n"},
    };
    for (const auto &c : cases) {
        // The good file is named first, and the expected texts rely on that: its line comes before
        // the failed file's.
        const ToolRun run = runTool({"-f", c.format, file, text}, scratch.path());
        EXPECT_EQ(run.exitCode, 1) << c.format;
        // The error goes to stderr either way.
        EXPECT_EQ(run.err, "mp3summary: " + text + ": not an MP3 file\n") << c.format;
        // This row's line begins with the scratch folder's path, which the table cannot spell out,
        // so only the count is checked. One line shows that naming the file, which is known even
        // for a failed one, does not count as showing why it failed.
        if (std::string(c.format).rfind("{file!path}", 0) == 0) {
            EXPECT_EQ(linesOf(run.out).size(), 1u) << run.out;
        } else {
            EXPECT_EQ(run.out, c.out) << c.format;
        }
    }
}

TEST(Template, BracesAndSpecsThatAreNotWhole) {
    ScratchFolder scratch;
    const std::string file = scratch.write("a.mp3", shapedFile());
    // `said` is a fragment looked for anywhere in stderr, not the whole message. In "{title}}" the
    // first brace closes the field and the second is left over; in "{title:>5!path}" the filter
    // comes after the colon and so is taken as part of the spec, which is why filters must come
    // first.
    const struct {
        const char *format;
        const char *said;
    } cases[] = {
        {"a}b", "closes no field"},
        {"{title}}", "closes no field"},
        {"{ti{tle}}", "inside the field"},
        {"{title", "is not closed"},
        {"{}", "names nothing"},
        {"{!path}", "names nothing"},
        {"{title!uper}", "unknown filter 'uper'; the filters are path, upper, lower and first"},
        {"{title:zz}", "not a format spec"},
        {"{title:{}}", "inside the field"},
        {"{title:>5!path}", "not a format spec"},
    };
    for (const auto &c : cases) {
        const ToolRun run = runTool({"-f", c.format, file}, scratch.path());
        // The file itself is good, so status 2 can only come from the template. The empty stdout
        // checked next shows that no line was written for the file before the template was
        // refused.
        EXPECT_EQ(run.exitCode, 2) << c.format;
        EXPECT_EQ(run.out, "") << c.format;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << c.format << ": " << run.err;
    }
}

// The sample files, and one that is not an MP3.
class WhereOverSamples : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture object for each test, so `paths_` starts empty here and the
    // names are never added twice.
    void SetUp() override {
        for (const char *name : {"id3v1.mp3", "id3v23-cp1251.mp3", "id3v23-latin1.mp3", "id3v23-picture-utf16.mp3",
                                 "id3v24-utf16.mp3", "no-tag.mp3"}) {
            paths_.push_back(std::string(MP3SUMMARY_SAMPLES) + "/" + name);
        }
        // The name ends in .mp3 but the content is plain text, so this is the one file that fails
        // as not being an MP3. It makes the runs over all of `paths_` end with status 1.
        paths_.push_back(scratch_.write("text.mp3", bytesOf("plain text, not audio")));
    }

    // The base names of the files shown (the failed ones too), and the run's exit status.
    std::pair<std::set<std::string>, int> shown(const std::vector<std::string> &conditions) {
        // `file` must stay the last column: the base name is cut from the last '/' to the end of
        // the line, and a column after it would end up in the name.
        std::vector<std::string> arguments = {"--tsv", "--fields", "fileBytes,file"};
        // Each condition gets its own --where, and a file must meet them all: "track>2" with
        // "track<10" is a range.
        for (const std::string &condition : conditions) {
            arguments.push_back("--where");
            arguments.push_back(condition);
        }
        arguments.insert(arguments.end(), paths_.begin(), paths_.end());
        const ToolRun run = runTool(arguments, scratch_.path());
        std::set<std::string> names;
        std::vector<std::string> lines = linesOf(run.out);
        // The first line is the TSV header, not a file. The check for an empty list matters
        // because erasing begin() of an empty vector is undefined; it happens when the tool wrote
        // nothing, as after a usage error.
        if (!lines.empty()) lines.erase(lines.begin());
        // With no '/' in the line, npos + 1 wraps to 0 and the whole line is kept. A set drops
        // order and repeats, so the tests compare only which files are shown.
        for (const std::string &line : lines) names.insert(line.substr(line.find_last_of('/') + 1));
        return {names, run.exitCode};
    }

    // A member rather than a local of SetUp, because the folder is removed with its object and
    // text.mp3 must still be there when the test runs the tool.
    ScratchFolder scratch_;
    // The order matters to the malformed conditions test, which takes the first entry as its one
    // good file.
    std::vector<std::string> paths_;
};

TEST_F(WhereOverSamples, ShowsTheFilesThatMeetEveryCondition) {
    using Names = std::set<std::string>;
    // The files whose status is ok. no-tag.mp3 is not among them, although its `ok` member is
    // true: its status is no_tag.
    const Names tagged = {"id3v1.mp3", "id3v23-cp1251.mp3", "id3v23-latin1.mp3", "id3v23-picture-utf16.mp3",
                          "id3v24-utf16.mp3"};
    Names mp3s = tagged;
    mp3s.insert("no-tag.mp3");
    // Absent values decide many rows. The text file has no bitrate, so it is in neither "<128000"
    // nor "<=128000". But "artist!~e" does show files without an artist, as nothing there matches,
    // and "album=" shows those without an album, as absent equals empty.
    const struct {
        std::vector<std::string> conditions;
        Names names;
    } cases[] = {
        {{"audio.bitrate<128000"}, {}},
        {{"audio.bitrate<=128000"}, mp3s},
        {{"audio.bitrate >= 1.28e5"}, mp3s},
        {{"status!=ok"}, {"no-tag.mp3", "text.mp3"}},
        {{"status=no_tag"}, {"no-tag.mp3"}},
        {{"status=ok"}, tagged},
        {{"artist~^the "}, {"id3v1.mp3"}},
        {{"artist~QUIET|beispiel"}, {"id3v1.mp3", "id3v23-picture-utf16.mp3"}},
        {{"artist!~e"}, {"id3v23-cp1251.mp3", "no-tag.mp3", "text.mp3"}},
        {{"track"}, {"id3v1.mp3", "id3v24-utf16.mp3"}},
        {{"!track", "status=ok"}, {"id3v23-cp1251.mp3", "id3v23-latin1.mp3", "id3v23-picture-utf16.mp3"}},
        // Numbers compare as numbers when both sides are: "03" is 3, and 10 is more than 9.
        {{"track=03"}, {"id3v1.mp3", "id3v24-utf16.mp3"}},
        {{"track>2", "track<10"}, {"id3v1.mp3", "id3v24-utf16.mp3"}},
        {{"codePage>1000"}, {"id3v24-utf16.mp3"}},
        // Texts compare byte by byte; an absent value is neither less nor more.
        {{"title<N"}, {"id3v23-latin1.mp3", "id3v23-picture-utf16.mp3"}},
        {{"TXXX:MOOD~warm"}, {"id3v24-utf16.mp3"}},
        {{"encoding=WINDOWS-1251"}, {"id3v23-cp1251.mp3"}},
        {{"title=Silent Night"}, {"id3v1.mp3"}},
        {{"album="}, {"no-tag.mp3", "text.mp3"}},
        {{"error"}, {"text.mp3"}},
        // A member that is true or false is there when true.
        {{"!front_cover"}, {"id3v1.mp3", "id3v23-cp1251.mp3", "id3v23-latin1.mp3", "id3v24-utf16.mp3", "no-tag.mp3",
                            "text.mp3"}},
        {{"front_cover"}, {"id3v23-picture-utf16.mp3"}},
        {{"front_cover=true"}, {"id3v23-picture-utf16.mp3"}},
        {{"pictures.count>=1"}, {"id3v23-picture-utf16.mp3"}},
        {{"ok", "!audio.vbr"}, mp3s},
    };
    for (const auto &c : cases) {
        const auto [names, exitCode] = shown(c.conditions);
        EXPECT_EQ(names, c.names) << c.conditions[0];
        // A filter hides rows, not errors: the text file still fails the run.
        EXPECT_EQ(exitCode, 1) << c.conditions[0];
    }
}

TEST_F(WhereOverSamples, FiltersEveryForm) {
    // The empty list is the tool's default form. The file's name must appear in every one of
    // these, even with only `title` asked for, since the checks below look for names.
    for (const std::vector<std::string> &form : std::vector<std::vector<std::string>>{
             {"--json"}, {"--csv"}, {"--tsv", "--fields", "file,title"}, {}, {"--fields", "title"}, {"--raw"}}) {
        std::vector<std::string> arguments = form;
        arguments.insert(arguments.end(), {"--where", "artist~^the "});
        arguments.insert(arguments.end(), paths_.begin(), paths_.end());
        const ToolRun run = runTool(arguments, scratch_.path());
        // The text file is hidden by the condition but still read, so its error sets the status in
        // each form.
        EXPECT_EQ(run.exitCode, 1);
        const std::string &out = run.out;
        EXPECT_NE(out.find("id3v1.mp3"), std::string::npos) << out;
        // Fragments of hidden files' names, searched for in the whole output because the forms lay
        // out their rows differently.
        for (const char *hidden : {"cp1251", "latin1", "no-tag", "text.mp3"}) {
            EXPECT_EQ(out.find(hidden), std::string::npos) << hidden << " in " << out;
        }
    }
}

TEST_F(WhereOverSamples, MalformedConditionsAreUsageErrors) {
    // For "title~(" only the echoed condition is expected, not the reason why the unclosed group
    // is no valid pattern. In "title!x" the '!' after a name has to begin '!=' or '!~'.
    const struct {
        const char *condition;
        const char *said;
    } cases[] = {
        {"", "not NAME, !NAME or NAME OP VALUE"},
        {"=x", "not NAME, !NAME or NAME OP VALUE"},
        {"!", "not NAME, !NAME or NAME OP VALUE"},
        {"title!x", "neither '!=' nor '!~'"},
        {"two words", "not NAME, !NAME or NAME OP VALUE"},
        {"title~(", "--where 'title~('"},
        {"artst=x", "unknown field 'artst' in --where; the closest known: artist"},
    };
    for (const auto &c : cases) {
        const ToolRun run = runTool({"--where", c.condition, paths_[0]}, scratch_.path());
        EXPECT_EQ(run.exitCode, 2) << c.condition;
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.said), std::string::npos) << c.condition << ": " << run.err;
    }
}

TEST(FieldNames, UnknownNamesAreUsageErrorsWithTheClosestKnownOnes) {
    ScratchFolder scratch;
    const std::string file = scratch.write("a.mp3", shapedFile());
    // Where `said` ends in a newline the suggestion must end there, so "artist\n" allows no second
    // name; the others leave room for more. "Title" is refused though `title` is known: names are
    // case-sensitive. Nothing is close to "xyzzy", so the message describes the fields instead.
    const struct {
        std::vector<std::string> arguments;
        const char *said;
    } cases[] = {
        {{"--fields", "artst"}, "unknown field 'artst' in --fields; the closest known: artist\n"},
        {{"--fields", "title,Title,artist"}, "unknown field 'Title' in --fields; the closest known: title"},
        {{"--csv", "--fields", "file,audio.duraton"}, "unknown field 'audio.duraton' in --fields; the closest known: audio.duration\n"},
        {{"--json", "--fields", "tags.albm"}, "unknown field 'tags.albm' in --fields; the closest known: tags.album"},
        {{"-f", "{artst}"}, "unknown field 'artst' in --format; the closest known: artist\n"},
        {{"-f", "{trak:02}"}, "unknown field 'trak' in --format; the closest known: track"},
        {{"--where", "titel~x"}, "unknown field 'titel' in --where; the closest known: title"},
        {{"--where", "!pictres"}, "unknown field 'pictres' in --where; the closest known: pictures"},
        {{"--where", "!front_covr"}, "unknown field 'front_covr' in --where; the closest known: front_cover"},
        {{"-f", "{picture.count}"}, "unknown field 'picture.count' in --format; the closest known: pictures.count"},
        {{"--fields", "xyzzy"}, "unknown field 'xyzzy' in --fields; the fields are the JSON's members, the tag keys"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> arguments = c.arguments;
        arguments.push_back(file);
        const ToolRun run = runTool(arguments, scratch.path());
        EXPECT_EQ(run.exitCode, 2) << c.arguments.back();
        EXPECT_EQ(run.out, "");
        // rfind with position 0 matches only at the very start, so nothing may be printed before
        // this message.
        EXPECT_EQ(run.err.rfind(std::string("mp3summary: ") + c.said, 0), 0u) << run.err;
    }
    // Known names stay quiet, and empty where the file has nothing under them.
    const ToolRun known = runTool({"--tsv", "--fields",
                                   "file,fileBytes,ok,status,error,codePage,encoding,tagTypes,warnings,lyrics,"
                                   "TXXX:ANYTHING,WXXX:,comment:DESC,lyrics:eng,TDRL,values.artist,tags.title,"
                                   "audio.encoder_padding,musicbrainz_trackid",
                                   file},
                                  scratch.path());
    // Status 0 and a silent stderr show that keys such as TXXX:ANYTHING, or WXXX: with an empty
    // description, are accepted by their form, without the file having them.
    EXPECT_EQ(known.exitCode, 0) << known.err;
    EXPECT_EQ(known.err, "");
}

}  // namespace
