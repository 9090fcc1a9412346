#include "App/WMIcon.h"
#include "Components/KitColor.h"
#include "Components/KitTestStage.h"
#include "Components/RawFlipButton.h"
#include "Components/RowIconButton.h"
#include "Components/RowTextButton.h"
#include "Theme/Theme.h"
#include "Theme/ThemeMetrics.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tessary {
namespace {

using testing::KitStage;
using testing::nearColor;

// The three row buttons side by side on a white container.
class RowActionButtons : public ::testing::Test {
protected:
    void SetUp() override
    {
        icon = new RowIconButton(
            stage.ticker, WMIcon::copy(), 13, "Copy this dictation", "Copy this text", [this] { ++clicks; },
            &stage.root);
        text = new RowTextButton(
            stage.ticker, QString::fromUtf8("\u22ef"), "More actions for this dictation", "More actions",
            [this] { ++clicks; }, &stage.root);
        flip = new RawFlipButton(
            stage.ticker, { .label = "AI", .icon = &WMIcon::undo(), .help = "Flip it" }, [this] { ++clicks; },
            &stage.root);
        int x = 40;
        for (RowActionChrome* button : buttons()) {
            button->move(x, 40);
            button->resize(button->sizeHint());
            x += button->width() + 12;
        }
        stage.show();
    }

    std::vector<RowActionChrome*> buttons() const { return { icon, text, flip }; }

    // A pixel inside the plaque, clear of border and label: 3 pixels in from its leading edge, half-way down.
    QColor fillPixel(const RowActionChrome& button)
    {
        return stage.pixel(
            QPointF(button.x() + 3.5 + button.displacement(), button.y() + button.height() / 2.0));
    }

    KitStage stage;
    RowIconButton* icon = nullptr;
    RowTextButton* text = nullptr;
    RawFlipButton* flip = nullptr;
    int clicks = 0;
};

TEST_F(RowActionButtons, AreTwentyNinePixelsHighAndTheGlyphButtonsSquare)
{
    EXPECT_EQ(icon->size(), QSize(29, 29));
    EXPECT_EQ(text->size(), QSize(29, 29));
    EXPECT_EQ(flip->height(), 29);
    EXPECT_GT(flip->width(), static_cast<int>(RawFlipButton::iconSize + 2 * Theme::Metrics::iconBtnPadH));
}

TEST_F(RowActionButtons, HoverChangesFillBorderAndLabel)
{
    for (RowActionChrome* button : buttons()) {
        SCOPED_TRACE(button->accessibleName().toStdString());
        EXPECT_FALSE(button->isHovering());
        EXPECT_EQ(button->fillColor(), Theme::card());
        EXPECT_EQ(button->borderColor(), Theme::line());
        EXPECT_EQ(button->labelColor(), Theme::muted());
        EXPECT_TRUE(nearColor(fillPixel(*button), Theme::card(), 4));

        KitStage::hover(*button);
        stage.settle();
        EXPECT_TRUE(button->isHovering());
        EXPECT_EQ(button->fillColor(), Theme::alt());
        EXPECT_EQ(button->borderColor(), Theme::muted());
        EXPECT_EQ(button->labelColor(), Theme::ink());
        EXPECT_TRUE(nearColor(fillPixel(*button), Theme::alt(), 4));

        KitStage::unhover(*button);
        stage.settle();
        EXPECT_EQ(button->fillColor(), Theme::card());
    }
}

TEST_F(RowActionButtons, PressingSinksHalfAPixelAndAClickRunsTheAction)
{
    for (RowActionChrome* button : buttons()) {
        SCOPED_TRACE(button->accessibleName().toStdString());
        QPoint centre = KitStage::centreOf(*button, stage.root);
        stage.press(centre);
        stage.settle();
        EXPECT_DOUBLE_EQ(button->displacement(), 0.5);
        stage.release(centre);
        stage.settle();
        EXPECT_DOUBLE_EQ(button->displacement(), 0);
    }
    EXPECT_EQ(clicks, 3);

    // The corner of the rectangle, outside any drawn label, takes the click too.
    stage.click(icon->mapTo(&stage.root, QPoint(1, 1)));
    EXPECT_EQ(clicks, 4);
}

TEST_F(RowActionButtons, HelpIsTheTooltipAndTheLabelTheAccessibleName)
{
    EXPECT_EQ(icon->toolTip(), "Copy this text");
    EXPECT_EQ(icon->accessibleName(), "Copy this dictation");
    EXPECT_EQ(text->toolTip(), "More actions");
    EXPECT_EQ(text->accessibleName(), "More actions for this dictation");
    EXPECT_EQ(flip->toolTip(), "Flip it");
}

TEST_F(RowActionButtons, TheFlipIsYellowWhileShowingRawHoveredOrNot)
{
    auto look = flip->look();
    look.showingRaw = true;
    flip->setLook(look);
    stage.advance(0.06);
    QColor halfway = flip->fillColor();
    EXPECT_NE(halfway, Theme::card());
    EXPECT_NE(halfway, Theme::yellow());
    stage.advance(0.061);
    EXPECT_EQ(flip->fillColor(), Theme::yellow());
    EXPECT_TRUE(nearColor(fillPixel(*flip), Theme::yellow(), 4));

    KitStage::hover(*flip);
    stage.settle();
    EXPECT_EQ(flip->fillColor(), Theme::yellow());
    EXPECT_EQ(flip->borderColor(), Theme::muted());

    look.showingRaw = false;
    flip->setLook(look);
    stage.settle();
    EXPECT_EQ(flip->fillColor(), Theme::alt());
}

TEST_F(RowActionButtons, AFlipFirstShownOnTheRawSideStartsYellow)
{
    RawFlipButton raw(stage.ticker, { .showingRaw = true, .label = "RAW" }, {}, &stage.root);
    EXPECT_EQ(raw.fillColor(), Theme::yellow());
    EXPECT_EQ(raw.accessibleName(), "Show the cleaned-up text");
}

TEST(RawFlipButtonLabel, AnnouncesTheOtherSideUnlessOverridden)
{
    struct Case {
        bool showingRaw;
        std::optional<QString> voiceOver;
        QString expected;
    };
    const std::vector<Case> cases {
        { true, std::nullopt, "Show the cleaned-up text" },
        { false, std::nullopt, "Show the RAW version" },
        { true, QString("Show AI edits"), "Show AI edits" },
        { false, QString("Show AI edits"), "Show AI edits" },
    };
    for (const auto& c : cases) {
        RawFlipButton::Look look {
            .showingRaw = c.showingRaw, .label = "RAW", .voiceOverLabel = c.voiceOver
        };
        EXPECT_EQ(RawFlipButton::accessibilityLabel(look), c.expected);
    }
}

} // namespace
} // namespace tessary
