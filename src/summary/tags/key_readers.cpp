// key_readers.cpp -- for each way a row of kCommonKeys reads its frames, which frames it takes
// and how it gives its key's values.
#include "key_readers.hpp"

#include "position_numbers.hpp"
#include "genre_resolution.hpp"
#include "table_order.hpp"
#include "tag_dates.hpp"

namespace mp3s_impl {

namespace {

// Holds the rules by which a frame belongs to a row of kCommonKeys and the functions that turn a
// row's frames into values, paired in one table indexed by KeyReading. A caller first asks `takes`
// while it sorts frames into rows, and calls `read` once the rows are placed. The readers find
// their frames as indexes in `rows`, look them up in the tag and add what they make to `values`.
// Readers that use firstFrameOf need a row that has at least one frame.
bool hasValues(const TagFrame &frame, bool) { return frame.valueCount > 0; }
bool isChosenComment(const TagFrame &frame, bool chosen) { return chosen && frame.valueCount > 0; }
bool isUndescribedLyrics(const TagFrame &frame, bool) {
    return !hasText(frame.descriptor) && frame.valueCount > 0;
}
bool isWellFormedRating(const TagFrame &frame, bool) { return frame.descriptor != nullptr; }
bool hasCounter(const TagFrame &frame, bool) { return frame.hasCounter; }
bool always(const TagFrame &, bool) { return true; }

// Counts the values of all the row's frames first, so that one reservation serves the second pass,
// which adds them in tag order.
void readValues(const KeyRead &read) {
    size_t total = 0;
    for (const uint32_t *frame = read.rows.begin(read.row); frame != read.rows.end(read.row); ++frame) {
        total += read.tag.frames[*frame].valueCount;
    }
    read.values.reserve(total);
    for (const uint32_t *frame = read.rows.begin(read.row); frame != read.rows.end(read.row); ++frame) {
        read.values.addValuesOf(read.tag.frames[*frame]);
    }
}

// These values come as role and name in turn, so they go through addPeopleOf instead of being
// added singly.
void readPeople(const KeyRead &read) {
    for (const uint32_t *frame = read.rows.begin(read.row); frame != read.rows.end(read.row); ++frame) {
        read.values.addPeopleOf(read.tag.frames[*frame]);
    }
}

// One stored value can name several genres or none: "(17)(6)" adds two names, "255" adds nothing.
// The names of all frames collect in one list before they become values.
void readGenre(const KeyRead &read) {
    std::vector<std::string> names;
    for (const uint32_t *at = read.rows.begin(read.row); at != read.rows.end(read.row); ++at) {
        const TagFrame &frame = read.tag.frames[*at];
        for (uint32_t value = 0; value < frame.valueCount; ++value) {
            resolveGenre(read.tag.values[frame.firstValue + value], names);
        }
    }
    for (const std::string &name : names) read.values.add(name);
}

// TYER with the TDAT and TIME of the key's other rows.
void readYear(const KeyRead &read) {
    const char *dayMonth = "";
    const char *time = "";
    for (size_t part = read.firstRow; part < read.endRow; ++part) {
        // A row without frames must be skipped before firstFrameOf, whose begin() would then point
        // at another row's frame or past the last one.
        if (read.rows.count(part) == 0) continue;
        const char *text = read.values.firstValueOf(read.firstFrameOf(part));
        if (text == nullptr) continue;
        if (kCommonKeys[part].reading == KeyReading::kDayMonth) dayMonth = text;
        if (kCommonKeys[part].reading == KeyReading::kTime) time = text;
    }
    read.values.add(isoDate(read.values.firstValueOf(read.firstFrameOf(read.row)), dayMonth, time));
}

void readNumber(const KeyRead &read) {
    const char *stored = read.values.firstValueOf(read.firstFrameOf(read.row));
    const Position position = positionOf(stored);
    // Text that is no number is still kept as the value: "A3" gives a warning and the value "A3",
    // while "03/12" gives "3" and no warning.
    if (!position.numeric) {
        read.warnings.push_back(std::string("the ") + kCommonKeys[read.row].key + " \"" + stored +
                                "\" is not a number");
    }
    read.values.add(position.number);
}

// Takes the part after the slash: "3/12" adds "12". For "3/x" positionOf clears the total, so it
// adds an empty text; the warning is left to readNumber.
void readTotal(const KeyRead &read) {
    read.values.add(positionOf(read.values.firstValueOf(read.firstFrameOf(read.row))).total);
}

// Only the first frame counts; to_string widens the 8-bit rating to an int, so 200 becomes "200"
// and not a character.
void readRating(const KeyRead &read) {
    read.values.add(std::to_string(read.firstFrameOf(read.row).rating));
}

void readPlayCount(const KeyRead &read) {
    read.values.add(std::to_string(read.firstFrameOf(read.row).counter));
}

// The frame's presence is the whole message, which is why its row takes frames with `always`, even
// those without values.
void readFlag(const KeyRead &read) { read.values.add("1"); }

// In the order of KeyReading.
constexpr KeyReader kKeyReaders[] = {
    {KeyReading::kValues, hasValues, readValues},
    {KeyReading::kGenre, hasValues, readGenre},
    {KeyReading::kYear, hasValues, readYear},
    {KeyReading::kDayMonth, hasValues, nullptr},
    {KeyReading::kTime, hasValues, nullptr},
    {KeyReading::kNumber, hasValues, readNumber},
    {KeyReading::kTotal, hasValues, readTotal},
    {KeyReading::kComment, isChosenComment, readValues},
    {KeyReading::kLyrics, isUndescribedLyrics, readValues},
    {KeyReading::kRating, isWellFormedRating, readRating},
    {KeyReading::kPlayCount, hasCounter, readPlayCount},
    {KeyReading::kUniqueId, hasValues, readValues},
    {KeyReading::kPeople, hasValues, readPeople},
    {KeyReading::kFlag, always, readFlag},
};

// readerOf indexes the table without a bounds check, so a reading added after kFlag must be named
// here as the last one.
static_assert(inKeyOrder(kKeyReaders, &KeyReader::reading, KeyReading::kFlag),
              "one reader for each KeyReading, in its order");

}  // namespace

const KeyReader &readerOf(KeyReading reading) { return kKeyReaders[static_cast<size_t>(reading)]; }

}  // namespace mp3s_impl
