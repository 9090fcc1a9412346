// One take end to end on a private desktop and sound server: the dictation key pressed through XTEST, the
// speech played into the virtual microphone, the real recorder, recogniser worker and paste into the
// accessibility test application's line edit.
#include "e2e/EndToEndDictation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace tessary {
namespace {

class DictationEndToEnd : public ::testing::Test, protected testing::EndToEndDictation {
protected:
    void SetUp() override { setUp(); }
    void TearDown() override { tearDown(); }
};

TEST_F(DictationEndToEnd, HeldRightCtrlDictatesIntoTheFocusedLineEdit)
{
    app.run("text lineEdit ");
    app.run("focus lineEdit");

    presser.press(testing::XTestKeyPresser::rightControl);
    ASSERT_TRUE(testing::pumpUntil([&] { return isRecording(); }));
    server.playSamples(speechWav);
    ASSERT_TRUE(testing::pumpUntil([&] { return server.clipPlayed(); }));
    presser.release(testing::XTestKeyPresser::rightControl);
    ASSERT_TRUE(testing::pumpUntil([&] {
        return !stages.empty() && stages.back() == DictationStage::done();
    })) << ::testing::PrintToString(logs->messages());

    const auto& history = state->sessions().entries();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].raw, "hello world this is a test");
    EXPECT_THAT(
        history[0].polished, ::testing::AllOf(::testing::HasSubstr("hello"), ::testing::HasSubstr("test")));
    EXPECT_TRUE(testing::pumpUntil([&] { return app.valueOf("lineEdit") == history[0].polished; }))
        << "the field holds " << app.valueOf("lineEdit");
    const auto kinds = stageKinds();
    const auto transcribing = std::find(kinds.begin(), kinds.end(), DictationStage::Kind::transcribing);
    EXPECT_NE(transcribing, kinds.end());
    EXPECT_EQ(ledger().size(), 1u);
}

} // namespace
} // namespace tessary
