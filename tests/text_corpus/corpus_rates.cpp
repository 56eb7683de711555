// corpus_rates.cpp -- how many texts of a corpus (make_corpus.py) read back as written: each
// text alone, three of a page as one file's title, artist and album, and beside ASCII frames.
//
//     mp3summary_corpus_rates CORPUS.tsv [MIN_RATE [MIN_WESTERN_RATE]]
//
// Prints the rate of every code page and mode and the texts read wrong; exits 1 when a rate
// is below its minimum (MIN_WESTERN_RATE for Windows-1252, MIN_RATE for the other pages), and
// names the pages and modes below 97 %.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "mp3summary.h"
#include "tag_builder.hpp"

using namespace mp3test;

namespace {

// Measures how often tag text comes back as the UTF-8 that a corpus gives for it. Each corpus line
// becomes a Text, whose legacy bytes main puts into ID3v2 frames ahead of a piece of audio; tagsOf
// reads that file from memory through the library, and the count lambda compares the value with
// the expected one. Results gather in a Tally per page and mode, with a few mismatches kept for
// printing. Only after the whole corpus has run are the rates worked out, which decide the exit
// status.
struct Text {
    std::string page, language, legacy, utf8;
};

// Takes two digits at a time, so "e9" gives the one byte 0xE9 and an odd last digit is dropped.
// std::stoi throws on a pair it cannot begin to parse, so the field must hold hex digits.
std::string fromHex(const std::string &hex) {
    std::string bytes;
    for (size_t index = 0; index + 1 < hex.size(); index += 2) {
        bytes += static_cast<char>(std::stoi(hex.substr(index, 2), nullptr, 16));
    }
    return bytes;
}

std::vector<Text> readCorpus(const char *path) {
    std::ifstream in(path);
    std::vector<Text> texts;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        Text text;
        std::string hex;
        std::getline(fields, text.page, '\t');
        std::getline(fields, text.language, '\t');
        std::getline(fields, hex, '\t');
        // The last field runs to the end of the line, so a tab inside the text stays part of it.
        std::getline(fields, text.utf8);
        text.legacy = fromHex(hex);
        texts.push_back(text);
    }
    return texts;
}

// The tags read back, by key.
std::map<std::string, std::string> tagsOf(const Bytes &bytes) {
    std::map<std::string, std::string> tags;
    Mp3sResult *result = mp3sReadMemory(bytes.data(), bytes.size(), nullptr);
    if (result == nullptr) return tags;
    for (size_t index = 0; index < mp3sTagCount(result); ++index) {
        // The map holds std::string copies, which is why it may outlive the result freed below.
        // When a key occurs twice, the later value replaces the earlier.
        tags[mp3sTagKey(result, index)] = mp3sTagValue(result, index);
    }
    mp3sFree(result);
    return tags;
}

struct Tally {
    size_t right = 0, total = 0;
};

}  // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS.tsv [MIN_RATE [MIN_WESTERN_RATE]]\n", argv[0]);
        return 2;
    }
    // Minimums are fractions, not percentages: 0.97 stands for 97 %. The default of 0.0 can fail
    // no page, as a rate is never below it.
    const double minRate = argc > 2 ? std::atof(argv[2]) : 0.0;
    const double minWestern = argc > 3 ? std::atof(argv[3]) : minRate;
    const std::vector<Text> texts = readCorpus(argv[1]);
    std::map<std::string, std::map<std::string, Tally>> tallies;  // page, mode
    std::map<std::string, std::vector<std::string>> wrong;
    const auto count = [&](const Text &text, const char *mode, const std::string &got) {
        Tally &tally = tallies[text.page][mode];
        ++tally.total;
        if (got == text.utf8) {
            ++tally.right;
        } else if (wrong[text.page].size() < 12) {
            // The 12 places are shared by all modes of a page, so the list may leave out
            // mismatches that the tally has counted.
            wrong[text.page].push_back(std::string(mode) + " " + text.language + ": " + text.utf8 + " -> " + got);
        }
    };
    const Bytes audio = mpegAudio(1);
    for (size_t index = 0; index < texts.size(); ++index) {
        const Text &text = texts[index];
        // Indexing the returned map yields an empty string when there is no title, so an
        // unreadable file counts as a wrong text instead of dropping out of the total.
        count(text, "alone", tagsOf(Id3v2Builder(3).frame("TIT2", latin1Body(text.legacy)).build() + audio)["title"]);
        count(text, "mixed",
              tagsOf(Id3v2Builder(3)
                         .frame("TIT2", latin1Body(text.legacy))
                         .frame("TPE1", latin1Body("Various Artists"))
                         .frame("TALB", latin1Body("Greatest Hits 1999"))
                         .build() +
                     audio)["title"]);
        // Three texts of a page make one file.
        if (index % 3 == 0 && index + 2 < texts.size() && texts[index + 2].page == text.page) {
            // Groups start at every third line of the corpus, not of the page, and only the third
            // text's page is compared, so a page's lines must stand together. With a page at
            // indexes 0 to 6, the groups 0-2 and 3-5 are used and text 6 gets no "tag" count,
            // which makes that total smaller than "alone".
            std::map<std::string, std::string> tags = tagsOf(Id3v2Builder(3)
                                                                  .frame("TIT2", latin1Body(text.legacy))
                                                                  .frame("TPE1", latin1Body(texts[index + 1].legacy))
                                                                  .frame("TALB", latin1Body(texts[index + 2].legacy))
                                                                  .build() +
                                                              audio);
            count(text, "tag", tags["title"]);
            count(texts[index + 1], "tag", tags["artist"]);
            count(texts[index + 2], "tag", tags["album"]);
        }
    }
    bool below = false;
    std::string shortfalls;
    for (const auto &[page, modes] : tallies) {
        std::printf("%-13s", page.c_str());
        const double minimum = page == "WINDOWS-1252" ? minWestern : minRate;
        for (const auto &[mode, tally] : modes) {
            const double rate = tally.total == 0 ? 1.0 : static_cast<double>(tally.right) / tally.total;
            std::printf("  %s %5zu/%-5zu %6.2f%%", mode.c_str(), tally.right, tally.total, 100.0 * rate);
            // A rate equal to the minimum passes.
            below = below || rate < minimum;
            // The fixed 0.97 only feeds the closing summary: 96 right of 100 with a minimum of
            // 0.95 is named there, yet does not fail the run.
            if (rate < 0.97) shortfalls += " " + page + "/" + mode;
        }
        std::printf("\n");
    }
    for (const auto &[page, lines] : wrong) {
        for (const std::string &line : lines) std::printf("wrong %s %s\n", page.c_str(), line.c_str());
    }
    std::printf("below 97 %%:%s\n", shortfalls.empty() ? " none" : shortfalls.c_str());
    return below ? 1 : 0;
}
