// extension_record_fuzzer.cpp -- the Python extension's records of a result, over bytes in
// memory: a dict's record, read back, is the library's JSON, and a record of columns holds
// what the JSON holds. The extension's C is built here without Python; the records are what
// its GIL-holding thread would turn into objects.
//
// The first eight bytes choose the call (the host-protocol seeds' width, so that their files
// start where this target's do): byte 0's low bit asks for the reader's own summary, the next
// for the pictures' bytes; byte 1 says how many of the input's last bytes are the file name.
// The rest is the file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

extern "C" {
#include "result_columns.h"
#include "result_record.h"
}

namespace {

using Json = nlohmann::ordered_json;

// Only bytes 0 and 1 of these eight are used here. An input shorter than eight bytes is skipped,
// and one of exactly eight leaves an empty file with an empty name.
constexpr size_t kPlanBytes = 8;

// Filled by position from NATIVE_FUNCTIONS, so the list's order must be the order of the struct's
// members.
const Functions kFunctions = {
#define FUZZ_FUNCTION(Name, Type) &mp3s##Name,
    NATIVE_FUNCTIONS(FUZZ_FUNCTION)
#undef FUZZ_FUNCTION
};

// The record's key names, from the same lists as the extension's.
const char *const kKeyNames[KEY_COUNT] = {
#define FUZZ_MEMBER_NAME(Id, name, kind, presence) name,
    MP3S_RESULT_MEMBERS(FUZZ_MEMBER_NAME)
#undef FUZZ_MEMBER_NAME
#define FUZZ_AUDIO_NAME(Id, name, kind) name,
    MP3S_AUDIO_MEMBERS(FUZZ_AUDIO_NAME)
#undef FUZZ_AUDIO_NAME
#define FUZZ_INNER_NAME(Id, name) name,
    RECORD_INNER_KEYS(FUZZ_INNER_NAME)
#undef FUZZ_INNER_NAME
};

// Aborting is how a mismatch reaches the fuzzer as a crash. Being noreturn lets callers such as
// valueOf end a branch here without a value. The detail is printed as a C string, so it stops at
// its first zero byte.
[[noreturn]] void fail(const char *what, const std::string &detail = {}) {
    std::fprintf(stderr, "extension record fuzzer: %s: %s\n", what, detail.c_str());
    std::abort();
}

// Reads a record back; every read is bounded by the record's size.
class RecordReader {
public:
    // Keeps pointers into the record instead of a copy, so recordFree must wait until reading is
    // over. The file value is handed out wherever the record holds OP_FILE.
    RecordReader(const Record &record, Json file) : at_(record.bytes), end_(record.bytes + record.size), file_(std::move(file)) {}

    unsigned char op() {
        need(1);
        return *at_++;
    }
    template <typename T>
    T take() {
        T value;
        need(sizeof value);
        // Values follow one-byte ops with no padding, so they may be unaligned and are copied out
        // bytewise, in the host's own byte order and widths.
        std::memcpy(&value, at_, sizeof value);
        at_ += sizeof value;
        return value;
    }
    bool atEnd() const { return at_ == end_; }

    Json value() { return valueOf(op()); }

    // Lists and dicts come back here through value() for their members, so nesting in the record
    // becomes recursion.
    Json valueOf(unsigned char code) {
        switch (code) {
            case OP_DICT: return dict();
            case OP_LIST: {
                const auto count = take<uint32_t>();
                Json list = Json::array();
                // A count larger than the record can hold ends in need(), since each element takes
                // at least its op byte.
                for (uint32_t index = 0; index < count; ++index) list.push_back(value());
                return list;
            }
            case OP_TEXT: return text();
            case OP_NONE: return nullptr;
            case OP_TRUE: return true;
            case OP_FALSE: return false;
            case OP_NUMBER: return take<uint64_t>();
            case OP_SIGNED: return take<int64_t>();
            case OP_FLOAT: return take<double>();
            case OP_BYTES_AT: {
                const auto data = take<const void *>();
                const auto size = take<size_t>();
                // The record holds an address and a size, not the bytes. Keeping both as a pair
                // lets checkDict demand the very same block that mp3sPictureData returns.
                return Json::array({reinterpret_cast<uintptr_t>(data), size});
            }
            case OP_FILE: return file_;
            default: fail("an op that is no value", std::to_string(code));
        }
    }

    std::string text() {
        const auto size = take<uint32_t>();
        // Checked before the string is built, so a wrong length can neither read past the record
        // nor ask for a huge allocation.
        need(size);
        std::string bytes(reinterpret_cast<const char *>(at_), size);
        at_ += size;
        // Tested here because dump(), which the failure messages use, throws on invalid UTF-8.
        if (!wellFormed(bytes)) fail("a text that is not UTF-8", bytes);
        return bytes;
    }

private:
    Json dict() {
        const auto count = take<uint32_t>();
        Json object = Json::object();
        uint32_t entries = 0;
        // The end op closes the dict, not the count, which is compared afterwards. A repeated key
        // overwrites the earlier value but still counts as an entry.
        for (unsigned char code = op(); code != OP_DICT_END; code = op()) {
            std::string key;
            if (code == OP_KEY_NAME) {
                const auto index = take<uint8_t>();
                if (index >= KEY_COUNT) fail("a key past the names");
                key = kKeyNames[index];
            } else if (code == OP_TEXT) {
                key = text();
            } else {
                fail("a dict's key that is neither a name nor a text");
            }
            object[key] = value();
            ++entries;
        }
        if (entries != count) fail("a dict's count is not its entries'");
        return object;
    }

    static bool wellFormed(const std::string &text) {
        size_t at = 0;
        while (at < text.size()) {
            // ASCII bytes step by one; others ask the library's helper, which also gets the number
            // of bytes left. For "a" followed by a two-byte character, at goes 0, 1, 3. A length
            // of 0 must return, or the loop would never advance.
            const size_t length = static_cast<unsigned char>(text[at]) < 0x80
                                      ? 1
                                      : mp3sUtf8SequenceLength(text.data() + at, text.size() - at);
            if (length == 0) return false;
            at += length;
        }
        return true;
    }

    void need(size_t bytes) const {
        // Compares with what is left instead of advancing the pointer first, so a huge size cannot
        // overflow it. With 3 bytes left, take<uint32_t>() fails.
        if (static_cast<size_t>(end_ - at_) < bytes) fail("a record cut short");
    }

    const unsigned char *at_;
    const unsigned char *end_;
    Json file_;
};

// The dict's record is the JSON object, "file" and the pictures' bytes aside.
void checkDict(const Mp3sResult *result, const Json &json, const std::string &name, int raw, int data) {
    Record record = {};
    recordResult(&record, &kFunctions, result, name.data(), name.size(), raw, data);
    if (record.failed) fail("memory ran out without a failing allocator");
    RecordReader reader(record, json["file"]);
    Json dict = reader.value();
    if (!reader.atEnd()) fail("bytes after the dict");
    if (data) {
        for (size_t index = 0; index < dict["pictures"].size(); ++index) {
            Json &picture = dict["pictures"][index];
            size_t size = 0;
            const void *bytes = mp3sPictureData(result, index, &size);
            const Json expected = bytes == nullptr ? Json(nullptr)
                                                   : Json::array({reinterpret_cast<uintptr_t>(bytes), size});
            if (picture["data"] != expected) fail("a picture's bytes are not the result's");
            // The JSON has no such member, so it is dropped once checked; otherwise the comparison
            // below would always differ.
            picture.erase("data");
        }
    }
    // An ordered_json compares its members in sequence, so the dict must also have the JSON's key
    // order.
    if (dict != json) fail("the dict is not the JSON", dict.dump() + "\n" + json.dump());
    recordFree(&record);
}

// Each column holds the JSON's value, and a column of no value is one the JSON has none for.
void checkColumns(const Mp3sResult *result, const Json &json, const std::string &name) {
    // The first eleven names pair by position with expected[] below, so change both together. Tag
    // names follow from index 11.
    std::vector<std::string> names = {"path", "file_bytes", "status", "error", "duration", "bitrate",
                                      "sample_rate", "channels", "pictures", "front_cover", "no such key"};
    for (const auto &tag : json["tags"].items()) names.push_back(tag.key());
    std::vector<const char *> texts;
    std::vector<size_t> sizes;
    for (const std::string &column : names) {
        // These pointers lead into the strings of names, which must not grow from here on:
        // reallocation would move the strings.
        texts.push_back(column.data());
        sizes.push_back(column.size());
    }
    Columns columns = {};
    if (columnsMake(&columns, texts.data(), sizes.data(), names.size()) != 0) fail("no memory for the columns");
    Record record = {};
    recordColumns(&record, &kFunctions, result, name.data(), name.size(), &columns);
    if (record.failed) fail("memory ran out without a failing allocator");
    RecordReader reader(record, nullptr);
    // Entries start as null, so a column the record leaves out compares equal only to a missing
    // JSON value.
    std::vector<Json> got(names.size());
    for (unsigned char code = reader.op(); code != OP_DICT_END; code = reader.op()) {
        if (code != OP_COLUMN) fail("a record of columns with another op");
        const auto column = reader.take<uint32_t>();
        if (column >= names.size()) fail("a column past the names");
        got[column] = reader.value();
    }
    if (!reader.atEnd()) fail("bytes after the columns");
    const Json &audio = json["audio"];
    bool front = false;
    for (const Json &picture : json["pictures"]) front = front || picture["type_code"] == 3;
    // Members read with value() may be absent and then count as null; those read with [] must
    // exist, because a const Json cannot insert them.
    const Json expected[] = {
        json["file"], json.value("fileBytes", Json()), json["status"], json.value("error", Json()),
        audio.is_null() ? Json() : audio["duration"], audio.is_null() ? Json() : audio["bitrate"],
        audio.is_null() ? Json() : audio["sample_rate"], audio.is_null() ? Json() : audio["channels"],
        json["pictures"].size(), front, Json()};
    for (size_t index = 0; index < names.size(); ++index) {
        const Json &wanted = index < std::size(expected) ? expected[index] : json["tags"][names[index]];
        if (got[index] != wanted) fail("a column is not the JSON's", names[index] + ": " + got[index].dump());
    }
    recordFree(&record);
    columnsFree(&columns);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < kPlanBytes) return 0;
    const int raw = data[0] & 1;
    const int pictures = (data[0] >> 1) & 1;
    // The minimum keeps fileSize from wrapping below zero. With size 30 and data[1] 20, the name
    // is the last 4 bytes and the file the 18 before it; with size 10 and data[1] 5, the name gets
    // 2 bytes and the file none.
    const size_t nameBytes = std::min<size_t>(data[1] % 16, size - kPlanBytes);
    const uint8_t *file = data + kPlanBytes;
    const size_t fileSize = size - kPlanBytes - nameBytes;
    const std::string name(reinterpret_cast<const char *>(file + fileSize), nameBytes);

    Mp3sOptions options;
    mp3sOptionsInit(&options);
    options.flags = (raw ? MP3S_WANT_RAW : 0u) | (pictures ? MP3S_WANT_PICTURE_DATA : 0u);
    Mp3sResult *result = mp3sReadMemory(file, fileSize, &options);
    if (result == nullptr) return 0;
    const char *text = mp3sJson(result, name.data(), name.size());
    if (text == nullptr) fail("no JSON without a failing allocator");
    // Malformed JSON throws here uncaught, which ends the run as a failure too.
    const Json json = Json::parse(text);
    checkDict(result, json, name, raw, pictures);
    checkColumns(result, json, name);
    // Freed only after both checks, which still query the result and compare addresses of its
    // picture bytes.
    mp3sFree(result);
    return 0;
}
