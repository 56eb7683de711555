// profile_reader.cpp -- runs the reader (or the floor) over one corpus a fixed number of times,
// with nothing else in the process, for perf and callgrind.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_runs.hpp"

int main(int argc, char **argv) {
    using namespace mp3bench;
    if (argc != 4 || (std::strcmp(argv[1], "reader") != 0 && std::strcmp(argv[1], "floor") != 0)) {
        std::fprintf(stderr, "usage: %s reader|floor mixed|text-only|FRAMES PASSES\n", argv[0]);
        return 2;
    }
    const bool floor = std::strcmp(argv[1], "floor") == 0;
    const std::string corpus = argv[2];
    const long passes = std::strtol(argv[3], nullptr, 10);
    std::vector<CorpusFile> files;
    if (corpus == "mixed" || corpus == "text-only") {
        files = mixedCorpus(200, corpus == "mixed");
    } else {
        files.push_back(scalingFile(std::strtoul(corpus.c_str(), nullptr, 10)));
    }

    ReaderInterface table;
    mp3GetReaderInterface(&table);
    CountingHost host;
    uint64_t sum = 0;
    for (long pass = 0; pass < passes; ++pass) {
        for (const CorpusFile &file : files) {
            sum += floor ? readFloor(host, file) : readWithReader(table, host, file);
        }
    }
    std::printf("%zu files x %ld passes, checksum %llu\n", files.size(), passes,
                static_cast<unsigned long long>(sum));
    return 0;
}
