// expected_output.hpp -- what the tool should print of the reader's own summary, worked out from
// the reader itself.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tag_builder.hpp"

namespace mp3e2e {

// The summary the library gives for `bytes`, asked directly through the test host,
// with every text that is not UTF-8 decoded from `legacyEncoding`.
struct ExpectedSummary {
    nlohmann::ordered_json json;  // the "raw" member of the tool's --json object
    std::vector<std::string> humanLines;  // the tool's --raw block, for a file named `path`
};
ExpectedSummary expectedFor(const mp3test::Bytes &bytes, const std::string &path,
                            const std::string &legacyEncoding = "WINDOWS-1252");

}  // namespace mp3e2e
