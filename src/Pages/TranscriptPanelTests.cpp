#include "Components/IconButton.h"
#include "Components/KitColor.h"
#include "Components/KitText.h"
#include "Components/RawFlipButton.h"
#include "Pages/TranscribePageFixture.h"
#include "Pages/TranscriptNameLabel.h"
#include "Pages/TranscriptPanel.h"
#include "Theme/Theme.h"

namespace tessary {
namespace {

using testing::drainMainLoop;
using testing::nearColor;
using testing::TranscribePageTest;

TEST(TranscriptPanelTextTest, TheLanguageTagIsTheFirstTwoCharactersUpperCased)
{
    struct Case {
        const char* language;
        const char* tag;
    };
    for (const Case& c : std::vector<Case> { { "en-GB", "EN" }, { "de", "DE" }, { "x", "X" }, { "", "" } }) {
        EXPECT_EQ(TranscriptPanel::languageTag(c.language), c.tag) << c.language;
    }
}

TEST(TranscriptPanelTextTest, TheShownTextFollowsTheFlipOnlyWhenThereIsRawText)
{
    TranscriptItem item;
    item.text = "Clean.";
    EXPECT_EQ(TranscriptPanel::shownText(item), "Clean.");
    item.showRaw = true;
    EXPECT_EQ(TranscriptPanel::shownText(item), "Clean.") << "no raw text: the flag does not matter";
    item.rawText = "raw words";
    EXPECT_EQ(TranscriptPanel::shownText(item), "raw words");
    item.showRaw = false;
    EXPECT_EQ(TranscriptPanel::shownText(item), "Clean.");
    item.text.clear();
    EXPECT_EQ(TranscriptPanel::bodyText(item), "—");
    item.showRaw = true;
    item.rawText = "";
    EXPECT_EQ(TranscriptPanel::bodyText(item), "—");
}

class TranscriptPanelTest : public TranscribePageTest {
protected:
    TranscriptPanel& openPanel(const QUuid& id)
    {
        page->open(*item(id));
        drainMainLoop();
        EXPECT_NE(page->panel(), nullptr);
        return *page->panel();
    }

    QUuid finishedIn(const std::string& name, std::string language, double seconds, std::string text,
        std::optional<std::string> raw = std::nullopt, std::optional<std::string> notice = std::nullopt)
    {
        QUuid id = store().begin(name, 0, std::move(language), TranscriptPhase::transcribing);
        store().complete(id, std::move(text), std::move(raw), seconds, std::move(notice));
        drainMainLoop();
        return id;
    }
};

TEST_F(TranscriptPanelTest, TheHeaderShowsNameTagAndDuration)
{
    TranscriptPanel& panel = openPanel(finishedIn("interview.m4a", "en-GB", 3725, "Words."));
    EXPECT_EQ(panel.nameLabel().text(), "interview.m4a");
    EXPECT_EQ(panel.tagCode(), "EN");
    EXPECT_EQ(panel.durationText().text(), "1:02:05");
    EXPECT_EQ(panel.shownBody(), "Words.");
    EXPECT_FALSE(panel.showsNotice());
}

TEST_F(TranscriptPanelTest, AnEmptyLanguageKeepsAnOutlinedTagWithItsInsets)
{
    TranscriptPanel& panel = openPanel(finishedIn("x.wav", "", 0, ""));
    EXPECT_EQ(panel.tagCode(), "");
    EXPECT_EQ(panel.tag().width(), 12);
    EXPECT_GT(panel.tag().height(), 2);
    EXPECT_EQ(panel.durationText().text(), "0:00");
    EXPECT_EQ(panel.shownBody(), "—");
    QImage tag = panel.tag().grab().toImage();
    EXPECT_TRUE(nearColor(tag.pixelColor(panel.tag().width() / 2, 0), Theme::ink(), 40))
        << "the outline stays";
}

TEST_F(TranscriptPanelTest, WithoutRawTextThereIsNoFlipAndCopyTakesTheCleanText)
{
    TranscriptPanel& panel = openPanel(finishedIn("memo.wav", "en", 5, "Clean memo."));
    EXPECT_TRUE(panel.flipButton().isHidden());
    panel.copyButton().click();
    EXPECT_EQ(copied, (std::vector<std::string> { "Clean memo." }));
    panel.flip();
    EXPECT_EQ(toast(), "") << "no exact text: the flip changes nothing";
}

TEST_F(TranscriptPanelTest, FlippingShowsEachSideWithItsToastAndCopyFollows)
{
    QUuid id = finishedIn("talk.m4a", "en", 60, "Clean talk.", "um, clean talk");
    TranscriptPanel& panel = openPanel(id);
    ASSERT_FALSE(panel.flipButton().isHidden());
    EXPECT_EQ(panel.flipButton().look().help, "See the exact transcription, before the cleanup passes.");

    panel.flipButton().click();
    drainMainLoop();
    EXPECT_EQ(toast(), "Exact transcription, before cleanup");
    EXPECT_TRUE(item(id)->showRaw);
    EXPECT_EQ(page->panel()->shownBody(), "um, clean talk");
    EXPECT_TRUE(page->panel()->bodyIsRaw());
    EXPECT_TRUE(page->panel()->flipButton().look().showingRaw);
    EXPECT_EQ(page->panel()->flipButton().look().help,
        "Showing the exact transcription. Tap to go back to the cleaned-up text.");
    page->panel()->copyButton().click();

    page->panel()->flipButton().click();
    drainMainLoop();
    EXPECT_EQ(toast(), "Back to the cleaned-up transcript");
    EXPECT_FALSE(page->panel()->bodyIsRaw());
    page->panel()->copyButton().click();
    EXPECT_EQ(copied, (std::vector<std::string> { "um, clean talk", "Clean talk." }));
}

TEST_F(TranscriptPanelTest, ANoticeStandsAboveTheTextWithoutReplacingIt)
{
    TranscriptPanel& panel
        = openPanel(finishedIn("noted.wav", "en", 9, "Body text.", std::nullopt, "Cleanup was partial."));
    ASSERT_TRUE(panel.showsNotice());
    EXPECT_EQ(panel.noticeText().text(), "Cleanup was partial.");
    EXPECT_EQ(panel.shownBody(), "Body text.");
    EXPECT_LT(panel.noticeText().mapTo(&panel, QPoint(0, 0)).y(), panel.body().y());
}

} // namespace
} // namespace tessary
