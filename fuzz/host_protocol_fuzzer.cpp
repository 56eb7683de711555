// host_protocol_fuzzer.cpp -- the host protocol: host faults from the first bytes, then the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fake_host.hpp"
#include "fault_plan.hpp"
#include "mp3reader.h"
#include "summary_check.hpp"

using namespace mp3fuzz;

namespace {

constexpr int64_t kHostSizeLimit = int64_t{1} << 20;

void applyFaults(const FaultPlan &plan, mp3test::FakeHost &host, mp3test::MemoryStream &stream) {
    if (plan.failAllocation != 0) {
        if ((plan.options & kFailFromThereOn) != 0) {
            host.failAllocationsFrom(plan.failAllocation);
        } else {
            host.failAllocation(plan.failAllocation);
        }
    }
    if (plan.refuseSeek != 0) stream.refuseSeek(plan.refuseSeek);
    if ((plan.options & kRefuseAllSeeks) != 0) stream.refuseAllSeeks();
    if (plan.shortRead != 0) stream.shortenRead(plan.shortRead, plan.shortReadBytes);
    if ((plan.options & kMisreport) != 0) stream.misreportReads(plan.misreportBy);
    if (plan.readLimitSteps != 0) stream.limitReads(size_t{plan.readLimitSteps} * 16);
}

// The summary a fresh context on a faultless host gives for `file`.
std::string cleanReading(const ReaderInterface &table, const std::vector<uint8_t> &file) {
    mp3test::FakeHost host;
    host.setSizeLimit(kHostSizeLimit);
    mp3test::MemoryStream stream(file);
    int32_t status = 0;
    ReaderContext *context = table.allocateContext(1, 2, &status, host.services(), 3);
    require(context != nullptr, "a faultless host could not allocate a context");
    table.initDoc(context, nullptr, nullptr, stream.stream());
    SummaryInfo summary{};
    table.getSummaryInfo(context, &summary, 0);
    checkSummary(host, summary);
    const std::string reading = describeSummary(summary);
    table.getSummaryInfo(context, nullptr, 1);
    table.freeContext(context);
    require(host.liveBlocks() == 0 && host.errors().empty(), "clean reading leaked or misfreed");
    return reading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const FaultPlan plan = readFaultPlan(data, size);
    const std::vector<uint8_t> file(size > kFaultPrefixSize ? data + kFaultPrefixSize : data + size,
                                    data + size);

    // The host's own slot at offset 32 must survive the table fill.
    static int hostSlot;
    ReaderInterface table{};
    table.hostReserved32 = &hostSlot;
    mp3GetReaderInterface(&table);
    require(table.hostReserved32 == &hostSlot, "the table fill touched the host's slot");
    require(table.getSummaryInfo(nullptr, nullptr, 1) == 6, "release with a null context");

    mp3test::FakeHost host;
    // Fuzz inputs are far smaller, so a larger tag buffer could only fail its
    // read; refusing it keeps each run fast (the refusal path is covered too).
    // The hostile fixtures grant the full 512 MiB claim.
    host.setSizeLimit(kHostSizeLimit);
    mp3test::MemoryStream stream(file);
    applyFaults(plan, host, stream);

    int32_t status = 0;
    ReaderContext *context = table.allocateContext(1, 2, &status, host.services(), 3);
    require(status == 1, "allocateContext status");
    if (context == nullptr) {
        require(host.liveBlocks() == 0, "a failed context allocation left a block");
        return 0;
    }
    const int32_t init = table.initDoc(context, nullptr, nullptr, stream.stream());
    require(init == 0 || init == 6, "initDoc result");
    // The summary request does not run the probe; a host may call it alone.
    if ((plan.options & kLyricsProbe) != 0) mp3ExtractLyrics(context);
    require(host.liveBlocks() == 1, "the Lyrics3 probe kept a block");
    int32_t fillStatus = 0;
    table.fillBuffer(context, nullptr, nullptr, &fillStatus);
    require(fillStatus == 100, "fillBuffer status");

    SummaryInfo summary{};
    require(table.getSummaryInfo(context, &summary, 0) == 0, "summary request result");
    checkSummary(host, summary);

    if ((plan.options & kRequestTwice) != 0) {
        const std::string first = describeSummary(summary);
        SummaryInfo again{};
        require(table.getSummaryInfo(context, &again, 0) == 0, "second summary request result");
        checkSummary(host, again);
        // Stream faults count calls, so only a faultless host promises the same copy.
        if (!plan.anyFault() && init == 0) {
            require(describeSummary(again) == first, "two requests in a row differ");
        }
    }

    require(table.getSummaryInfo(context, nullptr, 1) == 0, "release result");
    require(host.liveBlocks() == 1, "the release left blocks besides the context");

    if ((plan.options & kSecondDocument) != 0) {
        // A context that read a hostile file under faults must read the next
        // file as a fresh one does: nothing stale, nothing of the last file.
        host.failNothing();
        mp3test::MemoryStream clean(file);
        table.initDoc(context, nullptr, nullptr, clean.stream());
        SummaryInfo next{};
        table.getSummaryInfo(context, &next, 0);
        checkSummary(host, next);
        const std::string reused = describeSummary(next);
        table.getSummaryInfo(context, nullptr, 1);
        require(reused == cleanReading(table, file), "a reused context reads differently");
    }

    table.freeContext(context);
    require(host.liveBlocks() == 0, "a block is still live after the release and freeContext");
    require(host.errors().empty(), "the host saw a double free, unknown block or wrong context");
    return 0;
}
