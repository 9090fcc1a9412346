#include "Insertion/InsertionVerifier.h"
#include "Platform/Workspace/FakeWorkspace.h"
#include "Shell/DiagnosticProbesServices.h"
#include "Shell/ServiceGraphGone.h"
#include "Shell/ServicesTestWorld.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

class DiagnosticProbesLiveServicesTest : public ::testing::Test {
protected:
    testing::ServicesTestWorld world;
    platform::FakeWorkspace workspace;
    InsertionVerifier verifier { world.accessibility, workspace };
    SystemServices& graph = world.makeGraph();
    std::shared_ptr<DiagnosticProbesServices> services = DiagnosticProbesServices::live(graph, verifier);
};

TEST_F(DiagnosticProbesLiveServicesTest, AWarmUpIsCountedOnTheDownloadManagerUntilReleased)
{
    auto& downloads = graph.downloadManager();
    auto first = services->countLocalWarmUp();
    auto second = services->countLocalWarmUp();
    EXPECT_EQ(downloads.activeLocalWarmUps(), 2);
    first.reset();
    EXPECT_EQ(downloads.activeLocalWarmUps(), 1);
    second.reset();
    EXPECT_EQ(downloads.activeLocalWarmUps(), 0);
}

TEST_F(DiagnosticProbesLiveServicesTest, ADictationRunsWhileTheHotkeysSeeATakeOutsideThem)
{
    EXPECT_FALSE(services->dictationRunning()) << "nothing installed yet";
    bool onPill = true;
    graph.hotkeys().externalRideActive = [&] { return onPill; };
    EXPECT_TRUE(services->dictationRunning());
    onPill = false;
    EXPECT_FALSE(services->dictationRunning());
    EXPECT_FALSE(services->polishSelectedText()) << "no pill yet";
}

TEST_F(DiagnosticProbesLiveServicesTest, OnceTheGraphIsGoneEveryGraphOperationThrowsItsEnd)
{
    world.graph.reset();
    EXPECT_THROW(services->usesWorkerBackEnd(), ServiceGraphGone);
    EXPECT_THROW(services->isSpeechModelInstalled(), ServiceGraphGone);
    EXPECT_THROW(services->countLocalWarmUp(), ServiceGraphGone);
    EXPECT_THROW(services->dictationRunning(), ServiceGraphGone);
    EXPECT_THROW(services->polishSelectedText(), ServiceGraphGone);
    EXPECT_THROW(testing::runOnMain([this]() -> Async<void> { co_await services->startMicrophone(); }),
        ServiceGraphGone);
    EXPECT_THROW(testing::runOnMain([this]() -> Async<void> { co_await services->fetchSpeechModel(); }),
        ServiceGraphGone);
}

} // namespace
} // namespace tessary
