#include "Components/DownloadBar.h"
#include "Components/KitColor.h"
#include "Components/KitTestStage.h"
#include "Components/WMTextField.h"
#include "Theme/Theme.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace tessary {
namespace {

using testing::KitStage;
using testing::nearColor;

// The page under the field: it records the keys that reach it.
class KeyRecorder : public KitContainer {
public:
    std::vector<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }
};

class TextFieldTest : public ::testing::Test {
protected:
    WMTextField& make(std::function<void()> onSubmit, QString symbol)
    {
        page = new KeyRecorder;
        page->setParent(&stage.root);
        page->setGeometry(0, 0, 400, 200);
        field = new WMTextField(stage.ticker, QStringLiteral("Search history"),
            { [this] { return text; }, [this](QString value) { text = std::move(value); }, {} },
            std::move(onSubmit), std::move(symbol), page);
        field->setGeometry(20, 20, 300, field->sizeHint().height());
        stage.show();
        return *field;
    }

    KitStage stage;
    QString text;
    KeyRecorder* page = nullptr;
    WMTextField* field = nullptr;
};

TEST_F(TextFieldTest, APressOnTheSymbolFocusesTheFieldAndTheRingFadesIn)
{
    auto& f = make({}, QStringLiteral("magnifyingglass"));
    ASSERT_FALSE(f.symbolRect().isEmpty());
    // Activating the window focused the field; start from a page without focus.
    f.editor().clearFocus();
    stage.settle();
    EXPECT_FALSE(f.isFocused());
    EXPECT_DOUBLE_EQ(f.ringOpacity(), 0);
    stage.click(f.mapTo(&stage.root, f.symbolRect().center().toPoint()));
    EXPECT_TRUE(f.editor().hasFocus());
    EXPECT_TRUE(f.isFocused());
    EXPECT_DOUBLE_EQ(f.ringOpacity(), 0);
    stage.advance(0.08);
    EXPECT_NEAR(f.ringOpacity(), 0.878, 0.01);
    stage.advance(0.08);
    EXPECT_DOUBLE_EQ(f.ringOpacity(), 1);
    // The ring lies 3 pixels outside the box, over whatever is there, and moves nothing.
    QColor ring = stage.pixel(QPointF(20 - 1.5, 20 + f.height() / 2.0));
    EXPECT_TRUE(nearColor(ring, Theme::yellow(), 10)) << ring.name().toStdString();
    EXPECT_TRUE(nearColor(stage.pixel(QPointF(20 - 4.5, 20 + f.height() / 2.0)), Qt::white, 10));
    EXPECT_EQ(f.geometry(), QRect(20, 20, 300, f.sizeHint().height()));
}

TEST_F(TextFieldTest, APressOnThePaddingFocusesTooAndTypingWritesThrough)
{
    auto& f = make({}, {});
    EXPECT_TRUE(f.symbolRect().isEmpty());
    stage.click(f.mapTo(&stage.root, QPoint(f.width() - 4, 3)));
    EXPECT_TRUE(f.editor().hasFocus());
    QTest::keyClicks(&f.editor(), "hello");
    EXPECT_EQ(text, "hello");
}

TEST_F(TextFieldTest, ReturnWithoutOnSubmitDoesNothing)
{
    auto& f = make({}, {});
    f.editor().setFocus();
    QTest::keyClicks(&f.editor(), "draft");
    QTest::keyClick(&f.editor(), Qt::Key_Return);
    EXPECT_EQ(text, "draft");
    EXPECT_TRUE(page->keys.empty());
}

TEST_F(TextFieldTest, ReturnCallsOnSubmitOnce)
{
    int submits = 0;
    auto& f = make([&] { ++submits; }, {});
    f.editor().setFocus();
    QTest::keyClick(&f.editor(), Qt::Key_Return);
    EXPECT_EQ(submits, 1);
    EXPECT_TRUE(page->keys.empty());
}

TEST(DownloadBarFraction, IsCleanedBeforeUse)
{
    struct Case {
        std::string name;
        double fraction;
        double cleaned;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Case> cases { { "not a number", std::nan(""), 0 }, { "plus infinity", inf, 0 },
        { "minus infinity", -inf, 0 }, { "below zero", -0.2, 0 }, { "zero", 0, 0 }, { "half", 0.5, 0.5 },
        { "one", 1, 1 }, { "above one", 1.7, 1 } };
    KitStage stage;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DownloadBar::cleaned(c.fraction), c.cleaned);
        DownloadBar bar(stage.ticker, c.fraction, QStringLiteral("caption"), 200);
        EXPECT_DOUBLE_EQ(bar.fillRect().width(), 200 * c.cleaned);
    }
}

TEST(DownloadBarFill, GrowsLinearlyOverAThirdOfASecondAndAnEqualValueDoesNotRestart)
{
    KitStage stage;
    DownloadBar bar(stage.ticker, 0.2, QStringLiteral("120 MB of 600 MB"), 240);
    EXPECT_EQ(bar.sizeHint().width(), 240);
    bar.setFraction(0.8);
    EXPECT_DOUBLE_EQ(bar.fillFraction(), 0.2);
    stage.advance(0.075);
    EXPECT_NEAR(bar.fillFraction(), 0.35, 1e-6);
    stage.advance(0.075);
    EXPECT_NEAR(bar.fillFraction(), 0.5, 1e-6);
    bar.setFraction(0.8);
    stage.advance(0.15);
    EXPECT_DOUBLE_EQ(bar.fillFraction(), 0.8);
}

TEST(DownloadBarCaption, ALongCaptionShrinksThenElidesOnOneLine)
{
    KitStage stage;
    auto* bar = new DownloadBar(stage.ticker, 0.5,
        QStringLiteral("A caption that is far too long for the bar it sits under, so it must give way"), 120,
        &stage.root);
    stage.show();
    EXPECT_EQ(bar->sizeHint().width(), 120);
    EXPECT_EQ(bar->caption().width(), 120);
    EXPECT_NEAR(bar->caption().shownFont().pointSizeF(), bar->caption().font().pointSizeF() * 0.72, 0.05);
    EXPECT_TRUE(bar->caption().shownText().endsWith(QChar(0x2026)));
}

} // namespace
} // namespace tessary
