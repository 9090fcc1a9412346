#include "Components/KitTestState.h"
#include "Components/MiniSpinner.h"
#include "Components/SegControl.h"
#include "Components/SegmentButton.h"
#include "Components/SelChip.h"
#include "Components/ToyButton.h"
#include "Components/ValueChipMenu.h"
#include "Components/WMToggle.h"
#include "Data/RecordingStore.h"
#include "Foundation/AsyncStream.h"
#include "Foundation/ManualClock.h"
#include "Pages/AdvancedView.h"
#include "Pages/QuickPolishChordChip.h"
#include "Pages/RetentionWindowChoice.h"
#include "Platform/Notifications/FakeNotificationCenter.h"
#include "Platform/Notifications/NotificationError.h"
#include "Theme/FrameTicker.h"
#include "Theme/Symbol.h"
#include "support/MainLoop.h"
#include "support/TemporaryFolder.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace tessary {
namespace {

namespace fs = std::filesystem;
using testing::drainMainLoop;
using testing::pumpUntil;

// A notification centre whose requests wait until the test answers them, in order.
class HeldNotificationCenter final : public platform::NotificationCenter {
public:
    Async<platform::NotificationAuthorization> authorization() override
    {
        co_return platform::NotificationAuthorization::notDetermined;
    }
    Async<bool> requestAuthorization() override
    {
        ++requests;
        auto answer = co_await answers_.next();
        ++answered;
        co_return answer.value_or(false);
    }
    Async<void> post(const platform::NotificationContent&) override { co_return; }
    void setActivationHandler(ActivationHandler) override { }

    void answer(bool granted) const { answers_.send(granted); }

    int requests = 0;
    int answered = 0;

private:
    AsyncStream<bool> answers_;
};

class AdvancedViewTest : public ::testing::Test {
protected:
    AdvancedViewTest()
    {
        EngineActions actions;
        actions.setInsertMethod = [this](InsertMethod method) {
            calls.push_back(method == InsertMethod::paste ? "insert Paste" : "insert Type");
            state.showToast(method == InsertMethod::paste ? "Insert method: Paste" : "Insert method: Type");
        };
        actions.setLaunchAtLogin = [this](bool on) { calls.push_back(on ? "login on" : "login off"); };
        actions.setShowDockIcon = [this](bool on) { calls.push_back(on ? "taskbar on" : "taskbar off"); };
        actions.setAppLanguage
            = [this](const std::string& language) { calls.push_back("language " + language); };
        actions.setSelectionPolishEnabled
            = [this](bool on) { calls.push_back(on ? "polish on" : "polish off"); };
        actions.setSelectionPolishKey
            = [this](const std::string& chord) { calls.push_back("chord " + chord); };
        actions.deleteAllData = [this] { calls.push_back("delete all"); };
        actions.resetLocalProfile = [this] { calls.push_back("reset"); };
        state.setActions(actions);
    }

    ~AdvancedViewTest() override
    {
        window.reset();
        drainMainLoop();
    }

    void open(platform::NotificationCenter& notifications)
    {
        window = std::make_unique<QWidget>();
        window->resize(760, 1400);
        auto* layout = new QVBoxLayout(window.get());
        view = new AdvancedView(ticker, state,
            AdvancedPageServices { state.settings(), recordings, notifications, data.path(),
                [this](const QUrl& folder) { opened.push_back(folder); } });
        layout->addWidget(view);
        window->show();
        drainMainLoop();
    }
    void open() { open(fakeCenter); }

    // Chooses the menu entry of that text.
    static void choose(QMenu& menu, const QString& text)
    {
        for (QAction* action : menu.actions()) {
            if (action->text() == text) {
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no menu entry " << text.toStdString();
    }

    // Answers the open confirmation: confirm runs its action, cancel only closes it.
    void answer(bool confirm)
    {
        ASSERT_TRUE(state.confirm());
        auto action = state.confirm()->action;
        state.setConfirm(std::nullopt);
        if (confirm)
            action();
    }

    void waitForRecordings()
    {
        testing::runOnMain([this]() -> Async<void> { co_await recordings.prepareForTermination(); });
    }

    std::optional<bool> storedNoticeFlag() const
    {
        return state.settings().boolean(AdvancedView::noticesEnabledKey);
    }

    ManualClock clock;
    FrameTicker ticker { clock };
    testing::KitTestState test { clock };
    AppState& state = test.state;
    testing::TemporaryFolder data { "advanced-view" };
    RecordingStore recordings { clock, data.path() };
    platform::FakeNotificationCenter fakeCenter;
    std::vector<std::string> calls;
    std::vector<QUrl> opened;
    std::unique_ptr<QWidget> window;
    AdvancedView* view = nullptr;
};

TEST_F(AdvancedViewTest, EveryInsertMethodTapStoresAndCallsTheCommandAgain)
{
    open();
    view->insertMethodControl().segment(1).click();
    EXPECT_EQ(state.insertMethod(), InsertMethod::type);
    EXPECT_EQ(state.settings().string("wm.insertMethod"), "Type");
    EXPECT_EQ(state.toast(), "Insert method: Type");

    state.setToast(std::nullopt);
    view->insertMethodControl().segment(1).click();
    EXPECT_EQ(state.toast(), "Insert method: Type");
    view->insertMethodControl().segment(0).click();
    EXPECT_EQ(state.settings().string("wm.insertMethod"), "Paste");
    EXPECT_EQ(calls, (std::vector<std::string> { "insert Type", "insert Type", "insert Paste" }));
}

TEST_F(AdvancedViewTest, LaunchAtLoginIsDimmedAndDeafWhileTheChangeRuns)
{
    open();
    EXPECT_FALSE(view->launchSpinner().isVisible());
    EXPECT_TRUE(view->launchToggle().isEnabled());

    state.setIsChangingLoginItem(true);
    EXPECT_TRUE(view->launchSpinner().isVisible());
    EXPECT_EQ(view->launchSpinner().accessibleName(), "Updating launch at login");
    auto* dimmed = qobject_cast<QGraphicsOpacityEffect*>(view->launchToggle().graphicsEffect());
    ASSERT_NE(dimmed, nullptr);
    EXPECT_DOUBLE_EQ(dimmed->opacity(), 0.6);
    view->launchToggle().click();
    EXPECT_FALSE(state.launchAtLogin());
    EXPECT_TRUE(calls.empty());

    state.setIsChangingLoginItem(false);
    EXPECT_FALSE(view->launchSpinner().isVisible());
    EXPECT_EQ(view->launchToggle().graphicsEffect(), nullptr);
    view->launchToggle().click();
    EXPECT_TRUE(state.launchAtLogin());
    EXPECT_EQ(state.settings().boolean("wm.launchAtLogin"), true);
    view->taskbarToggle().click();
    EXPECT_FALSE(state.showDockIcon());
    EXPECT_EQ(calls, (std::vector<std::string> { "login on", "taskbar off" }));
}

TEST_F(AdvancedViewTest, TheLanguageChipStoresTheChoiceAndShowsAnUnknownNameUnmarked)
{
    state.setAppLanguage("Klingon");
    open();
    EXPECT_EQ(view->languageChip().current(), "Klingon");
    for (QAction* action : view->languageChip().menu().actions())
        EXPECT_TRUE(action->icon().isNull()) << action->text().toStdString();
    EXPECT_EQ(view->languageChip().menu().actions().size(), 5);

    choose(view->languageChip().menu(), "Deutsch");
    EXPECT_EQ(state.settings().string("wm.appLanguage"), "Deutsch");
    EXPECT_EQ(view->languageChip().current(), "Deutsch");
    choose(view->languageChip().menu(), "Deutsch");
    EXPECT_EQ(calls, (std::vector<std::string> { "language Deutsch", "language Deutsch" }));
    int marked = 0;
    for (QAction* action : view->languageChip().menu().actions())
        marked += action->icon().isNull() ? 0 : 1;
    EXPECT_EQ(marked, 1);
}

struct QuickPolishCase {
    const char* dictationKey;
    // Which of "left-opt", "right-opt", "ctrl+opt", "cmd+opt" the key blocks.
    std::array<bool, 4> blocked;
};

TEST_F(AdvancedViewTest, TheDictationKeyBlocksExactlyTheChordsThatCoverIt)
{
    const std::vector<QuickPolishCase> cases {
        { "fn", { false, false, false, false } },
        { "shift", { false, false, false, false } },
        { "caps", { false, false, false, false } },
        { "F13", { false, false, false, false } },
        { "space", { false, false, false, false } },
        { "ctrl+cmd", { false, false, false, false } },
        { "no such key", { false, false, false, false } },
        { "opt", { true, true, true, true } },
        { "ctrl", { false, false, true, false } },
        { "cmd", { false, false, false, true } },
        { "ctrl+opt", { false, false, true, false } },
        { "cmd+opt", { false, false, false, true } },
        { "opt+shift", { false, false, false, false } },
    };
    open();
    for (const auto& row : cases) {
        for (std::size_t chord = 0; chord < AdvancedView::chords.size(); ++chord) {
            SCOPED_TRACE(
                std::string(row.dictationKey) + " with " + std::string(AdvancedView::chords[chord].name));
            const std::string name(AdvancedView::chords[chord].name);
            const std::string other = chord == 0 ? "right-opt" : "left-opt";
            state.setPushToTalkKey("fn");
            state.setSelectionPolishKey(other);
            state.setSelectionPolishEnabled(false);
            state.setPushToTalkKey(row.dictationKey);
            calls.clear();
            state.setToast(std::nullopt);

            // The menu.
            choose(view->chordChip().menu(), AdvancedView::polishKeyLabel(name));
            if (row.blocked[chord]) {
                EXPECT_EQ(state.toast(), "That shortcut is already used for dictation");
                EXPECT_EQ(state.selectionPolishKey(), other);
                EXPECT_TRUE(calls.empty());
                continue;
            }
            EXPECT_EQ(state.selectionPolishKey(), name);
            EXPECT_EQ(state.settings().string("wm.selectionPolishKey"), name);
            EXPECT_EQ(view->chordChip().label(), AdvancedView::polishKeyLabel(name));
            EXPECT_EQ(calls, std::vector<std::string> { "chord " + name });
        }
        // The switch, with each chord stored.
        for (std::size_t chord = 0; chord < AdvancedView::chords.size(); ++chord) {
            SCOPED_TRACE(std::string(row.dictationKey) + " switching on with "
                + std::string(AdvancedView::chords[chord].name));
            state.setSelectionPolishKey(std::string(AdvancedView::chords[chord].name));
            state.setSelectionPolishEnabled(false);
            calls.clear();
            state.setToast(std::nullopt);
            view->quickPolishToggle().click();
            if (row.blocked[chord]) {
                EXPECT_FALSE(state.selectionPolishEnabled());
                EXPECT_EQ(state.settings().boolean("wm.selectionPolishEnabled"), false);
                EXPECT_EQ(state.toast(), "Choose a different polishing shortcut first");
                EXPECT_TRUE(calls.empty());
            } else {
                EXPECT_TRUE(state.selectionPolishEnabled());
                EXPECT_EQ(calls, std::vector<std::string> { "polish on" });
            }
        }
    }
}

TEST_F(AdvancedViewTest, AStoredUnknownChordCountsAsLeftAlt)
{
    state.setSelectionPolishKey("hyper+opt");
    state.setSelectionPolishEnabled(false);
    state.setPushToTalkKey("opt");
    open();
    EXPECT_EQ(view->chordChip().label(), "Left Alt");
    view->quickPolishToggle().click();
    EXPECT_FALSE(state.selectionPolishEnabled());
    EXPECT_EQ(state.toast(), "Choose a different polishing shortcut first");

    state.setPushToTalkKey("ctrl");
    view->quickPolishToggle().click();
    EXPECT_TRUE(state.selectionPolishEnabled());
    view->quickPolishToggle().click();
    EXPECT_FALSE(state.selectionPolishEnabled());
    EXPECT_EQ(calls, (std::vector<std::string> { "polish on", "polish off" }));
}

TEST_F(AdvancedViewTest, TheChordChipShowsItsChevron)
{
    ASSERT_NE(Symbol::named("chevron.down"), nullptr);
    open();
    const QImage image = view->chordChip().grab().toImage();
    const int right = image.width() - static_cast<int>(image.devicePixelRatio() * 12);
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = right - static_cast<int>(image.devicePixelRatio() * 9); x < right; ++x)
            inked += image.pixelColor(x, y).lightness() < 100;
    }
    EXPECT_GT(inked, 4);
    EXPECT_EQ(view->chordChip().menu().actions().size(), 4);
    EXPECT_EQ(view->chordChip().menu().actions().at(3)->text(), "Super+Alt");
}

// Recordings in the data folder aged 10 and 40 days, as WAV and record pairs.
class AdvancedRetentionTest : public AdvancedViewTest {
protected:
    AdvancedRetentionTest()
    {
        writePair("young", std::chrono::hours(24 * 10));
        writePair("old", std::chrono::hours(24 * 40));
    }

    void writePair(const std::string& base, std::chrono::hours age)
    {
        for (const fs::path& file : { data / "recordings" / "audio" / (base + ".wav"),
                 data / "recordings" / "meta" / (base + ".json") }) {
            fs::create_directories(file.parent_path());
            std::ofstream(file, std::ios::binary) << "x";
            fs::last_write_time(file, std::chrono::file_clock::from_sys(clock.wallNow() - age));
        }
    }

    std::vector<std::string> wavs()
    {
        waitForRecordings();
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(data / "recordings" / "audio"))
            names.push_back(entry.path().stem().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    void start(RecordingRetention window, std::optional<int> lastFinite = std::nullopt)
    {
        state.setRecordingRetention(window);
        state.setLastFiniteRetentionCount(lastFinite);
        open();
    }

    void tapUnit(int segment) { view->unitControl().segment(segment).click(); }
};

TEST_F(AdvancedRetentionTest, ShorteningAsksAndOnlyAConfirmationDeletes)
{
    start(RecordingRetention::months(3));
    EXPECT_EQ(view->lastFiniteRetentionCount(), 3);
    tapUnit(0);
    ASSERT_TRUE(state.confirm());
    EXPECT_EQ(state.confirm()->title, "Delete recordings older than 3 weeks?");
    EXPECT_EQ(state.confirm()->message,
        "Keeping recordings for 3 weeks removes every recording older than that from this computer — now, "
        "and "
        "after each dictation. This can’t be undone.");
    EXPECT_EQ(state.confirm()->confirmLabel, "Delete older");
    EXPECT_EQ(state.confirm()->confirmKind, ToyButtonKind::danger);

    answer(false);
    EXPECT_EQ(state.recordingRetention(), RecordingRetention::months(3));
    EXPECT_EQ(view->unitControl().highlight(1) > 0.5, true);
    EXPECT_EQ(view->countChip().current(), "3");
    EXPECT_EQ(wavs(), (std::vector<std::string> { "old", "young" }));

    tapUnit(0);
    answer(true);
    EXPECT_EQ(state.settings().string("wm.recordingRetention"), "weeks:3");
    EXPECT_EQ(state.lastFiniteRetentionCount(), 3);
    EXPECT_EQ(view->lastFiniteRetentionCount(), 3);
    EXPECT_EQ(wavs(), std::vector<std::string> { "young" });
    EXPECT_FALSE(fs::exists(data / "recordings" / "meta" / "old.json"));
    EXPECT_TRUE(fs::exists(data / "recordings" / "meta" / "young.json"));
}

struct RetentionCase {
    const char* name;
    RecordingRetention from;
    std::optional<int> lastFinite;
    // A unit segment tapped, or a count chosen in the menu.
    std::optional<int> unit;
    std::optional<int> count;
    bool asks;
    std::string stored;
};

TEST_F(AdvancedRetentionTest, EachChangeAsksOrCommitsAsItsLengthSays)
{
    using R = RecordingRetention;
    const std::vector<RetentionCase> cases {
        { "longer unit at once", R::weeks(2), std::nullopt, 1, std::nullopt, false, "months:2" },
        { "fewer weeks ask", R::weeks(10), std::nullopt, std::nullopt, 3, true, "weeks:3" },
        { "more weeks at once", R::weeks(10), std::nullopt, std::nullopt, 12, false, "weeks:12" },
        { "forever never asks", R::weeks(1), std::nullopt, 2, std::nullopt, false, "forever" },
        { "leaving forever asks", R::forever(), 5, 1, std::nullopt, true, "months:5" },
        { "remembered count clamped", R::forever(), 30, 0, std::nullopt, true, "weeks:12" },
        { "no remembered count", R::forever(), std::nullopt, 0, std::nullopt, true, "weeks:12" },
        { "same count", R::weeks(4), std::nullopt, std::nullopt, 4, false, "weeks:4" },
        { "same unit", R::months(2), std::nullopt, 1, std::nullopt, false, "months:2" },
        { "same forever", R::forever(), std::nullopt, 2, std::nullopt, false, "forever" },
        { "a count while forever", R::forever(), std::nullopt, std::nullopt, 3, false, "forever" },
        { "weeks(52) to months keeps the stored maximum", R::weeks(52), std::nullopt, 1, std::nullopt, false,
            "months:36" },
        { "a stored count above 12 is kept", R::months(20), std::nullopt, 0, std::nullopt, true, "weeks:20" },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        window.reset();
        drainMainLoop();
        start(row.from, row.lastFinite);
        const std::string before = state.settings().string("wm.recordingRetention").value_or("");
        if (row.unit)
            tapUnit(*row.unit);
        else
            choose(view->countChip().menu(), QString::number(*row.count));
        EXPECT_EQ(state.confirm().has_value(), row.asks);
        if (row.asks) {
            EXPECT_EQ(state.settings().string("wm.recordingRetention"), before);
            answer(true);
        }
        EXPECT_EQ(state.settings().string("wm.recordingRetention"), row.stored);
        EXPECT_EQ(view->countChip().isVisible(), row.stored != "forever");
    }
}

TEST_F(AdvancedRetentionTest, TheUnitRulesAsAPlainTable)
{
    using C = RetentionWindowChoice;
    using R = RecordingRetention;
    EXPECT_EQ(C::forUnit(1, R::weeks(52), std::nullopt), R::months(36));
    EXPECT_EQ(C::forUnit(0, R::months(36), std::nullopt), R::weeks(36));
    EXPECT_EQ(C::forUnit(1, R::forever(), 0), R::months(1));
    EXPECT_EQ(C::forUnit(2, R::weeks(3), 7), R::forever());
    EXPECT_EQ(C::forCount(5, R::forever()), std::nullopt);
    EXPECT_EQ(C::step(R::months(1), R::weeks(4)), C::Step::commit);
    EXPECT_EQ(C::step(R::weeks(4), R::months(1)), C::Step::ask);
    EXPECT_EQ(C::step(R::months(36), R::weeks(52)), C::Step::commit);
}

TEST_F(AdvancedRetentionTest, OpenCreatesTheRecordingsFolderFirst)
{
    fs::remove_all(data / "recordings");
    open();
    view->openFolderChip().click();
    ASSERT_EQ(opened.size(), 1U);
    EXPECT_EQ(opened.front(), QUrl::fromLocalFile(QString::fromStdString((data / "recordings").string())));
    EXPECT_TRUE(fs::is_directory(data / "recordings"));
}

TEST_F(AdvancedViewTest, NotificationsFollowTheDesktopsAnswer)
{
    struct Case {
        const char* name;
        bool grant;
        std::optional<std::string> failure;
        bool on;
    };
    const std::vector<Case> cases {
        { "granted", true, std::nullopt, true },
        { "refused", false, std::nullopt, false },
        { "no server", true, std::string("no server"), false },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        window.reset();
        drainMainLoop();
        state.settings().remove(AdvancedView::noticesEnabledKey);
        state.setToast(std::nullopt);
        fakeCenter.grant = row.grant;
        fakeCenter.requestFailure = row.failure;
        open();
        EXPECT_FALSE(view->notificationsToggle().isChecked() || view->noticeBannersEnabled());
        view->notificationsToggle().click();
        EXPECT_TRUE(view->noticeBannersEnabled());
        drainMainLoop();
        EXPECT_EQ(view->noticeBannersEnabled(), row.on);
        EXPECT_EQ(storedNoticeFlag(), row.on);
        if (row.on)
            EXPECT_EQ(state.toast(), std::nullopt);
        else
            EXPECT_EQ(state.toast(), "Enable Tessary notifications in your desktop's settings");
    }
    const int requests = fakeCenter.requests;
    view->notificationsToggle().click();
    view->notificationsToggle().click();
    drainMainLoop();
    EXPECT_EQ(fakeCenter.requests, requests + 1);
}

TEST_F(AdvancedViewTest, SwitchingNotificationsOffOnlyStoresFalse)
{
    state.settings().set(AdvancedView::noticesEnabledKey, true);
    open();
    EXPECT_TRUE(view->noticeBannersEnabled());
    view->notificationsToggle().click();
    drainMainLoop();
    EXPECT_FALSE(view->noticeBannersEnabled());
    EXPECT_EQ(storedNoticeFlag(), false);
    EXPECT_EQ(fakeCenter.requests, 0);
    EXPECT_EQ(state.toast(), std::nullopt);
}

TEST_F(AdvancedViewTest, AnAnswerAfterTheSwitchFlippedBackIsDropped)
{
    HeldNotificationCenter held;
    open(held);
    view->notificationsToggle().click();
    pumpUntil([&] { return held.requests == 1; });
    view->notificationsToggle().click();
    EXPECT_FALSE(view->noticeBannersEnabled());
    EXPECT_EQ(storedNoticeFlag(), false);

    held.answer(true);
    pumpUntil([&] { return held.answered == 1; });
    drainMainLoop();
    EXPECT_FALSE(view->noticeBannersEnabled());
    EXPECT_EQ(storedNoticeFlag(), false);

    // The latest flip's answer counts.
    view->notificationsToggle().click();
    pumpUntil([&] { return held.requests == 2; });
    held.answer(false);
    pumpUntil([&] { return !view->noticeBannersEnabled(); });
    EXPECT_EQ(storedNoticeFlag(), false);
    EXPECT_EQ(state.toast(), "Enable Tessary notifications in your desktop's settings");
}

TEST_F(AdvancedViewTest, EraseAndResetRunOnlyWhenConfirmed)
{
    open();
    view->eraseButton().click();
    ASSERT_TRUE(state.confirm());
    EXPECT_EQ(state.confirm()->title, "Erase writing and recordings?");
    EXPECT_EQ(state.confirm()->confirmLabel, "Erase content");
    EXPECT_EQ(state.confirm()->confirmKind, ToyButtonKind::danger);
    EXPECT_TRUE(state.confirm()->message.starts_with(
        "Clears saved audio, transcripts, History and writing diagnostics on this computer. "));
    EXPECT_TRUE(state.confirm()->message.ends_with(" This can't be undone."));
    const QUuid eraseID = state.confirm()->id;
    answer(false);
    EXPECT_TRUE(calls.empty());

    view->resetButton().click();
    ASSERT_TRUE(state.confirm());
    EXPECT_NE(state.confirm()->id, eraseID);
    EXPECT_EQ(state.confirm()->title, "Reset Tessary on this computer?");
    EXPECT_EQ(state.confirm()->confirmLabel, "Reset Tessary");
    EXPECT_TRUE(state.confirm()->message.ends_with(" Setup starts again. This can't be undone."));
    answer(false);
    EXPECT_TRUE(calls.empty());

    view->eraseButton().click();
    answer(true);
    view->resetButton().click();
    answer(true);
    EXPECT_EQ(calls, (std::vector<std::string> { "delete all", "reset" }));
}

TEST_F(AdvancedViewTest, TheNoticesOpenAsSelectableTextAndCloseAgain)
{
    open();
    EXPECT_EQ(view->noticesButton().objectName(), "advanced.thirdPartyNotices");
    EXPECT_EQ(view->noticesButton().text(), "View notices");
    EXPECT_FALSE(view->noticesText().isVisible());

    view->noticesButton().click();
    EXPECT_TRUE(view->showingThirdPartyLicenses());
    EXPECT_EQ(view->noticesButton().text(), "Hide notices");
    EXPECT_TRUE(view->noticesText().isVisible());
    EXPECT_TRUE(view->noticesText().textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_GT(view->noticesText().height(), 400);

    view->noticesButton().click();
    EXPECT_EQ(view->noticesButton().text(), "View notices");
    EXPECT_FALSE(view->noticesText().isVisible());

    // A new page starts hidden.
    window.reset();
    open();
    EXPECT_EQ(view->noticesButton().text(), "View notices");
}

TEST(AdvancedNotices, TheDocumentCreditsEachModelAndLibrary)
{
    const QString document = AdvancedView::noticesDocument();
    ASSERT_FALSE(document.isEmpty());
    EXPECT_TRUE(document.startsWith("Tessary — third-party notices and licences\n"));
    for (const char* credited : { "1. Parakeet TDT 0.6B v3", "PocketSphinx", "Qwen3", "Qt 6", "Boost", "ICU",
             "nlohmann/json", "OpenSSL", "libcurl", "FFmpeg", "OpenBLAS", "Inter", "Bricolage Grotesque" })
        EXPECT_TRUE(document.contains(QString::fromUtf8(credited))) << credited;
    for (const char* licence : { "CC BY 4.0", "Apache License 2.0", "Boost Software License 1.0",
             "MIT License", "GNU Lesser General Public License", "SIL Open Font License 1.1" })
        EXPECT_TRUE(document.contains(QString::fromUtf8(licence))) << licence;
    EXPECT_EQ(document.count("\n   Changes: "), 18);
}

} // namespace
} // namespace tessary
