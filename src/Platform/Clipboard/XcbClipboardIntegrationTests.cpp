#include "Foundation/Process.h"
#include "Platform/Clipboard/XcbClipboard.h"
#include "support/MainLoop.h"
#include "support/TestDesktop.h"
#include "support/XclipOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace tessary::platform {
namespace {

using namespace std::chrono_literals;

class XcbClipboardIntegrationTests : public ::testing::Test {
protected:
    static void SetUpTestSuite() { display_ = new testing::TestDesktop(); }
    static void TearDownTestSuite()
    {
        delete display_;
        display_ = nullptr;
    }

    void SetUp() override
    {
        clipboard_ = XcbClipboard::open();

        ASSERT_NE(clipboard_, nullptr);
        clipboard_->clear();
    }

    std::string file(const std::string& name, const std::string& content)
    {
        return display_->file(name, content);
    }

    // Starts a separate X client that owns the clipboard, and waits until it does.
    std::unique_ptr<Process> startOwner(const std::vector<std::string>& arguments)
    {
        const auto before = clipboard_->changeCount();
        auto owner = std::make_unique<Process>(arguments, Process::Options {});
        testing::pumpUntil([&] { return clipboard_->changeCount() > before; });
        return owner;
    }

    static std::string binaryData(std::size_t size)
    {
        std::string data(size, '\0');
        std::mt19937 random(17);
        for (auto& byte : data) {
            byte = static_cast<char>(random() & 0xff);
        }
        return data;
    }

    static testing::TestDesktop* display_;
    std::unique_ptr<XcbClipboard> clipboard_;
};

testing::TestDesktop* XcbClipboardIntegrationTests::display_ = nullptr;

TEST_F(XcbClipboardIntegrationTests, ForeignContentSurvivesOurItemByteForByte)
{
    const std::string text = "Grüße, clipboard";
    const std::string binary = binaryData(4096);
    auto owner = startOwner({ std::string(TESSARY_BINARY_DIR) + "/tests/tessary-clipboard-owner",
        "UTF8_STRING", file("text", text), "application/x-tessary-test", file("binary", binary) });

    const ClipboardSnapshot saved = clipboard_->snapshot();
    ASSERT_EQ(saved.representations.size(), 2u);
    EXPECT_EQ(saved.representations[0].type, "UTF8_STRING");
    EXPECT_EQ(saved.representations[0].data, text);
    EXPECT_EQ(saved.representations[1].type, "application/x-tessary-test");
    EXPECT_EQ(saved.representations[1].data, binary);

    ClipboardItem item;
    item.setData("app.tessary.paste-transaction", "TOKEN");
    item.promiseText([](const ClipboardRequestor&) { return std::string("hello"); });
    ASSERT_TRUE(clipboard_->write(std::move(item)));
    EXPECT_TRUE(owner->waitFor(5s)) << "the other owner gives the clipboard up";
    EXPECT_EQ(testing::readClipboardWithXclip("UTF8_STRING"), "hello");

    clipboard_->restore(saved);
    EXPECT_EQ(testing::readClipboardWithXclip("UTF8_STRING"), text);
    EXPECT_EQ(testing::readClipboardWithXclip("application/x-tessary-test"), binary);
    const std::string targets = testing::readClipboardWithXclip("TARGETS");
    EXPECT_NE(targets.find("application/x-tessary-test"), std::string::npos) << targets;
    EXPECT_EQ(targets.find("app.tessary.paste-transaction"), std::string::npos) << "our marker is gone";
    EXPECT_EQ(clipboard_->snapshot(), saved);
}

TEST_F(XcbClipboardIntegrationTests, LargeContentTravelsInChunksBothWays)
{
    const std::string large = binaryData(3 * 1024 * 1024 + 5);
    auto xclip = startOwner(
        { "xclip", "-i", "-quiet", "-selection", "clipboard", "-t", "image/png", file("large", large) });

    const ClipboardSnapshot saved = clipboard_->snapshot();
    ASSERT_EQ(saved.representations.size(), 1u);
    EXPECT_EQ(saved.representations[0].type, "image/png");
    EXPECT_EQ(saved.representations[0].data.size(), large.size());
    EXPECT_TRUE(saved.representations[0].data == large);

    clipboard_->restore(saved);
    EXPECT_TRUE(xclip->waitFor(5s));
    const std::string back = testing::readClipboardWithXclip("image/png");
    EXPECT_EQ(back.size(), large.size());
    EXPECT_TRUE(back == large);
}

TEST_F(XcbClipboardIntegrationTests, EachReadOfOurTextNamesTheRequestingProcess)
{
    std::vector<ClipboardRequestor> requests;
    ClipboardItem item;
    item.promiseText([&](const ClipboardRequestor& requestor) {
        requests.push_back(requestor);
        return std::string("secret dictation");
    });
    ASSERT_TRUE(clipboard_->write(std::move(item)));
    EXPECT_TRUE(requests.empty()) << "the text is produced only when asked for";

    std::int32_t xclipPID = 0;
    EXPECT_EQ(testing::readClipboardWithXclip("text/plain;charset=utf-8", &xclipPID), "secret dictation");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].processID, xclipPID);
    EXPECT_NE(requests[0].window, 0u);

    EXPECT_EQ(clipboard_->text(), "secret dictation");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].processID, getpid()) << "our own read is attributed to us";
}

TEST_F(XcbClipboardIntegrationTests, ChangeCountFollowsEveryOwnerChange)
{
    const auto start = clipboard_->changeCount();
    auto xclip = startOwner({ "xclip", "-i", "-quiet", "-selection", "clipboard", file("one", "one") });
    const auto afterForeign = clipboard_->changeCount();
    EXPECT_GT(afterForeign, start);
    EXPECT_EQ(clipboard_->changeCount(), afterForeign) << "reading the count changes nothing";
    EXPECT_EQ(clipboard_->text(), "one");

    const auto cleared = clipboard_->clear();
    EXPECT_GT(cleared, afterForeign);
    EXPECT_TRUE(xclip->waitFor(5s)) << "clearing takes the clipboard from its owner";
    EXPECT_TRUE(clipboard_->snapshot().isEmpty());
    EXPECT_EQ(clipboard_->text(), std::nullopt);

    ClipboardItem item;
    item.setData("UTF8_STRING", "ours");
    ASSERT_TRUE(clipboard_->write(std::move(item)));
    const auto written = clipboard_->changeCount();
    EXPECT_GT(written, cleared);
    EXPECT_EQ(clipboard_->data("UTF8_STRING"), "ours");

    auto theirs
        = startOwner({ "xclip", "-i", "-quiet", "-selection", "clipboard", file("theirs", "theirs") });
    EXPECT_GT(clipboard_->changeCount(), written);
    EXPECT_EQ(clipboard_->text(), "theirs")
        << "our content is dropped once another client owns the clipboard";
}

} // namespace
} // namespace tessary::platform
