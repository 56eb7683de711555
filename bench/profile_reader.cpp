// profile_reader.cpp -- runs the reader (or the floor) over one corpus a fixed number of times,
// with nothing else in the process, for perf and callgrind.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_runs.hpp"

// Loads one corpus into memory, then sends it through the chosen contender for the given number of
// passes, so that a profile holds mostly the reads and little setup. The corpus and the reader's
// table are made once, before the loop, and one host serves the whole run. The results are summed
// and printed, which keeps the reads from being optimised away.
int main(int argc, char **argv) {
    using namespace mp3bench;
    const std::string contender = argc == 4 ? argv[1] : "";
    if (contender != "reader" && contender != "reader-arena" && contender != "floor") {
        std::fprintf(stderr, "usage: %s reader|reader-arena|floor mixed|text-only|FRAMES PASSES\n",
                     argv[0]);
        return 2;
    }
    const std::string corpus = argv[2];
    const long passes = std::strtol(argv[3], nullptr, 10);
    std::vector<CorpusFile> files;
    if (corpus == "mixed" || corpus == "text-only") {
        files = mixedCorpus(200, corpus == "mixed");
    } else {
        // Any other corpus word is taken as a frame count and gives a corpus of one file: "1000"
        // means one file made for 1000 frames.
        files.push_back(scalingFile(std::strtoul(corpus.c_str(), nullptr, 10)));
    }

    ReaderInterface table;
    mp3GetReaderInterface(&table);
    CountingHost host;
    BumpHost arena;
    uint64_t sum = 0;
    for (long pass = 0; pass < passes; ++pass) {
        for (const CorpusFile &file : files) {
            if (contender == "floor") {
                sum += readFloor(host, file);
            } else if (contender == "reader-arena") {
                sum += readWithReader(table, arena, file);
            } else {
                sum += readWithReader(table, host, file);
            }
        }
    }
    std::printf("%zu files x %ld passes, checksum %llu\n", files.size(), passes,
                static_cast<unsigned long long>(sum));
    return 0;
}
