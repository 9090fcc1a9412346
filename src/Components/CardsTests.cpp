#include "Components/CardNote.h"
#include "Components/CardTitle.h"
#include "Components/DateChip.h"
#include "Components/GroupHeader.h"
#include "Components/KitColor.h"
#include "Components/KitTestStage.h"
#include "Components/KitTestState.h"
#include "Components/KitText.h"
#include "Components/PaneHeader.h"
#include "Components/RuleLine.h"
#include "Components/SettingsRow.h"
#include "Components/ToyButton.h"
#include "Components/ToyCard.h"
#include "Components/WMTextField.h"
#include "Components/WMToggle.h"
#include "Theme/Theme.h"

#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tessary {
namespace {

using testing::KitStage;
using testing::KitTestState;
using testing::nearColor;

class CardsTest : public ::testing::Test {
protected:
    Binding<bool> fixedSwitch(bool on)
    {
        return { [on] { return on; }, [](bool) {}, {} };
    }

    KitStage stage { { 520, 400 } };
    KitTestState fixture { stage.clock };
    AppState& state = fixture.state;
};

TEST_F(CardsTest, OnlyTheLastRowOfACardHasNoDivider)
{
    auto* layout = new QVBoxLayout(&stage.root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* first = new SettingsRow(
        state, "Launch at login", std::nullopt, false, new WMToggle(stage.ticker, fixedSwitch(true)));
    auto* last = new SettingsRow(
        state, "Save recordings", std::nullopt, true, new WMToggle(stage.ticker, fixedSwitch(false)));
    layout->addWidget(first);
    layout->addWidget(last);
    layout->addStretch(1);
    stage.show();
    EXPECT_TRUE(first->hasDivider());
    EXPECT_FALSE(last->hasDivider());
    // The divider lies inside the bottom padding: both rows are equally high.
    EXPECT_EQ(first->height(), last->height());
    EXPECT_EQ(first->height(), 26 + 2 * 11);
    EXPECT_DOUBLE_EQ(first->dividerRect().bottom(), first->height());
    EXPECT_DOUBLE_EQ(first->dividerRect().height(), 1.5);
    QColor underFirst = stage.pixel(QPointF(200.5, first->geometry().bottom() + 0.5));
    QColor underLast = stage.pixel(QPointF(200.5, last->geometry().bottom() + 0.5));
    EXPECT_TRUE(nearColor(underFirst, Theme::line(), 10)) << underFirst.name().toStdString();
    EXPECT_TRUE(nearColor(underLast, Qt::white, 10)) << underLast.name().toStdString();
}

TEST_F(CardsTest, ARowWithAnExplanationStacksItOnePixelBelowTheLabel)
{
    auto* row = new SettingsRow(state, "Insert method", QStringLiteral("How text reaches the focused field."),
        true, new WMToggle(stage.ticker, fixedSwitch(true)), &stage.root);
    row->setGeometry(0, 0, 480, row->heightForWidth(480));
    stage.show();
    ASSERT_NE(row->subText(), nullptr);
    auto inRow
        = [row](const QWidget& widget) { return QRect(widget.mapTo(row, QPoint(0, 0)), widget.size()); };
    QRect label = inRow(row->labelText());
    QRect sub = inRow(*row->subText());
    EXPECT_EQ(sub.top(), label.bottom() + 1 + 1);
    int pairMiddle = (label.top() + sub.bottom()) / 2;
    EXPECT_NEAR(pairMiddle, row->height() / 2, 1);
    EXPECT_NEAR(row->control().geometry().center().y(), row->height() / 2, 1);
    EXPECT_EQ(row->control().geometry().right(), 479);
}

TEST_F(CardsTest, HeaderAndRowFollowTheInterfaceLanguageAtOnce)
{
    PaneHeader header(state, "Advanced", "The expert drawer.");
    SettingsRow translated(state, "Launch at login", QStringLiteral("Not a label of the table"), true,
        new WMToggle(stage.ticker, fixedSwitch(true)));
    CardTitle title(QStringLiteral("Advanced"));
    EXPECT_EQ(header.titleText().text(), "Advanced");

    state.setAppLanguage("Deutsch");
    EXPECT_EQ(header.titleText().text(), "Erweitert");
    EXPECT_EQ(header.subtitleText().text(), "Die Expertenschublade.");
    EXPECT_EQ(translated.labelText().text(), "Beim Anmelden starten");
    // Untranslated labels and the other kit texts stay as given.
    EXPECT_EQ(translated.subText()->text(), "Not a label of the table");
    EXPECT_EQ(title.text(), "Advanced");

    state.setAppLanguage("English");
    EXPECT_EQ(header.titleText().text(), "Advanced");
    EXPECT_EQ(translated.labelText().text(), "Launch at login");
}

TEST_F(CardsTest, ALongSubtitleWrapsAndKeepsItsFullHeight)
{
    PaneHeader shortHeader(state, "Home", "Short.");
    QString longText;
    for (int i = 0; i < 12; ++i) {
        longText += QStringLiteral("A sentence that explains the page at length. ");
    }
    PaneHeader longHeader(state, "Home", longText);
    EXPECT_GT(longHeader.heightForWidth(400), shortHeader.heightForWidth(400) + 40);
}

TEST_F(CardsTest, ACardIsAsWideAsOfferedWhateverItsContent)
{
    auto* layout = new QVBoxLayout(&stage.root);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(0);
    auto* card = new ToyCard;
    card->addContent(new CardTitle(QStringLiteral("Hi")));
    auto* flush = new ToyCard(ToyCard::defaultPadding(), 0);
    flush->addContent(new CardNote(QStringLiteral("A note.")));
    auto* after = new QWidget;
    after->setFixedHeight(20);
    layout->addWidget(card);
    layout->addWidget(flush);
    layout->addWidget(after);
    layout->addStretch(1);
    stage.show();
    EXPECT_EQ(card->width(), 500);
    EXPECT_DOUBLE_EQ(card->cardRect().height(), card->height() - 16);
    // A margin of 0 puts the next view right under the card, the shadow reaching 3 below it.
    EXPECT_EQ(after->geometry().top(), flush->geometry().bottom() + 1);
    QColor shadow = stage.pixel(QPointF(250.5, after->geometry().top() + 1.5));
    EXPECT_TRUE(nearColor(shadow, Theme::line(), 10)) << shadow.name().toStdString();
    QColor outline = stage.pixel(QPointF(10.5, card->geometry().center().y() + 0.5));
    EXPECT_TRUE(nearColor(outline, Theme::ink()));
}

TEST_F(CardsTest, AShadowReachingPastARowsEdgeIsPaintedByTheCard)
{
    auto* card = new ToyCard(ToyCard::defaultPadding(), 0, &stage.root);
    auto* button = new ToyButton(stage.ticker, QStringLiteral("Show"), ToyButtonKind::lite);
    card->addContent(new SettingsRow(state, "Recordings folder", std::nullopt, true, button));
    card->setGeometry(10, 10, 400, card->sizeHint().height());
    stage.show();
    QPoint edge = button->mapTo(&stage.root, QPoint(button->width(), button->height() / 2));
    // The row ends where the button does; its shadow lies in the card's padding, 3 pixels out.
    EXPECT_EQ(button->mapTo(card, QPoint(button->width(), 0)).x(), 400 - 18);
    QColor shadow = stage.pixel(QPointF(edge) + QPointF(1.5, 0.5));
    EXPECT_TRUE(nearColor(shadow, Theme::ink())) << shadow.name().toStdString();
    EXPECT_TRUE(nearColor(stage.pixel(QPointF(edge) + QPointF(4.5, 0.5)), Theme::card(), 6));
}

TEST_F(CardsTest, AGroupHeaderWithoutACountEndsWithTheRule)
{
    auto* withCount = new GroupHeader(QStringLiteral("TODAY"), QStringLiteral("12"), &stage.root);
    auto* without = new GroupHeader(QStringLiteral("YESTERDAY"), std::nullopt, &stage.root);
    withCount->setGeometry(0, 0, 400, withCount->sizeHint().height());
    without->setGeometry(0, 60, 400, without->sizeHint().height());
    stage.show();
    EXPECT_EQ(without->countText(), nullptr);
    EXPECT_EQ(without->rule().geometry().right(), 399);
    ASSERT_NE(withCount->countText(), nullptr);
    EXPECT_LT(withCount->rule().geometry().right(), withCount->countText()->geometry().left());
    EXPECT_EQ(without->chip().geometry().top() - 24, (without->height() - 28 - without->chip().height()) / 2);
}

TEST_F(CardsTest, ADarkApplicationPaletteLeavesTheKitLight)
{
    QPalette original = QApplication::palette();
    QPalette dark(QColor(30, 30, 30), QColor(20, 20, 20));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Base, QColor(10, 10, 10));
    QApplication::setPalette(dark);

    auto* card = new ToyCard(ToyCard::defaultPadding(), 0, &stage.root);
    auto* field = new WMTextField(
        stage.ticker, QStringLiteral("Search"), { [] { return QString(); }, [](QString) {}, {} });
    card->addContent(field);
    card->setGeometry(10, 10, 300, card->sizeHint().height());
    stage.show();
    QColor cardFill = stage.pixel(QPointF(14.5, card->geometry().center().y() + 0.5));
    QPoint inField = field->mapTo(&stage.root, QPoint(field->width() - 6, field->height() / 2));
    QColor fieldFill = stage.pixel(QPointF(inField) + QPointF(0.5, 0.5));
    QColor outline = stage.pixel(QPointF(10.5, card->geometry().center().y() + 0.5));
    QApplication::setPalette(original);
    EXPECT_TRUE(nearColor(cardFill, Theme::card(), 3)) << cardFill.name().toStdString();
    EXPECT_TRUE(nearColor(fieldFill, Theme::card(), 3)) << fieldFill.name().toStdString();
    EXPECT_TRUE(nearColor(outline, Theme::ink(), 10)) << outline.name().toStdString();
}

} // namespace
} // namespace tessary
