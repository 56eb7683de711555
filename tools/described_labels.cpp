// described_labels.cpp -- data only, with its lookup: the prefixes of described keys and their labels.
#include "described_labels.hpp"

namespace mp3summary {

namespace {

struct PrefixLabel {
    const char *prefix;
    const char *label;
};

const PrefixLabel kPrefixLabels[] = {
    {"comment:", "Comment"},
    {"lyrics:", "Lyrics"},
    {"TXXX:", "Text"},
    {"WXXX:", "Link"},
};

}  // namespace

std::string describedLabel(const std::string &key) {
    for (const PrefixLabel &row : kPrefixLabels) {
        const std::string prefix(row.prefix);
        if (key.compare(0, prefix.size(), prefix) == 0) {
            return std::string(row.label) + " (" + key.substr(prefix.size()) + ")";
        }
    }
    return std::string();
}

}  // namespace mp3summary
