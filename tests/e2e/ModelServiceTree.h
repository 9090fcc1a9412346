#pragma once

#include "Foundation/Process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tessary::testing {

// The service tree the maker's script writes from the tests' own random-weight models: the converted torch
// checkpoint as the speech model and a tiny Qwen3 4-bit folder as `tier`.
inline std::filesystem::path writeServiceTree(const std::filesystem::path& folder, const std::string& tier)
{
    const auto run = [](const std::vector<std::string>& arguments) {
        const auto result = Process::run(arguments);
        EXPECT_TRUE(result.exit.succeeded()) << arguments.at(1) << ": " << result.errorOutput;
    };
    const std::string source = TESSARY_SOURCE_DIR;
    run({ "/usr/bin/python3", source + "/tests/make_tiny_qwen.py", (folder / "qwen").string() });
    const auto prompts = folder / "system-prompts.json";
    std::ofstream(prompts)
        << R"({"general":"Tidy the text.","casual":"Keep it light.","formal":"Keep it formal."})";
    const auto tree = folder / "service";
    run({ source + "/scripts/make-model-service", tree.string(), "--speech",
        source + "/tests/fixtures/parakeet-torch.nemo", "--tier",
        tier + "=" + (folder / "qwen" / "tied4").string(), "--prompts", prompts.string(), "--download-page",
        "https://example.org/tessary/download" });
    return tree;
}

} // namespace tessary::testing
