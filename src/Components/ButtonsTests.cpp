#include "App/WMIcon.h"
#include "Components/IconButton.h"
#include "Components/KitColor.h"
#include "Components/KitTestStage.h"
#include "Components/ToyButton.h"
#include "Components/WMToggle.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace tessary {
namespace {

using testing::KitStage;
using testing::nearColor;

// A ToyButton on a white container, with its pixels read back from the container.
class ToyButtonPixels : public ::testing::Test {
protected:
    void SetUp() override
    {
        button = new ToyButton(stage.ticker, QStringLiteral("Save"), ToyButtonKind::lite, &stage.root);
        button->move(40, 40);
        button->resize(button->sizeHint());
        stage.show();
    }

    // A pixel at x (relative to the button's rest frame) on the button's middle row.
    QColor column(int x) { return stage.pixel(QPointF(40 + x + 0.5, 40 + button->height() / 2.0)); }

    KitStage stage;
    ToyButton* button = nullptr;
};

TEST_F(ToyButtonPixels, ShadowAndDisplacementFollowHoverAndPress)
{
    struct Case {
        std::string name;
        bool hover;
        bool press;
        double shadow;
        double shift;
    };
    const std::vector<Case> cases {
        { "rest", false, false, 3, 0 },
        { "hovered", true, false, 4, 0 },
        { "pressed", false, true, 1.5, 1 },
        { "pressed beats hover", true, true, 1.5, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.hover) {
            KitStage::hover(*button);
        }
        if (c.press) {
            stage.press(QPoint(45, 45));
        }
        stage.settle();
        EXPECT_DOUBLE_EQ(button->shadowOffset(), c.shadow);
        EXPECT_DOUBLE_EQ(button->displacement(), c.shift);
        int w = button->width();
        // The plaque's leading outline sits at column 0 at rest and one pixel further while pressed.
        EXPECT_TRUE(nearColor(column(0), c.press ? Qt::white : Theme::ink()))
            << column(0).name().toStdString();
        // The shadow's outer edge: rest 3 beyond the frame, hovered 4, pressed 1 + 1.5.
        EXPECT_TRUE(nearColor(column(w + 1), Theme::ink()));
        EXPECT_TRUE(nearColor(column(w + 3), c.hover && !c.press ? Theme::ink() : Qt::white))
            << column(w + 3).name().toStdString();
        EXPECT_TRUE(nearColor(column(w + 4), Qt::white));
        if (c.press) {
            stage.release(QPoint(45, 45));
        }
        KitStage::unhover(*button);
        stage.settle();
    }
}

TEST_F(ToyButtonPixels, ReleaseInsideReturnsToHoverAndDraggingOutReturnsToRest)
{
    KitStage::hover(*button);
    stage.press(QPoint(45, 45));
    stage.release(QPoint(45, 45));
    stage.settle();
    EXPECT_DOUBLE_EQ(button->shadowOffset(), 4);

    stage.press(QPoint(45, 45));
    stage.settle();
    QMouseEvent away(QEvent::MouseMove, QPointF(-30, -30), button->mapToGlobal(QPointF(-30, -30)),
        Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &away);
    KitStage::unhover(*button);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(-30, -30), button->mapToGlobal(QPointF(-30, -30)),
        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(button, &up);
    stage.settle();
    EXPECT_DOUBLE_EQ(button->shadowOffset(), 3);
    EXPECT_DOUBLE_EQ(button->displacement(), 0);
}

TEST(ToyButtonKinds, FillAndLabelColourGoTogether)
{
    struct Case {
        ToyButtonKind kind;
        QColor fill;
        QColor label;
    };
    const std::vector<Case> cases { { ToyButtonKind::primary, Theme::accent(), Theme::onAccent() },
        { ToyButtonKind::lite, Theme::card(), Theme::ink() },
        { ToyButtonKind::danger, Theme::bad(), Theme::onAccent() },
        { ToyButtonKind::yellow, Theme::yellow(), Theme::ink() } };
    KitStage stage;
    for (const Case& c : cases) {
        auto* button = new ToyButton(stage.ticker, QStringLiteral("Go"), c.kind, &stage.root);
        button->move(20, 20);
        button->resize(button->sizeHint());
        button->show();
        stage.show();
        EXPECT_EQ(button->style().fill(), c.fill);
        EXPECT_EQ(button->style().labelColor(), c.label);
        // The plaque between its outline and its label shows the fill.
        QColor inside = stage.pixel(QPointF(20 + 5.5, 20 + button->height() / 2.0));
        EXPECT_TRUE(nearColor(inside, c.fill, 6))
            << inside.name().toStdString() << " " << c.fill.name().toStdString();
        delete button;
    }
}

TEST(IconButtonGeometry, HugsItsLabelOrTakesTheGivenWidth)
{
    QFontMetricsF metrics(Typography::font(Typography::Family::inter, 12, 600, 0.2));
    struct Case {
        std::string name;
        IconButton::Label label;
        std::optional<double> width;
        int expectedWidth;
    };
    const std::vector<Case> cases {
        { "short text", QStringLiteral("Edit"), std::nullopt,
            static_cast<int>(std::ceil(std::ceil(metrics.horizontalAdvance("Edit")) + 18)) },
        { "long text", QStringLiteral("Show in folder"), std::nullopt,
            static_cast<int>(std::ceil(std::ceil(metrics.horizontalAdvance("Show in folder")) + 18)) },
        { "glyph", &WMIcon::copy(), std::nullopt, 16 + 18 },
        { "glyph at a fixed width", &WMIcon::copy(), 40.0, 40 },
        { "text at a fixed width", QStringLiteral("Show in folder"), 30.0, 30 },
    };
    KitStage stage;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IconButton button(stage.ticker, c.width, {}, c.label);
        EXPECT_EQ(button.sizeHint(), QSize(c.expectedWidth, 29));
    }
}

TEST(IconButtonInput, AClickBesideTheGlyphTriggersItAndHoverTintsIt)
{
    KitStage stage;
    int clicks = 0;
    auto* button = new IconButton(
        stage.ticker, 60.0, [&] { ++clicks; }, &WMIcon::copy(), &stage.root);
    button->move(10, 10);
    button->resize(button->sizeHint());
    stage.show();
    // Between the outline and the centred glyph.
    stage.click(QPoint(10 + 4, 10 + 14));
    EXPECT_EQ(clicks, 1);

    EXPECT_TRUE(nearColor(stage.pixel(QPointF(10 + 6.5, 10 + 14.5)), Theme::card()));
    KitStage::hover(*button);
    stage.settle();
    EXPECT_TRUE(nearColor(stage.pixel(QPointF(10 + 6.5, 10 + 14.5)), Theme::alt()));
    EXPECT_EQ(IconButtonStyle::labelColor(1), Theme::ink());
    EXPECT_EQ(IconButtonStyle::labelColor(0), Theme::muted());
}

// A setting of the test's own, with a change signal and an optional refusal of writes.
class ToggleSource : public QObject {
    Q_OBJECT

public:
    bool value() const { return value_; }
    void setValue(bool value)
    {
        ++writes;
        if (!refuses) {
            value_ = value;
        }
        Q_EMIT changed();
    }

    bool refuses = false;
    int writes = 0;

Q_SIGNALS:
    void changed();

private:
    bool value_ = false;
};

class ToggleTest : public ::testing::Test {
protected:
    WMToggle& make(std::function<void(bool)> onChange = {})
    {
        toggle = new WMToggle(stage.ticker,
            Binding<bool>::of(&source, &ToggleSource::value, &ToggleSource::setValue, &ToggleSource::changed),
            std::move(onChange), &stage.root);
        toggle->move(10, 10);
        toggle->resize(toggle->sizeHint());
        stage.show();
        return *toggle;
    }

    KitStage stage;
    ToggleSource source;
    WMToggle* toggle = nullptr;
};

TEST_F(ToggleTest, TheKnobSlidesWithAnOvershootToTwoAndAHalfFromEitherEnd)
{
    auto& toggle = make();
    EXPECT_EQ(toggle.sizeHint(), QSize(46, 26));
    EXPECT_DOUBLE_EQ(toggle.knobOffset(), 2.5);
    stage.click(QPoint(20, 20));
    EXPECT_TRUE(source.value());
    double peak = 0;
    for (int ms = 0; ms <= 180; ms += 2) {
        peak = std::max(peak, toggle.knobOffset());
        stage.advance(0.002);
    }
    // The curve tops near 1.098 of the way: 2.5 + 20 × 1.098.
    EXPECT_NEAR(peak, 2.5 + 20 * 1.098, 0.15);
    stage.settle();
    EXPECT_DOUBLE_EQ(toggle.knobOffset(), 22.5);
    EXPECT_DOUBLE_EQ(toggle.onAmount(), 1);
    EXPECT_TRUE(toggle.isChecked());
}

TEST_F(ToggleTest, ARefusedWriteStillCallsOnChangeWithTheUnchangedValue)
{
    std::vector<bool> changes;
    auto& toggle = make([&](bool value) { changes.push_back(value); });
    source.refuses = true;
    stage.click(QPoint(20, 20));
    stage.settle();
    EXPECT_EQ(source.writes, 1);
    EXPECT_EQ(changes, std::vector<bool> { false });
    EXPECT_DOUBLE_EQ(toggle.knobOffset(), 2.5);
    EXPECT_FALSE(toggle.isChecked());
}

TEST_F(ToggleTest, AChangeMadeElsewhereAnimatesTheSameWay)
{
    std::vector<bool> changes;
    auto& toggle = make([&](bool value) { changes.push_back(value); });
    source.setValue(true);
    EXPECT_DOUBLE_EQ(toggle.knobOffset(), 2.5);
    stage.advance(0.09);
    EXPECT_GT(toggle.knobOffset(), 2.5);
    EXPECT_LT(toggle.knobOffset(), 25);
    stage.settle();
    EXPECT_DOUBLE_EQ(toggle.knobOffset(), 22.5);
    EXPECT_TRUE(changes.empty());
}

} // namespace
} // namespace tessary

#include "ButtonsTests.moc"
