#include "Components/ConfirmBox.h"
#include "Components/ConfirmDialogView.h"
#include "Components/KitTestStage.h"
#include "Components/KitTestState.h"
#include "Components/KitText.h"
#include "Components/MoreMenuRow.h"
#include "Components/MoreMenuView.h"
#include "Components/ToastView.h"
#include "Components/ToyButton.h"
#include "Theme/Theme.h"

#include <QFontMetricsF>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tessary {
namespace {

using testing::KitStage;
using testing::KitTestState;

// Presents the state's pending confirmation and pop-up menu as the main window does: a new dialog for each
// request, cleared from the state on dismissal; the menu at a fixed place.
class OverlayHost {
public:
    OverlayHost(KitStage& stage, AppState& state)
        : stage_(stage)
        , state_(state)
    {
        QObject::connect(&state_, &AppState::confirmChanged, &stage_.root, [this] { showConfirm(); });
        QObject::connect(&state_, &AppState::moreMenuChanged, &stage_.root, [this] { showMenu(); });
    }

    ConfirmDialogView* dialog() const { return dialog_; }
    MoreMenuView* menu() const { return menu_; }
    int dialogsShown = 0;

private:
    void showConfirm()
    {
        const auto& request = state_.confirm();
        if (dialog_ && request) {
            dialog_->setRequest(*request);
            return;
        }
        if (dialog_) {
            dialog_->hide();
            dialog_->deleteLater();
            dialog_ = nullptr;
        }
        if (request) {
            dialog_ = new ConfirmDialogView(
                stage_.ticker, *request, [this] { state_.setConfirm(std::nullopt); }, &stage_.root);
            dialog_->show();
            ++dialogsShown;
        }
    }

    void showMenu()
    {
        if (menu_) {
            menu_->hide();
            menu_->deleteLater();
            menu_ = nullptr;
        }
        if (const auto& request = state_.moreMenu()) {
            menu_ = new MoreMenuView(
                stage_.ticker, *request, [this] { state_.setMoreMenu(std::nullopt); }, &stage_.root);
            menu_->move(200, 40);
            menu_->show();
        }
    }

    KitStage& stage_;
    AppState& state_;
    QPointer<ConfirmDialogView> dialog_;
    QPointer<MoreMenuView> menu_;
};

class OverlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        beneath = new ToyButton(stage.ticker, QStringLiteral("Beneath"), ToyButtonKind::lite, &stage.root);
        beneath->move(20, 20);
        beneath->resize(beneath->sizeHint());
        QObject::connect(beneath, &QAbstractButton::clicked, [this] { ++beneathClicks; });
        stage.show();
    }

    ConfirmRequest request(std::string title, std::function<void()> action = {})
    {
        return { QUuid::createUuid(), std::move(title), "This cannot be undone.", "Delete",
            ToyButtonKind::danger, std::move(action) };
    }

    void ask(ConfirmRequest r)
    {
        state.setConfirm(std::move(r));
        testing::drainMainLoop();
    }

    KitStage stage { { 800, 600 } };
    KitTestState fixture { stage.clock };
    AppState& state = fixture.state;
    OverlayHost host { stage, state };
    ToyButton* beneath = nullptr;
    int beneathClicks = 0;
    std::vector<std::string> events;
};

TEST_F(OverlayTest, TheBoxIs350WideAndWrapsLongTextsAt306)
{
    std::string longTitle = "Delete every recording and every transcript kept on this computer, for good?";
    ask(request(longTitle));
    ConfirmBox& box = host.dialog()->box();
    EXPECT_EQ(box.width(), 350);
    EXPECT_EQ(box.titleText().width(), 306);
    double line = QFontMetricsF(box.titleText().font()).height();
    EXPECT_GT(box.titleText().height(), 1.5 * line);
    EXPECT_EQ(box.geometry().center(), stage.root.rect().center());
    EXPECT_EQ(box.confirmButton().style().kind, ToyButtonKind::danger);
    EXPECT_EQ(box.cancelButton().style().kind, ToyButtonKind::lite);
    EXPECT_EQ(box.cancelButton().text(), "Cancel");
}

TEST_F(OverlayTest, ABackdropClickDismissesOnlyAndReachesNothingBeneath)
{
    bool ran = false;
    ask(request("Delete?", [&] { ran = true; }));
    stage.click(KitStage::centreOf(*beneath, stage.root));
    testing::drainMainLoop();
    EXPECT_FALSE(state.confirm());
    EXPECT_FALSE(ran);
    EXPECT_EQ(beneathClicks, 0);
    EXPECT_EQ(host.dialog(), nullptr);
}

TEST_F(OverlayTest, AClickInsideTheBoxOffItsButtonsDoesNothing)
{
    bool ran = false;
    ask(request("Delete?", [&] { ran = true; }));
    ConfirmBox& box = host.dialog()->box();
    stage.click(box.mapTo(&stage.root, QPoint(6, 6)));
    stage.click(KitStage::centreOf(box.titleText(), stage.root));
    EXPECT_TRUE(state.confirm());
    EXPECT_FALSE(ran);
}

TEST_F(OverlayTest, CancelAndEscapeDismissWithoutTheAction)
{
    for (bool byKey : { false, true }) {
        SCOPED_TRACE(byKey);
        bool ran = false;
        ask(request("Delete?", [&] { ran = true; }));
        if (byKey) {
            QTest::keyClick(&stage.root, Qt::Key_Escape);
        } else {
            stage.click(KitStage::centreOf(host.dialog()->box().cancelButton(), stage.root));
        }
        testing::drainMainLoop();
        EXPECT_FALSE(state.confirm());
        EXPECT_FALSE(ran);
    }
    // With no dialog the keys do nothing of the dialog's.
    QTest::keyClick(&stage.root, Qt::Key_Escape);
    QTest::keyClick(&stage.root, Qt::Key_Return);
    EXPECT_FALSE(state.confirm());
}

TEST_F(OverlayTest, ConfirmAndReturnDismissFirstThenRunTheBoxsCopyOfTheAction)
{
    for (bool byKey : { false, true }) {
        SCOPED_TRACE(byKey);
        events.clear();
        ask(request(
            "Delete?", [&] { events.push_back(state.confirm() ? "action, still asking" : "action"); }));
        QObject recorder;
        QObject::connect(&state, &AppState::confirmChanged, &recorder, [&] {
            if (!state.confirm()) {
                events.push_back("dismissed");
            }
        });
        if (byKey) {
            QTest::keyClick(&stage.root, Qt::Key_Return);
        } else {
            stage.click(KitStage::centreOf(host.dialog()->box().confirmButton(), stage.root));
        }
        testing::drainMainLoop();
        EXPECT_EQ(events, (std::vector<std::string> { "dismissed", "action" }));
    }
}

TEST_F(OverlayTest, AnActionThatAsksAgainOpensANewDialogWithItsOwnAppearance)
{
    ConfirmRequest second = request("And the transcripts too?");
    QUuid secondID = second.id;
    ask(request("Delete the recordings?", [&] { state.setConfirm(second); }));
    ConfirmBox* firstBox = &host.dialog()->box();
    EXPECT_DOUBLE_EQ(firstBox->appearProgress(), 0);
    stage.advance(0.1);
    EXPECT_GT(firstBox->appearProgress(), 0.3);
    stage.settle();
    EXPECT_DOUBLE_EQ(firstBox->appearProgress(), 1);

    stage.click(KitStage::centreOf(firstBox->confirmButton(), stage.root));
    testing::drainMainLoop();
    ASSERT_TRUE(state.confirm());
    EXPECT_EQ(state.confirm()->id, secondID);
    ASSERT_NE(host.dialog(), nullptr);
    EXPECT_EQ(host.dialogsShown, 2);
    EXPECT_TRUE(host.dialog()->box().hasAppeared());
    EXPECT_DOUBLE_EQ(host.dialog()->box().appearProgress(), 0);
    stage.settle();
    EXPECT_DOUBLE_EQ(host.dialog()->box().appearProgress(), 1);
}

TEST_F(OverlayTest, RedrawingTheSameRequestKeepsTheBoxAndItsAppearance)
{
    ConfirmRequest first = request("Delete?");
    ask(first);
    stage.settle();
    ConfirmBox* box = &host.dialog()->box();
    first.title = "Delete now?";
    host.dialog()->setRequest(first);
    EXPECT_EQ(&host.dialog()->box(), box);
    EXPECT_DOUBLE_EQ(box->appearProgress(), 1);
    EXPECT_EQ(box->titleText().text(), "Delete now?");
    host.dialog()->setRequest(request("Another?"));
    EXPECT_NE(&host.dialog()->box(), box);
    EXPECT_DOUBLE_EQ(host.dialog()->box().appearProgress(), 0);
}

MoreMenuItem menuItem(std::string label, bool destructive, std::function<void()> action)
{
    return { QUuid::createUuid(), std::move(label), destructive, std::move(action) };
}

TEST_F(OverlayTest, AnEmptyMenuIsItsPaddingOnly)
{
    MoreMenuView menu(stage.ticker, { QUuid::createUuid(), {}, {} }, [] {});
    EXPECT_EQ(menu.sizeHint(), QSize(178, 10));
}

TEST_F(OverlayTest, ALongLabelWrapsAndTheMenuGrowsDownwardsAt178)
{
    MoreMenuView shortMenu(stage.ticker, { QUuid::createUuid(), {}, { menuItem("Copy", false, {}) } }, [] {});
    MoreMenuView longMenu(stage.ticker,
        { QUuid::createUuid(), {},
            { menuItem("Move this dictation to another day and keep its recording with it", false, {}) } },
        [] {});
    EXPECT_EQ(longMenu.sizeHint().width(), 178);
    EXPECT_GT(longMenu.sizeHint().height(), shortMenu.sizeHint().height() + 10);
    EXPECT_EQ(shortMenu.rows().front()->sizeHint().width(), 168);
}

TEST_F(OverlayTest, ARowDismissesTheMenuThenActs)
{
    state.setMoreMenu(
        MoreMenuRequest { QUuid::createUuid(), QRectF(200, 10, 20, 20), { menuItem("Copy", false, [&] {
                             events.push_back(state.moreMenu() ? "acted, menu open" : "acted");
                         }) } });
    ASSERT_NE(host.menu(), nullptr);
    stage.click(KitStage::centreOf(*host.menu()->rows().front(), stage.root));
    testing::drainMainLoop();
    EXPECT_EQ(events, std::vector<std::string> { "acted" });
    EXPECT_EQ(host.menu(), nullptr);
}

TEST_F(OverlayTest, ARowWhoseActionAsksForConfirmationShowsTheDialog)
{
    state.setMoreMenu(MoreMenuRequest { QUuid::createUuid(), QRectF(200, 10, 20, 20),
        { menuItem("Delete", true, [&] { state.setConfirm(request("Delete this dictation?")); }) } });
    stage.click(KitStage::centreOf(*host.menu()->rows().front(), stage.root));
    testing::drainMainLoop();
    EXPECT_FALSE(state.moreMenu());
    ASSERT_TRUE(state.confirm());
    ASSERT_NE(host.dialog(), nullptr);
    EXPECT_EQ(host.dialog()->box().titleText().text(), "Delete this dictation?");
}

TEST_F(OverlayTest, ADestructiveLabelIsBadAtRestAndHovered)
{
    state.setMoreMenu(MoreMenuRequest {
        QUuid::createUuid(), QRectF(), { menuItem("Copy", false, {}), menuItem("Delete", true, {}) } });
    MoreMenuRow& plain = *host.menu()->rows()[0];
    MoreMenuRow& destructive = *host.menu()->rows()[1];
    EXPECT_EQ(plain.labelColor(), Theme::ink());
    EXPECT_EQ(destructive.labelColor(), Theme::bad());
    KitStage::hover(destructive);
    stage.settle();
    EXPECT_DOUBLE_EQ(destructive.hoverAmount(), 1);
    EXPECT_EQ(destructive.labelColor(), Theme::bad());
    // The fill under the hovered row changes; the label keeps its colour.
    QImage image = stage.grab();
    QPoint fillAt = destructive.mapTo(&stage.root, QPoint(destructive.width() - 6, destructive.height() / 2));
    EXPECT_TRUE(testing::nearColor(image.pixelColor(fillAt), Theme::alt(), 4));
    QRect label = QRect(destructive.mapTo(&stage.root, QPoint(MoreMenuRow::padH, MoreMenuRow::padV)),
        QSize(40, destructive.height() - 2 * MoreMenuRow::padV));
    int bad = 0;
    for (int y = label.top(); y <= label.bottom(); ++y) {
        for (int x = label.left(); x <= label.right(); ++x) {
            bad += testing::nearColor(image.pixelColor(x, y), Theme::bad(), 30) ? 1 : 0;
        }
    }
    EXPECT_GT(bad, 10);
    KitStage::unhover(destructive);
    stage.settle();
    EXPECT_DOUBLE_EQ(destructive.hoverAmount(), 0);
}

TEST(ToastLayout, HugsItsTextWithoutAMaximumWidth)
{
    ToastView shortToast(QStringLiteral("Copied to clipboard"));
    ToastView longToast(QString(300, QLatin1Char('w')));
    EXPECT_GT(longToast.sizeHint().width(), 1000);
    EXPECT_EQ(longToast.sizeHint().height(), shortToast.sizeHint().height());
    EXPECT_TRUE(shortToast.testAttribute(Qt::WA_TransparentForMouseEvents));
}

} // namespace
} // namespace tessary
