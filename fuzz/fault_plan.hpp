// fault_plan.hpp -- the host faults that the first bytes of a host-protocol fuzz input choose.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mp3fuzz {

// Layout of the fault prefix; the file follows it.
//   0  allocation number to fail, 0 for none
//   1  option bits (below)
//   2  seek number to refuse, 0 for none
//   3  read number to cut short, 0 for none
//   4  bytes that short read delivers, high byte
//   5  bytes that short read delivers, low byte
//   6  signed amount every read misreports its count by (with kMisreport)
//   7  most bytes a single read delivers, in 16-byte steps; 0 for no limit
constexpr size_t kFaultPrefixSize = 8;

constexpr uint8_t kFailFromThereOn = 0x01;  // every allocation from the chosen one fails
constexpr uint8_t kRefuseAllSeeks = 0x02;
constexpr uint8_t kMisreport = 0x04;
constexpr uint8_t kRequestTwice = 0x08;    // a second request before the release
constexpr uint8_t kSecondDocument = 0x10;  // then reuse the context for a clean document
constexpr uint8_t kLyricsProbe = 0x20;     // the host also runs the exported Lyrics3 probe

struct FaultPlan {
    uint8_t failAllocation = 0;
    uint8_t options = 0;
    uint8_t refuseSeek = 0;
    uint8_t shortRead = 0;
    uint16_t shortReadBytes = 0;
    int8_t misreportBy = 0;
    uint8_t readLimitSteps = 0;

    bool anyFault() const {
        return failAllocation != 0 || refuseSeek != 0 || shortRead != 0 ||
               (options & (kRefuseAllSeeks | kMisreport)) != 0 || readLimitSteps != 0;
    }
};

// Missing prefix bytes read as zero: no fault.
inline FaultPlan readFaultPlan(const uint8_t *data, size_t size) {
    uint8_t prefix[kFaultPrefixSize] = {};
    for (size_t index = 0; index < kFaultPrefixSize && index < size; ++index) {
        prefix[index] = data[index];
    }
    FaultPlan plan;
    plan.failAllocation = prefix[0];
    plan.options = prefix[1];
    plan.refuseSeek = prefix[2];
    plan.shortRead = prefix[3];
    plan.shortReadBytes = static_cast<uint16_t>(prefix[4] << 8 | prefix[5]);
    plan.misreportBy = static_cast<int8_t>(prefix[6]);
    plan.readLimitSteps = prefix[7];
    return plan;
}

inline std::vector<uint8_t> faultPrefix(const FaultPlan &plan) {
    return {plan.failAllocation,
            plan.options,
            plan.refuseSeek,
            plan.shortRead,
            static_cast<uint8_t>(plan.shortReadBytes >> 8),
            static_cast<uint8_t>(plan.shortReadBytes),
            static_cast<uint8_t>(plan.misreportBy),
            plan.readLimitSteps};
}

}  // namespace mp3fuzz
