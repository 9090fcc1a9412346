#include "Components/FakeFileChooser.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

FileChooser::SaveRequest saveRequest(const std::string& name)
{
    return { .title = "Export transcript", .suggestedName = name, .startFolder = "/tmp" };
}

TEST(FakeFileChooser, AnswersInOrderAndCancelsWhenNothingIsQueued)
{
    FakeFileChooser chooser;
    chooser.answerPath("/tmp/a.txt");
    chooser.answerCancel();
    chooser.answerPaths({ "/tmp/b.md", "/tmp/c.md" });

    EXPECT_EQ(chooser.chooseSaveLocation(saveRequest("a.txt")), std::filesystem::path("/tmp/a.txt"));
    EXPECT_EQ(chooser.chooseSaveLocation(saveRequest("b.txt")), std::nullopt);
    // A save panel answers the first of several paths.
    EXPECT_EQ(chooser.chooseSaveLocation(saveRequest("c.txt")), std::filesystem::path("/tmp/b.md"));
    EXPECT_EQ(chooser.chooseSaveLocation(saveRequest("d.txt")), std::nullopt);
    EXPECT_EQ(chooser.pendingAnswers(), 0u);
}

TEST(FakeFileChooser, OpenPanelAnswersEveryPathInOrder)
{
    FakeFileChooser chooser;
    chooser.answerPaths({ "/m/one.mp3", "/m/two.wav", "/m/three.mp4" });
    chooser.answerCancel();
    FileChooser::OpenRequest request { .title = "Choose", .allowsMultipleSelection = true };

    EXPECT_EQ(chooser.chooseFilesToOpen(request),
        (std::vector<std::filesystem::path> { "/m/one.mp3", "/m/two.wav", "/m/three.mp4" }));
    EXPECT_TRUE(chooser.chooseFilesToOpen(request).empty());
}

TEST(FakeFileChooser, RecordsEveryRequestOfEachPanel)
{
    FakeFileChooser chooser;
    chooser.chooseSaveLocation(saveRequest("first.pdf"));
    FileChooser::OpenRequest open {
        .title = "Choose", .startFolder = "/home", .nameFilters = { "Audio (*.mp3)" }
    };
    chooser.chooseFilesToOpen(open);
    chooser.chooseSaveLocation(saveRequest("second.pdf"));

    ASSERT_EQ(chooser.saveRequests().size(), 2u);
    EXPECT_EQ(chooser.saveRequests()[0], saveRequest("first.pdf"));
    EXPECT_EQ(chooser.saveRequests()[1].suggestedName, "second.pdf");
    ASSERT_EQ(chooser.openRequests().size(), 1u);
    EXPECT_EQ(chooser.openRequests()[0], open);
}

} // namespace
} // namespace tessary
