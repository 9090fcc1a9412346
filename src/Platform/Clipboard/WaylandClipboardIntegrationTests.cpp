#include "Foundation/Process.h"
#include "Platform/Clipboard/WaylandClipboard.h"
#include "support/MainLoop.h"
#include "support/TestWaylandSession.h"
#include "support/WlPasteOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace tessary::platform {
namespace {

using namespace std::chrono_literals;

// The clipboard of a headless sway, with wl-copy and wl-paste (wl-clipboard) as the other native clients.
class WaylandClipboardIntegrationTests : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (testing::TestWaylandSession::available()) {
            session_ = new testing::TestWaylandSession();
        }
    }
    static void TearDownTestSuite()
    {
        delete session_;
        session_ = nullptr;
    }

    void SetUp() override
    {
        if (session_ == nullptr) {
            GTEST_SKIP() << testing::TestWaylandSession::unavailableMessage;
        }
        clipboard_ = WaylandClipboard::open();
        ASSERT_NE(clipboard_, nullptr);
        clipboard_->clear();
    }

    // Starts wl-copy, which owns the clipboard with `data` under `type` until another client takes it, and
    // waits until it does.
    std::unique_ptr<Process> copy(const std::string& data, const std::string& type = {})
    {
        std::vector<std::string> command { "wl-copy", "--foreground" };
        if (!type.empty()) {
            command.insert(command.end(), { "--type", type });
        }
        const auto before = clipboard_->changeCount();
        auto owner = std::make_unique<Process>(
            command, Process::Options { Process::Stream::pipe, Process::Stream::null });
        std::size_t written = 0;
        testing::pumpUntil([&] {
            const auto result = owner->writeInput(data, written, 5ms);
            return written == data.size() || result == Process::IOResult::closed
                || result == Process::IOResult::failed;
        });
        owner->closeInput();
        testing::pumpUntil([&] { return clipboard_->changeCount() > before; });
        return owner;
    }

    static std::string binaryData(std::size_t size)
    {
        std::string data(size, '\0');
        std::mt19937 random(23);
        for (auto& byte : data) {
            byte = static_cast<char>(random() & 0xff);
        }
        return data;
    }

    static const ClipboardRepresentation* find(const ClipboardSnapshot& snapshot, const std::string& type)
    {
        for (const auto& representation : snapshot.representations) {
            if (representation.type == type) {
                return &representation;
            }
        }
        return nullptr;
    }

    static testing::TestWaylandSession* session_;
    std::unique_ptr<WaylandClipboard> clipboard_;
};

testing::TestWaylandSession* WaylandClipboardIntegrationTests::session_ = nullptr;

TEST_F(WaylandClipboardIntegrationTests, ForeignContentSurvivesOurItemByteForByte)
{
    const std::string binary = binaryData(4096);
    auto owner = copy(binary, "application/x-tessary-test");

    const ClipboardSnapshot saved = clipboard_->snapshot();
    ASSERT_EQ(saved.representations.size(), 1u);
    EXPECT_EQ(saved.representations[0].type, "application/x-tessary-test");
    EXPECT_TRUE(saved.representations[0].data == binary);

    ClipboardItem item;
    item.setData("app.tessary.paste-transaction", "TOKEN");
    item.promiseText([](const ClipboardRequestor&) { return std::string("hello"); });
    ASSERT_TRUE(clipboard_->write(std::move(item)));
    EXPECT_TRUE(owner->waitFor(5s)) << "the other owner gives the clipboard up";
    EXPECT_EQ(testing::runWlPaste({ "--type", "text/plain;charset=utf-8" }), "hello");
    EXPECT_EQ(testing::runWlPaste({ "--type", "app.tessary.paste-transaction" }), "TOKEN");

    clipboard_->restore(saved);
    EXPECT_EQ(testing::runWlPaste({ "--type", "application/x-tessary-test" }), binary);
    const auto types = testing::runWlPaste({ "--list-types" });
    EXPECT_EQ(types, "application/x-tessary-test\n") << "our marker and text are gone";
    EXPECT_EQ(clipboard_->snapshot(), saved);
}

TEST_F(WaylandClipboardIntegrationTests, TextUnderEveryTypeItIsOfferedIsRestoredAsItWas)
{
    const std::string text = "Grüße,\n clipboard\r\n";
    auto owner = copy(text);

    const ClipboardSnapshot saved = clipboard_->snapshot();
    ASSERT_NE(find(saved, "text/plain;charset=utf-8"), nullptr);
    ASSERT_NE(find(saved, "UTF8_STRING"), nullptr);
    for (const auto& representation : saved.representations) {
        EXPECT_EQ(representation.data, text) << representation.type;
    }
    EXPECT_EQ(clipboard_->text(), text);

    clipboard_->clear();
    EXPECT_TRUE(owner->waitFor(5s)) << "clearing takes the clipboard from its owner";
    EXPECT_EQ(testing::runWlPaste({}), std::nullopt) << "the clipboard is empty";

    clipboard_->restore(saved);
    for (const auto& representation : saved.representations) {
        EXPECT_EQ(testing::runWlPaste({ "--type", representation.type }), text) << representation.type;
    }
}

TEST_F(WaylandClipboardIntegrationTests, LargeContentTravelsBothWays)
{
    const std::string large = binaryData(3 * 1024 * 1024 + 5);
    auto owner = copy(large, "image/png");

    const ClipboardSnapshot saved = clipboard_->snapshot();
    ASSERT_EQ(saved.representations.size(), 1u);
    EXPECT_EQ(saved.representations[0].data.size(), large.size());
    EXPECT_TRUE(saved.representations[0].data == large);

    clipboard_->restore(saved);
    EXPECT_TRUE(owner->waitFor(5s));
    const auto back = testing::runWlPaste({ "--type", "image/png" });
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->size(), large.size());
    EXPECT_TRUE(*back == large);
}

TEST_F(WaylandClipboardIntegrationTests, OurTextIsProducedForEachReadAndOursIsAttributedToUs)
{
    std::vector<ClipboardRequestor> requests;
    ClipboardItem item;
    item.promiseText([&](const ClipboardRequestor& requestor) {
        requests.push_back(requestor);
        return std::string("secret dictation");
    });
    ASSERT_TRUE(clipboard_->write(std::move(item)));
    EXPECT_TRUE(requests.empty()) << "the text is produced only when asked for";

    EXPECT_EQ(testing::runWlPaste({ "--type", "text/plain" }), "secret dictation");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].processID, std::nullopt) << "the compositor names no reader";

    // Our own reads are answered without the compositor, so none reaches the text as an unnamed read.
    EXPECT_EQ(clipboard_->text(), "secret dictation");
    EXPECT_EQ(clipboard_->data("text/plain"), "secret dictation");
    EXPECT_FALSE(clipboard_->snapshot().isEmpty());
    ASSERT_GE(requests.size(), 4u);
    for (std::size_t index = 1; index < requests.size(); ++index) {
        EXPECT_EQ(requests[index].processID, getpid()) << "our own read " << index << " is attributed to us";
    }
}

TEST_F(WaylandClipboardIntegrationTests, ChangeCountFollowsEveryOwnerChange)
{
    const auto start = clipboard_->changeCount();
    auto one = copy("one");
    const auto afterForeign = clipboard_->changeCount();
    EXPECT_GT(afterForeign, start);
    EXPECT_EQ(clipboard_->changeCount(), afterForeign) << "reading the count changes nothing";
    EXPECT_EQ(clipboard_->text(), "one");

    const auto cleared = clipboard_->clear();
    EXPECT_GT(cleared, afterForeign);
    EXPECT_TRUE(clipboard_->snapshot().isEmpty());
    EXPECT_EQ(clipboard_->text(), std::nullopt);

    ClipboardItem item;
    item.setData("text/plain", "ours");
    ASSERT_TRUE(clipboard_->write(std::move(item)));
    const auto written = clipboard_->changeCount();
    EXPECT_GT(written, cleared);
    EXPECT_EQ(clipboard_->data("text/plain"), "ours");
    EXPECT_EQ(clipboard_->data("image/png"), std::nullopt);

    auto theirs = copy("theirs");
    EXPECT_GT(clipboard_->changeCount(), written);
    EXPECT_EQ(clipboard_->text(), "theirs")
        << "our content is dropped once another client owns the clipboard";
}

TEST_F(WaylandClipboardIntegrationTests, AClipboardWhoseCompositorWentAwayFailsPlainly)
{
    auto compositor = std::make_unique<testing::TestWaylandSession>();
    auto orphan = WaylandClipboard::open();
    ASSERT_NE(orphan, nullptr);
    ClipboardItem item;
    item.setData("text/plain", "before");
    ASSERT_TRUE(orphan->write(std::move(item)));

    compositor.reset();
    ClipboardItem later;
    later.setData("text/plain", "after");
    EXPECT_FALSE(orphan->write(std::move(later)));
    EXPECT_EQ(orphan->data("image/png"), std::nullopt);
    orphan->clear();
    EXPECT_TRUE(orphan->snapshot().isEmpty());
    testing::drainMainLoop();

    EXPECT_EQ(clipboard_->text(), std::nullopt) << "the suite's compositor is another";
}

} // namespace
} // namespace tessary::platform
