// stored_json.cpp -- scanning a JSON text value by value.
#include "stored_json.hpp"

#include <cstdint>

namespace mp3summary {

namespace {

// Gives text.size() when only space is left, so callers must check the bound before reading the
// byte there.
size_t skipSpace(std::string_view text, size_t at) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\n' || text[at] == '\t' || text[at] == '\r')) ++at;
    return at;
}

// Where the value that starts at `at` ends.
size_t valueEnd(std::string_view text, size_t at) {
    if (at >= text.size()) return text.size();
    if (text[at] == '"') {
        for (size_t index = at + 1; index < text.size(); ++index) {
            // Steps over the escaped byte, so the quote in \" does not end the string.
            if (text[index] == '\\') {
                ++index;
            } else if (text[index] == '"') {
                return index + 1;
            }
        }
        return text.size();
    }
    if (text[at] == '{' || text[at] == '[') {
        // One depth serves both kinds of bracket; whether they pair up correctly is not checked.
        // An unclosed value runs to the end of the text.
        int depth = 0;
        for (size_t index = at; index < text.size(); ++index) {
            const char byte = text[index];
            if (byte == '"') {
                // A string is jumped over whole, so brackets inside it do not count; the minus one
                // makes up for the loop's own step. In {"a":"}"} the string at 5 ends at 8, index
                // becomes 7, and the brace at 8 closes the object, giving 9.
                index = valueEnd(text, index) - 1;
            } else if (byte == '{' || byte == '[') {
                ++depth;
            } else if ((byte == '}' || byte == ']') && --depth == 0) {
                return index + 1;
            }
        }
        return text.size();
    }
    // A number, true, false or null has no closing mark and runs up to a comma, a closing bracket
    // or a space.
    size_t index = at;
    while (index < text.size() && text[index] != ',' && text[index] != '}' && text[index] != ']' &&
           text[index] != ' ') {
        ++index;
    }
    return index;
}

// Calls `each(key, value)` for the members of an object, or `each({}, element)` for an array's.
template <typename Each>
void scan(std::string_view text, char open, Each each) {
    size_t at = skipSpace(text, 0);
    // Any other kind of value, null included, gives no calls at all, which is how callers come to
    // see it as empty.
    if (at >= text.size() || text[at] != open) return;
    at = skipSpace(text, at + 1);
    while (at < text.size() && text[at] != '}' && text[at] != ']') {
        std::string_view key;
        if (open == '{') {
            const size_t keyEnd = valueEnd(text, at);
            key = text.substr(at, keyEnd - at);
            at = skipSpace(text, keyEnd);
            if (at < text.size() && text[at] == ':') at = skipSpace(text, at + 1);
        }
        const size_t end = valueEnd(text, at);
        // Both are slices of `text`, still quoted and escaped, and valid only as long as it is.
        each(key, text.substr(at, end - at));
        at = skipSpace(text, end);
        if (at < text.size() && text[at] == ',') at = skipSpace(text, at + 1);
    }
}

// Each digit shifts in four bits, so "00e9" gives 0xE9. A byte that is no hex digit counts as 0.
unsigned hexValue(std::string_view digits) {
    unsigned value = 0;
    for (const char digit : digits) {
        value <<= 4;
        if (digit >= '0' && digit <= '9') value |= unsigned(digit - '0');
        else if (digit >= 'a' && digit <= 'f') value |= unsigned(digit - 'a' + 10);
        else if (digit >= 'A' && digit <= 'F') value |= unsigned(digit - 'A' + 10);
    }
    return value;
}

// The lead byte tells the length and each further byte carries six bits: 0xE9 becomes C3 A9, and
// 0x20AC becomes E2 82 AC.
void appendUtf8(uint32_t point, std::string &out) {
    if (point < 0x80) {
        out += char(point);
    } else if (point < 0x800) {
        out += char(0xC0 | point >> 6);
        out += char(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += char(0xE0 | point >> 12);
        out += char(0x80 | (point >> 6 & 0x3F));
        out += char(0x80 | (point & 0x3F));
    } else {
        out += char(0xF0 | point >> 18);
        out += char(0x80 | (point >> 12 & 0x3F));
        out += char(0x80 | (point >> 6 & 0x3F));
        out += char(0x80 | (point & 0x3F));
    }
}

}  // namespace

// Members keep the object's order, and a repeated key is kept each time; memberNamed() then finds
// the first.
std::vector<JsonMember> membersOf(std::string_view object) {
    std::vector<JsonMember> members;
    scan(object, '{', [&](std::string_view key, std::string_view value) { members.push_back({key, value}); });
    return members;
}

std::vector<std::string_view> elementsOf(std::string_view array) {
    std::vector<std::string_view> elements;
    scan(array, '[', [&](std::string_view, std::string_view value) { elements.push_back(value); });
    return elements;
}

std::optional<std::string_view> memberOf(std::string_view object, std::string_view key) {
    std::optional<std::string_view> found;
    // The scan cannot stop early, so the test of `found` is what lets the first of equal keys win.
    scan(object, '{', [&](std::string_view name, std::string_view value) {
        if (!found && keyIs(name, key)) found = value;
    });
    return found;
}

std::string stringText(std::string_view quoted) {
    std::string text;
    if (quoted.size() < 2) return text;
    // The first and last bytes are dropped as the quotes without a look at them, so this is only
    // for string values.
    const std::string_view inner = quoted.substr(1, quoted.size() - 2);
    text.reserve(inner.size());
    for (size_t index = 0; index < inner.size(); ++index) {
        // A backslash with nothing after it is kept as an ordinary byte.
        if (inner[index] != '\\' || index + 1 >= inner.size()) {
            text += inner[index];
            continue;
        }
        const char escaped = inner[++index];
        switch (escaped) {
            case 'n': text += '\n'; break;
            case 't': text += '\t'; break;
            case 'r': text += '\r'; break;
            case 'b': text += '\b'; break;
            case 'f': text += '\f'; break;
            case 'u': {
                // index stands on the 'u', so index + 1 is at most the size and substr() accepts
                // it; a text cut short just gives fewer digits.
                uint32_t point = hexValue(inner.substr(index + 1, 4));
                // Now on the last digit; the loop steps past it.
                index += 4;
                // A pair of surrogates is one code point.
                if (point >= 0xD800 && point < 0xDC00 && index + 6 < inner.size() + 1 &&
                    inner.substr(index + 1, 2) == "\\u") {
                    const uint32_t low = hexValue(inner.substr(index + 3, 4));
                    if (low >= 0xDC00 && low < 0xE000) {
                        // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) +
                        // 0x200 = 0x1F600.
                        point = 0x10000 + ((point - 0xD800) << 10) + (low - 0xDC00);
                        // Skips the second escape, but only when it was a low half; otherwise it
                        // is read on its own next.
                        index += 6;
                    }
                }
                appendUtf8(point, text);
                break;
            }
            // A quote, backslash or slash stands for itself.
            default: text += escaped;
        }
    }
    return text;
}

bool keyIs(std::string_view quoted, std::string_view key) {
    if (quoted.size() < 2) return false;
    if (quoted.find('\\') == std::string_view::npos) return quoted.substr(1, quoted.size() - 2) == key;
    return stringText(quoted) == key;
}

// The pointer is into `members` and holds only while that vector is alive and unchanged.
const JsonMember *memberNamed(const std::vector<JsonMember> &members, std::string_view key) {
    for (const JsonMember &member : members) {
        if (keyIs(member.key, key)) return &member;
    }
    return nullptr;
}

}  // namespace mp3summary
