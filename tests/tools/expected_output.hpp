// expected_output.hpp -- what the tool should print for a file, worked out from the library itself.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tag_builder.hpp"

namespace mp3e2e {

// The summary the library gives for `bytes`, asked directly through the test host,
// with every text that is not UTF-8 decoded from `legacyEncoding`.
struct ExpectedSummary {
    nlohmann::ordered_json json;  // the tool's --json object, for a file named `path`
    std::vector<std::string> humanLines;  // the tool's person-readable block
};
ExpectedSummary expectedFor(const mp3test::Bytes &bytes, const std::string &path,
                            const std::string &legacyEncoding = "WINDOWS-1252");

}  // namespace mp3e2e
