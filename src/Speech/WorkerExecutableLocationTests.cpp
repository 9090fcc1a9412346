#include "Speech/WorkerExecutableLocation.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace tessary {
namespace {

namespace fs = std::filesystem;

// A file at the given place below the root; executable or not.
void place(const fs::path& file, bool executable)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "#!/bin/sh\n";
    fs::permissions(file, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
}

struct Layout {
    const char* name;
    std::vector<std::pair<std::string, bool>> files;
    // The worker found, relative to the root; empty when none is.
    std::string found;
};

class WorkerExecutableLocationTest : public ::testing::TestWithParam<Layout> { };

TEST_P(WorkerExecutableLocationTest, FindsTheWorkerOfTheLayout)
{
    testing::TemporaryFolder root("tessary-worker-location");
    for (const auto& [file, executable] : GetParam().files) {
        place(root / file, executable);
    }
    const auto found = WorkerExecutableLocation::forProgram(root / "usr/bin/tessary");
    if (std::string(GetParam().found).empty()) {
        EXPECT_FALSE(found.has_value()) << *found;
        return;
    }
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, root / GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(Layouts, WorkerExecutableLocationTest,
    ::testing::Values(
        Layout { "BuildFolder", { { "usr/bin/tessary-gguf-worker", true } }, "usr/bin/tessary-gguf-worker" },
        Layout { "Installed", { { "usr/libexec/tessary/tessary-gguf-worker", true } },
            "usr/libexec/tessary/tessary-gguf-worker" },
        Layout { "BesideComesFirst",
            { { "usr/bin/tessary-gguf-worker", true }, { "usr/libexec/tessary/tessary-gguf-worker", true } },
            "usr/bin/tessary-gguf-worker" },
        Layout { "NotExecutableBesideIsPassed",
            { { "usr/bin/tessary-gguf-worker", false }, { "usr/libexec/tessary/tessary-gguf-worker", true } },
            "usr/libexec/tessary/tessary-gguf-worker" },
        Layout { "AFolderIsNoWorker", { { "usr/libexec/tessary/tessary-gguf-worker/x", true } }, "" },
        Layout { "Neither", {}, "" }),
    [](const ::testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tessary
