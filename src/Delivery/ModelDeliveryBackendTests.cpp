#include "Delivery/LLMInstaller.h"
#include "Delivery/ModelDeliveryBackend.h"
#include "Foundation/AtomicFile.h"
#include "Foundation/BuildInfo.h"
#include "support/MainLoop.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace tessary {
namespace {

using InstallError = LLMInstaller::InstallError;

InstallError backendInstallFailure(const std::function<Async<void>()>& step)
{
    try {
        testing::runOnMain(step);
    } catch (const InstallError& error) {
        return error;
    }
    ADD_FAILURE() << "the step succeeded";
    return InstallError(InstallError::Case::tarFailed, 0);
}

// The application's binding starts every tier download as a segmented delivery and installs through
// staging; its one-step install refuses.
TEST(ModelDeliveryBackendLive, OffersSegmentedDeliveriesAndStagingAndRefusesTheOneStepInstall)
{
    auto backend = ModelDeliveryBackend::live(BuildInfo::compiled());
    EXPECT_TRUE(backend.start);
    EXPECT_TRUE(backend.startSegmented);
    EXPECT_TRUE(backend.stage);
    EXPECT_TRUE(backend.registerStaged);

    testing::TemporaryFolder folder;
    auto archive = folder / "wm-llm-archive.tar.gz";
    AtomicFile::write(archive, "not the archive the manifest names");
    auto refused
        = backendInstallFailure([&]() -> Async<void> { co_await backend.install(archive, "qwen4b", "ab"); });
    EXPECT_EQ(refused.kind(), InstallError::Case::validationUnavailable);

    auto mismatch = backendInstallFailure(
        [&]() -> Async<void> { co_await backend.stage(archive, "qwen4b", std::string(64, 'A')); });
    EXPECT_EQ(mismatch.kind(), InstallError::Case::checksumMismatch);
    EXPECT_TRUE(std::filesystem::exists(archive)) << "staging leaves a refused archive in place";
}

} // namespace
} // namespace tessary
