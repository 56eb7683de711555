// reader_bench.cpp -- the reader against the copy floor, TagLib and libid3tag, in one run,
// with the counting host's allocation and peak-memory figures and a table of median ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench_host.hpp"
#include "bench_runs.hpp"
#include "corpus.hpp"
#include "mp3reader.h"
#include "peers.hpp"

namespace mp3bench {

namespace {

// Times several ID3 readers over the same in-memory files and turns the times into one Markdown
// table. The corpora are built once and stay alive until exit, because the registered benchmarks
// hold pointers into them. Allocation figures are gathered in a separate pass before the timed run
// and wait in a shared list. The reporter collects one time per benchmark name as results arrive,
// and joins those times with the memory figures when the library finalises it. Names are the link
// between both halves: the strings registered in main must match those the reporter looks up.
constexpr size_t kMixedFiles = 200;
// The first entry is the baseline of the scaling table, whose heading says "at 100", so 100 has to
// stay first.
const size_t kScalingFrames[] = {100, 1000, 10000, 100000};

struct Corpora {
    std::vector<CorpusFile> mixed = mixedCorpus(kMixedFiles, true);
    std::vector<CorpusFile> textOnly = mixedCorpus(kMixedFiles, false);
    std::vector<CorpusFile> scaling;
    // The two mixed corpora are already filled by their member initialisers here. Pointers to
    // elements of scaling are taken after this constructor is done, so the vector's growth can't
    // move a file that a benchmark points at.
    Corpora() {
        for (size_t frames : kScalingFrames) scaling.push_back(scalingFile(frames));
    }
};

// Built on the first call, which main makes after the flags are accepted, so a mistyped flag ends
// the program before any corpus is generated.
const Corpora &corpora() {
    static const Corpora instance;
    return instance;
}

// Call it after the timing loop, when iterations() is the full count. One iteration is a pass over
// the corpus, so 50 iterations over 200 files make 10000 items. The "files" counter has no rate
// flag and is shown as it is.
void setFileCounters(benchmark::State &state, size_t files) {
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * files));
    state.counters["files"] = static_cast<double>(files);
}

// The files come by pointer because the library copies the arguments given at registration; a
// vector passed by value would be copied along with them. DoNotOptimize keeps the compiler from
// dropping reads whose checksum nobody uses.
void benchFloor(benchmark::State &state, const std::vector<CorpusFile> *files) {
    CountingHost host;
    for (auto _ : state) {
        for (const CorpusFile &file : *files) benchmark::DoNotOptimize(readFloor(host, file));
    }
    setFileCounters(state, files->size());
}

// The host type is the one difference between the "mp3reader" and "mp3reader-arena" benchmarks.
// Table and host are set up before the loop, outside the timing, and the same host then serves the
// files of every iteration.
template <typename Host>
void benchReader(benchmark::State &state, const std::vector<CorpusFile> *files) {
    ReaderInterface table;
    mp3GetReaderInterface(&table);
    Host host;
    for (auto _ : state) {
        for (const CorpusFile &file : *files) {
            benchmark::DoNotOptimize(readWithReader(table, host, file));
        }
    }
    setFileCounters(state, files->size());
}

// One iteration is one file here, not a pass over a corpus, so the time per iteration is the time
// per file. Items are frames, which makes the library's item rate frames per second.
void benchReaderScaling(benchmark::State &state, const CorpusFile *file) {
    ReaderInterface table;
    mp3GetReaderInterface(&table);
    CountingHost host;
    for (auto _ : state) benchmark::DoNotOptimize(readWithReader(table, host, *file));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * file->frames));
    state.counters["frames"] = static_cast<double>(file->frames);
}

#ifdef MP3READER_BENCH_TAGLIB
void benchTagLib(benchmark::State &state, const std::vector<CorpusFile> *files) {
    // The library may call this function several times while it looks for an iteration count. Each
    // call prepares the files anew, but before the loop starts the clock. The index passed to read
    // follows the order of files.
    const std::unique_ptr<TagLibFiles> prepared = makeTagLibFiles(*files);
    for (auto _ : state) {
        for (size_t index = 0; index < files->size(); ++index) {
            benchmark::DoNotOptimize(prepared->read(index));
        }
    }
    setFileCounters(state, files->size());
}
#endif

#ifdef MP3READER_BENCH_ID3TAG
void benchId3tag(benchmark::State &state, const std::vector<CorpusFile> *files) {
    for (auto _ : state) {
        for (const CorpusFile &file : *files) benchmark::DoNotOptimize(readWithId3tag(file));
    }
    setFileCounters(state, files->size());
}
#endif

// ---- Memory, by the counting host, outside the timing ----

struct MemoryFigures {
    std::string corpus;
    // The mean fields below hold plain sums while the files are read and become means in the last
    // step of measureMemory.
    size_t files = 0;
    double allocationsMean = 0;
    uint64_t allocationsMax = 0;
    double summaryAllocationsMean = 0;  // the same without the context's own block
    double formulaMean = 0;             // 2 + 2 per property + growth steps, mean over files
    // Starts at the lowest value so that the first file replaces it even when its excess is
    // negative, which a start at 0 would hide.
    int64_t worstAllocationExcess = INT64_MIN;  // summary allocations - formula, the worst file
    double peakMean = 0;
    int64_t peakMax = 0;
    double worstPeakShare = 0;  // peak / (tag + 100 per property + 64 KB), the worst file
    double propertiesMean = 0;
    bool leaked = false;
};

// Reads each file once with a counting host and compares its allocations and peak with a budget
// worked out from that file. The vector must not be empty, since the sums are divided by its size
// at the end.
MemoryFigures measureMemory(const std::string &name, const std::vector<CorpusFile> &files) {
    ReaderInterface table;
    mp3GetReaderInterface(&table);
    CountingHost host;
    MemoryFigures figures;
    figures.corpus = name;
    figures.files = files.size();
    for (const CorpusFile &file : files) {
        // Resetting before each file makes the counts and the peak belong to that file, which the
        // maxima and the worst cases below depend on.
        host.resetCounters();
        int64_t properties = 0;
        readWithReader(table, host, file, &properties);
        // The trailer's first two records are one step of the entry array; each resize is another.
        const int64_t growthSteps =
            static_cast<int64_t>(host.resizeCalls()) + (file.hasTrailer ? 1 : 0);
        // With 5 properties, a trailer and one resize, growthSteps is 2 and the formula gives 2 +
        // 10 + 2 = 14. If the host counted 15 allocations, measured is 14 and the excess is 0.
        const int64_t formula = 2 + 2 * properties + growthSteps;
        // The context is counted apart: a host may bind one context to many documents.
        const int64_t measured = static_cast<int64_t>(host.allocations()) - 1;
        // A 2048-byte tag with 5 properties gives 2048 + 500 + 65536 = 68084, so a peak of 17021
        // bytes is a share of 0.25. The fixed part keeps the divisor above zero for a file with no
        // tag.
        const double bound = static_cast<double>(file.tagBytes) + 100.0 * properties + 65536.0;

        figures.allocationsMean += static_cast<double>(host.allocations());
        figures.summaryAllocationsMean += static_cast<double>(measured);
        figures.allocationsMax = std::max<uint64_t>(figures.allocationsMax, host.allocations());
        figures.formulaMean += static_cast<double>(formula);
        // Both operands are signed, so a file that needs fewer allocations than the formula gives
        // a negative excess instead of wrapping round.
        figures.worstAllocationExcess = std::max(figures.worstAllocationExcess, measured - formula);
        figures.peakMean += static_cast<double>(host.peakBytes());
        figures.peakMax = std::max(figures.peakMax, host.peakBytes());
        figures.worstPeakShare =
            std::max(figures.worstPeakShare, static_cast<double>(host.peakBytes()) / bound);
        figures.propertiesMean += static_cast<double>(properties);
        // Checked once the read has returned, when the host should hold nothing for this file. The
        // flag stays set, so one leaking file marks the whole corpus.
        if (host.liveBytes() != 0) figures.leaked = true;
    }
    const double count = static_cast<double>(files.size());
    figures.allocationsMean /= count;
    figures.formulaMean /= count;
    figures.summaryAllocationsMean /= count;
    figures.peakMean /= count;
    figures.propertiesMean /= count;
    return figures;
}

// Shared by main, which fills it, and render, which prints it. It has to be filled before the
// benchmarks run, because the table is rendered as that run ends.
std::vector<MemoryFigures> &memoryFigures() {
    static std::vector<MemoryFigures> figures;
    return figures;
}

// ---- The table of medians ----

// Keeps each benchmark's median (or its only run, with one repetition) and
// prints the ratios when the run ends.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter(OutputOptions options, std::string tablePath)
        : ConsoleReporter(options), tablePath_(std::move(tablePath)) {}

    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // A failed run has no time worth keeping. Its name stays out of the map, and the table
            // treats it like a benchmark that did not run.
            if (run.error_occurred) continue;
            // With repetitions the library also reports other aggregates, such as the mean and the
            // deviation, under the same run name; letting them through would overwrite the median.
            // With one repetition there are no aggregates, so the plain run is taken instead.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (!median && !single) continue;
            if (single) singleRuns_ = true;
            // The adjusted time is per iteration in the run's display unit, and dividing by the
            // unit's multiplier turns it into seconds: 2500000 ns / 1e9 = 0.0025 s. The table can
            // then ignore which unit a benchmark uses.
            const double seconds =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            // run_name lacks the "_median" suffix of the displayed name, so the key equals the
            // name registered in main.
            seconds_[run.run_name.str()] = seconds;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        // Rendered once, so the console and the file get the same text. An existing file at that
        // path is overwritten.
        const std::string table = render();
        std::cout << "\n" << table;
        if (!tablePath_.empty()) {
            std::ofstream out(tablePath_);
            out << table;
        }
    }

private:
    bool has(const std::string &name) const { return seconds_.count(name) != 0; }

    std::string render() const {
        std::ostringstream out;
        char line[512];
        out << (singleRuns_ ? "One repetition only: these are single runs, not medians.\n\n"
                            : "Medians of one run.\n\n");
        out << "| corpus | host | floor files/s | mp3reader files/s | TagLib files/s | "
               "libid3tag files/s | reader / floor | reader / TagLib | reader / libid3tag |\n"
               "| --- | --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: |\n";
        // The first word is the row's label, the second the name ending registered in main. The
        // floor and the two other libraries don't depend on the host, so their figures repeat in
        // both rows of a corpus.
        const std::pair<const char *, const char *> hosts[] = {{"malloc", "mp3reader"},
                                                               {"arena", "mp3reader-arena"}};
        for (const char *corpus : {"mixed", "text-only"}) {
            for (const auto &[host, contender] : hosts) {
                const std::string prefix = std::string(corpus) + "/";
                const double files = static_cast<double>(kMixedFiles);
                // The stored time covers one pass over the corpus, so 200 files in 0.0025 s give
                // 80000 files per second. This relies on both corpora holding kMixedFiles files. A
                // name without a time gives 0, which cell and ratio turn into words.
                auto rate = [&](const std::string &who) {
                    return has(prefix + who) ? files / seconds_.at(prefix + who) : 0.0;
                };
                auto cell = [](double value, const char *format) {
                    char text[64];
                    if (value <= 0) return std::string("not built");
                    std::snprintf(text, sizeof(text), format, value);
                    return std::string(text);
                };
                const double reader = rate(contender);
                const double floor = rate("floor");
                const double taglib = rate("taglib");
                const double id3tag = rate("libid3tag");
                // Rates are divided, not times, so above 1 means the reader is faster: 40000
                // against 10000 files per second prints 4.00x. Testing both rates first also
                // avoids a division by zero.
                auto ratio = [&](double other) {
                    return reader > 0 && other > 0 ? cell(reader / other, "%.2fx")
                                                   : std::string("not built");
                };
                std::snprintf(line, sizeof(line),
                              "| %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", corpus, host,
                              cell(floor, "%.0f").c_str(), cell(reader, "%.0f").c_str(),
                              cell(taglib, "%.0f").c_str(), cell(id3tag, "%.0f").c_str(),
                              ratio(floor).c_str(), ratio(taglib).c_str(), ratio(id3tag).c_str());
                out << line;
            }
        }

        out << "\n| scaling: frames | mp3reader ns per file | ns per frame | per frame / at 100 "
               "|\n| ---: | ---: | ---: | ---: |\n";
        // Set by the 100-frame row and used by the rows after it. If 100 frames take 50000 ns,
        // base is 500; 10000 frames in 6000000 ns are 600 per frame and print 1.20x. Values near 1
        // mean the time grows in line with the frames. Without the 100-frame row, base stays 0 and
        // the column shows 0.00x.
        double base = 0;
        for (size_t frames : kScalingFrames) {
            const std::string name = "scaling/mp3reader/" + std::to_string(frames);
            if (!has(name)) continue;
            const double perFile = seconds_.at(name) * 1e9;
            const double perFrame = perFile / static_cast<double>(frames);
            if (frames == kScalingFrames[0]) base = perFrame;
            std::snprintf(line, sizeof(line), "| %zu | %.0f | %.2f | %.2fx |\n", frames, perFile,
                          perFrame, base > 0 ? perFrame / base : 0.0);
            out << line;
        }

        out << "\n| memory: corpus | properties per file | host allocations per file, context "
               "included (mean / max) | without the context (mean) | 2 + 2 per property + growth "
               "steps (mean) | worst file: without the context - that | peak bytes held (mean / "
               "max) | worst file: peak / (tag + 100 per property + 64 KB) | leaks |\n"
               "| --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: | --- |\n";
        for (const MemoryFigures &figures : memoryFigures()) {
            // The excess is printed with its sign, so a file below the formula (-2) can't be
            // mistaken for one above it (+2).
            std::snprintf(line, sizeof(line),
                          "| %s | %.1f | %.1f / %llu | %.1f | %.1f | %+lld | %.0f / %lld | %.3f "
                          "| %s |\n",
                          figures.corpus.c_str(), figures.propertiesMean, figures.allocationsMean,
                          static_cast<unsigned long long>(figures.allocationsMax),
                          figures.summaryAllocationsMean, figures.formulaMean,
                          static_cast<long long>(figures.worstAllocationExcess), figures.peakMean,
                          static_cast<long long>(figures.peakMax), figures.worstPeakShare,
                          figures.leaked ? "LEAK" : "none");
            out << line;
        }
        return out.str();
    }

    std::string tablePath_;
    std::map<std::string, double> seconds_;
    bool singleRuns_ = false;
};

// Compares just the start of each argument, so the bare flag name finds
// "--benchmark_repetitions=3" whatever its value.
bool hasFlag(const std::vector<std::string> &args, const char *prefix) {
    for (const std::string &arg : args) {
        if (arg.rfind(prefix, 0) == 0) return true;
    }
    return false;
}

}  // namespace

}  // namespace mp3bench

int main(int argc, char **argv) {
    using namespace mp3bench;
    // Our own flag is taken out; the library's defaults are set where the caller gave none.
    std::vector<std::string> args;
    std::string tablePath;
    for (int index = 0; index < argc; ++index) {
        const std::string arg = argv[index];
        if (arg.rfind("--table=", 0) == 0) {
            tablePath = arg.substr(8);
        } else {
            args.push_back(arg);
        }
    }
    // Ratios of medians need repetitions; interleaving them spreads the
    // machine's drift over every benchmark alike.
    if (!hasFlag(args, "--benchmark_repetitions")) args.push_back("--benchmark_repetitions=9");
    if (!hasFlag(args, "--benchmark_enable_random_interleaving")) {
        args.push_back("--benchmark_enable_random_interleaving=true");
    }
    // Either flag already says how repetitions are shown, so the default is added when both are
    // absent. The medians reach the reporter either way.
    if (!hasFlag(args, "--benchmark_display_aggregates_only") &&
        !hasFlag(args, "--benchmark_report_aggregates_only")) {
        args.push_back("--benchmark_display_aggregates_only=true");
    }
    // The pointers lead into the strings of args, so args must not grow or change from here on; a
    // push_back could move the strings and leave them dangling.
    std::vector<char *> pointers;
    for (std::string &arg : args) pointers.push_back(arg.data());
    int count = static_cast<int>(pointers.size());
    // Initialize removes the flags it knows from the pointer list and lowers count. Whatever is
    // left after the program name is an unknown argument and ends the program with 1.
    benchmark::Initialize(&count, pointers.data());
    if (benchmark::ReportUnrecognizedArguments(count, pointers.data())) return 1;

    const Corpora &all = corpora();
    const std::pair<const char *, const std::vector<CorpusFile> *> sets[] = {
        {"mixed", &all.mixed}, {"text-only", &all.textOnly}};
    for (const auto &[name, files] : sets) {
        const std::string prefix = std::string(name) + "/";
        benchmark::RegisterBenchmark((prefix + "floor").c_str(), benchFloor, files);
        benchmark::RegisterBenchmark((prefix + "mp3reader").c_str(), benchReader<CountingHost>,
                                     files);
        benchmark::RegisterBenchmark((prefix + "mp3reader-arena").c_str(), benchReader<BumpHost>,
                                     files);
#ifdef MP3READER_BENCH_TAGLIB
        benchmark::RegisterBenchmark((prefix + "taglib").c_str(), benchTagLib, files);
#endif
#ifdef MP3READER_BENCH_ID3TAG
        benchmark::RegisterBenchmark((prefix + "libid3tag").c_str(), benchId3tag, files);
#endif
    }
    for (const CorpusFile &file : all.scaling) {
        const std::string name = "scaling/mp3reader/" + std::to_string(file.frames);
        benchmark::RegisterBenchmark(name.c_str(), benchReaderScaling, &file);
    }

    // Measured before the run because the reporter prints these rows at its end. The order of
    // these calls is the order of the rows, and a benchmark filter doesn't affect them.
    memoryFigures().push_back(measureMemory("mixed", all.mixed));
    memoryFigures().push_back(measureMemory("text-only", all.textOnly));
    for (const CorpusFile &file : all.scaling) {
        memoryFigures().push_back(
            measureMemory("scaling " + std::to_string(file.frames), std::vector<CorpusFile>{file}));
    }

    // The reporter is ours, so the colour choice the library would make is made here.
    const bool colour = isatty(STDOUT_FILENO) != 0 && !hasFlag(args, "--benchmark_color=false") &&
                        !hasFlag(args, "--benchmark_color=no");
    RatioReporter reporter(colour ? benchmark::ConsoleReporter::OO_ColorTabular
                                  : benchmark::ConsoleReporter::OO_Tabular,
                           tablePath);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
