// The pill's window on a private desktop: openbox, two 1280 × 1024 monitors, no compositing manager. The
// controller runs on a manual clock; the pointer, clicks and keys come from xdotool, a client of its own.
#include "App/AppState.h"
#include "App/OnboardingStatus.h"
#include "App/QtGeneralPasteboard.h"
#include "Audio/SoundCues.h"
#include "Foundation/ManualClock.h"
#include "Foundation/MemorySettingsStore.h"
#include "Pill/PanelAnnouncer.h"
#include "Pill/PillController.h"
#include "Pill/PillView.h"
#include "Pill/PillWindow.h"
#include "Platform/Appearance/FakeAppearance.h"
#include "Platform/Overlay/QtScreenLayout.h"
#include "Platform/Overlay/XInputPointerMonitor.h"
#include "Platform/Overlay/XcbOverlayPanel.h"
#include "Platform/Sound/FakeCuePlayer.h"
#include "Theme/FrameTicker.h"
#include "support/AccessibilityTestApp.h"
#include "support/DesktopSession.h"
#include "support/MainLoop.h"
#include "support/TestStoreFiles.h"
#include "support/XclipOutput.h"
#include "support/XdotoolPointer.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>
#include <xcb/shape.h>
#include <xcb/xcb.h>

namespace tessary {
namespace {

constexpr int strutHeight = 30;
const QColor beneathColour(0x12, 0xab, 0x34);

xcb_connection_t* qtConnection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_atom_t internAtom(const char* name)
{
    xcb_connection_t* c = qtConnection();
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Runs a desktop tool while the main loop keeps running (the tool may need this program to answer, as the
// clipboard's owner does) and returns its standard output.
std::string runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(testing::pumpUntil([&] { return process.state() == QProcess::NotRunning; }))
        << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << " " << arguments.join(' ').toStdString()
                                     << ": " << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput().trimmed().toStdString();
}

void xdotool(const QStringList& arguments)
{
    runTool(QStringLiteral("xdotool"), arguments);
}

// Lets the X server, the window manager and Qt catch up: a round trip of an outside client, then the
// events that follow it.
void settleDesktop()
{
    runTool(QStringLiteral("xdotool"), { QStringLiteral("getmouselocation") });
    testing::drainMainLoop();
}

// The height of the first desktop's work area on the root window, or 0 before the window manager sets it.
std::uint32_t workAreaHeight()
{
    xcb_connection_t* c = qtConnection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c,
            xcb_get_property(c, 0, screen->root, internAtom("_NET_WORKAREA"), XCB_ATOM_CARDINAL, 0, 4),
            nullptr),
        &std::free);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 16) {
        return 0;
    }
    return static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()))[3];
}

constexpr std::chrono::seconds workAreaGuard(120);

// A dock along the bottom of the left monitor that reserves 30 px, as a taskbar does.
class BottomStrut {
public:
    BottomStrut()
    {
        xcb_connection_t* c = qtConnection();
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        window_ = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 1024 - strutHeight, 1280,
            strutHeight, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        const xcb_atom_t dock = internAtom("_NET_WM_WINDOW_TYPE_DOCK");
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, internAtom("_NET_WM_WINDOW_TYPE"),
            XCB_ATOM_ATOM, 32, 1, &dock);
        const std::uint32_t partial[12] = { 0, 0, 0, strutHeight, 0, 0, 0, 0, 0, 0, 0, 1279 };
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, internAtom("_NET_WM_STRUT_PARTIAL"),
            XCB_ATOM_CARDINAL, 32, 12, partial);
        xcb_map_window(c, window_);
        xcb_flush(c);
    }
    ~BottomStrut()
    {
        xcb_destroy_window(qtConnection(), window_);
        xcb_flush(qtConnection());
    }

private:
    xcb_window_t window_;
};

// An ordinary window of one colour that counts the clicks it receives.
class Beneath final : public QWidget {
public:
    explicit Beneath(const QRect& frame)
    {
        setWindowFlag(Qt::FramelessWindowHint);
        setGeometry(frame);
    }
    int presses = 0;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), beneathColour); }
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

QScreen* screenNamed(const char* name)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() == QLatin1String(name)) {
            return screen;
        }
    }
    return nullptr;
}

// The top-level window of the root that holds `window` (the window manager's frame, if any).
xcb_window_t topLevelOf(xcb_window_t window)
{
    xcb_connection_t* c = qtConnection();
    for (;;) {
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr), &std::free);
        if (!tree || tree->parent == tree->root) {
            return window;
        }
        window = tree->parent;
    }
}

// The place of a top-level window in the root's stacking order, bottom first.
int stackingIndex(xcb_window_t window)
{
    xcb_connection_t* c = qtConnection();
    const xcb_window_t top = topLevelOf(window);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, screen->root), nullptr), &std::free);
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int index = 0; index < xcb_query_tree_children_length(tree.get()); ++index) {
        if (children[index] == top) {
            return index;
        }
    }
    return -1;
}

bool isViewable(xcb_window_t window)
{
    xcb_connection_t* c = qtConnection();
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> reply(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr), &std::free);
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

// The window's input shape, as the X server has it.
std::vector<QRect> inputShape(xcb_window_t window)
{
    xcb_connection_t* c = qtConnection();
    std::unique_ptr<xcb_shape_get_rectangles_reply_t, decltype(&std::free)> reply(
        xcb_shape_get_rectangles_reply(c, xcb_shape_get_rectangles(c, window, XCB_SHAPE_SK_INPUT), nullptr),
        &std::free);
    std::vector<QRect> rectangles;
    if (reply) {
        const xcb_rectangle_t* each = xcb_shape_get_rectangles_rectangles(reply.get());
        for (int index = 0; index < xcb_shape_get_rectangles_rectangles_length(reply.get()); ++index) {
            rectangles.emplace_back(each[index].x, each[index].y, each[index].width, each[index].height);
        }
    }
    return rectangles;
}

xcb_window_t focusedWindow()
{
    return static_cast<xcb_window_t>(std::stoul(runTool(QStringLiteral("xdotool"), { "getwindowfocus" })));
}

// The whole pill on the desktop: the real X11 layers, the controller on a manual clock, the clipboard.
class PillWindowOnDesktop : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        strut = new BottomStrut;
        // The window manager takes the strut when it manages the dock, and Qt when the root's work area
        // property changes; on a loaded machine either can take a while.
        ASSERT_TRUE(testing::pumpUntil([] { return workAreaHeight() == 1024 - strutHeight; }, workAreaGuard))
            << "the window manager never took the strut into the work area";
        ASSERT_TRUE(testing::pumpUntil(
            [] {
                QScreen* left = screenNamed("left");
                return left != nullptr && left->availableGeometry().height() == 1024 - strutHeight;
            },
            workAreaGuard))
            << "Qt never took the work area of the window manager";
    }
    static void TearDownTestSuite()
    {
        delete strut;
        strut = nullptr;
    }

    PillWindowOnDesktop() { pill.setEngine(recordingTable()); }

    ~PillWindowOnDesktop() override
    {
        window.reset();
        testing::drainMainLoop();
    }

    void install()
    {
        ASSERT_TRUE(panel && pointer) << "no X11 layers";
        window = std::make_unique<PillWindow>(
            PillWindow::Desktop { *panel, *pointer, screens, appearance, ticker, &announcer },
            [this] { return pillEnabled; });
        window->install(pill);
        settle();
    }

    EngineActions recordingTable()
    {
        EngineActions table;
        auto record = [this](const char* name) { return [this, name] { commands.push_back(name); }; };
        table.preWarmMic = record("preWarmMic");
        table.startDictation = record("startDictation");
        table.finishDictation = record("finishDictation");
        table.cancelDictation = record("cancelDictation");
        table.discardDictation = record("discardDictation");
        table.undoDictation = record("undoDictation");
        table.lockDictation = record("lockDictation");
        table.hasTextSelection = [] { return false; };
        table.polishSelection = [] { return false; };
        return table;
    }

    // Lets the controller's tasks, the window's observers and the desktop catch up, and ends every motion.
    void settle()
    {
        testing::drainMainLoop();
        clock.advance(std::chrono::seconds(1));
        settleDesktop();
        testing::drainMainLoop();
    }

    void advance(Clock::Duration duration)
    {
        testing::drainMainLoop();
        clock.advance(duration);
        testing::drainMainLoop();
        settleDesktop();
    }

    xcb_window_t panelId() const { return static_cast<xcb_window_t>(window->panelWidget()->winId()); }
    QPoint pillCentre() const { return window->pillScreenRect().center().toPoint(); }

    void moveTo(QPoint point)
    {
        xdotool({ "mousemove", QString::number(point.x()), QString::number(point.y()) });
        settleDesktop();
    }

    void clickAt(QPoint point)
    {
        moveTo(point);
        xdotool({ "click", "1" });
        settle();
    }

    void offer(const std::string& text)
    {
        pill.applyStage(DictationStage::copyOffer(text, "No paste area selected"));
        settle();
        testing::pumpUntil([&] { return panel->hasKeyboardFocus(); }, std::chrono::seconds(5));
    }

    static inline BottomStrut* strut = nullptr;
    std::unique_ptr<platform::XcbOverlayPanel> panel = platform::XcbOverlayPanel::open();
    std::unique_ptr<platform::XInputPointerMonitor> pointer = platform::XInputPointerMonitor::open();
    platform::QtScreenLayout screens;
    platform::FakeAppearance appearance;
    ManualClock clock;
    FrameTicker ticker { clock };
    PanelAnnouncer announcer;
    MemorySettingsStore settings;
    testing::TestStoreFiles storeFiles;
    QtGeneralPasteboard pasteboard;
    AppState state { settings, clock, pasteboard, storeFiles.files(), storeFiles.dataFolder() };
    platform::FakeCuePlayer player;
    SoundCues cues { player, state };
    OnboardingStatus onboarding;
    PillController pill { PillController::Services {
        clock, cues, pasteboard, announcer, onboarding, settings, {} } };
    std::vector<std::string> commands;
    bool pillEnabled = true;
    std::unique_ptr<PillWindow> window;
};

TEST_F(PillWindowOnDesktop, StandsSixPixelsAboveTheStrutOnThePointersMonitor)
{
    moveTo({ 300, 300 });
    install();
    window->show();
    settle();
    EXPECT_EQ(window->panelWidget()->geometry(), QRect(440, 588, 400, 400));
    EXPECT_TRUE(isViewable(panelId()));
    EXPECT_FALSE(panel->isTranslucent()) << "openbox composites nothing";
}

TEST_F(PillWindowOnDesktop, WakesOnThePointersMonitorAndNeverMovesMidTake)
{
    moveTo({ 300, 300 });
    install();
    window->show();
    moveTo({ 1280 + 300, 300 });
    EXPECT_EQ(window->panelWidget()->x(), 440) << "at rest it stays";

    pill.startRecording(false);
    settle();
    const QRect right = screenNamed("right")->availableGeometry();
    EXPECT_EQ(
        window->panelWidget()->geometry(), QRect(1280 + 440, right.y() + right.height() - 6 - 400, 400, 400));
    moveTo({ 300, 300 });
    pill.finishRecording();
    settle();
    EXPECT_EQ(window->panelWidget()->x(), 1280 + 440) << "the take goes on where it began";
}

TEST_F(PillWindowOnDesktop, ClicksBesideThePillReachTheWindowBelowAndOnDictateThePill)
{
    Beneath beneath(QRect(0, 400, 1280, 594));
    beneath.show();
    moveTo({ 300, 300 });
    install();
    window->show();
    settle();

    const QRectF hit = window->pillScreenRect();
    clickAt(QPoint(int(hit.right()) + 20, int(hit.center().y())));
    EXPECT_EQ(beneath.presses, 1) << "20 px beside the pill";

    moveTo(pillCentre());
    settle();
    ASSERT_EQ(pill.state(), PillState::prompt);
    const auto controls = window->view()->controls();
    auto dictate = std::find_if(controls.begin(), controls.end(),
        [](const PillView::Control& control) { return control.name == QLatin1String("Dictate"); });
    ASSERT_NE(dictate, controls.end());
    clickAt(window->panelWidget()->mapToGlobal(dictate->rect.center().toPoint()));
    EXPECT_EQ(pill.state(), PillState::lock);
    EXPECT_EQ(beneath.presses, 1);
}

TEST_F(PillWindowOnDesktop, InCancelTheHitAreaStandsSixPixelsHigher)
{
    moveTo({ 300, 300 });
    install();
    window->show();
    pill.startRecording(false);
    settle();
    const std::vector<QRect> recording = inputShape(panelId());
    pill.cancelRecording(true);
    settle();
    const std::vector<QRect> cancelled = inputShape(panelId());
    ASSERT_EQ(recording.size(), 1u);
    ASSERT_EQ(cancelled.size(), 1u);
    EXPECT_EQ(recording[0], QRect(200 - 54, 400 - 42, 108, 46));
    EXPECT_EQ(cancelled[0].bottom(), recording[0].bottom() - 6);
}

TEST_F(PillWindowOnDesktop, TheHiddenRestPassesEveryClickAndNeverOpensThePrompt)
{
    Beneath beneath(QRect(0, 400, 1280, 594));
    beneath.show();
    pill.setRestHidden(true);
    moveTo({ 300, 300 });
    install();
    window->show();
    settle();
    EXPECT_TRUE(inputShape(panelId()).empty());
    clickAt(pillCentre());
    EXPECT_EQ(beneath.presses, 1);
    EXPECT_EQ(pill.state(), PillState::micro);
    EXPECT_TRUE(commands.empty());
}

TEST_F(PillWindowOnDesktop, WithoutACompositorTheDesktopShowsThroughAbovethePill)
{
    Beneath beneath(QRect(0, 400, 1280, 594));
    beneath.show();
    moveTo({ 300, 300 });
    install();
    window->show();
    pill.startRecording(false);
    settle();
    const auto screenColourAt = [](QPoint point) {
        return QColor(QGuiApplication::primaryScreen()
                          ->grabWindow(0, point.x(), point.y(), 1, 1)
                          .toImage()
                          .pixel(0, 0));
    };
    // A loaded machine may show the pill's first frame a little after the desktop settled.
    EXPECT_TRUE(testing::pumpUntil([&] { return screenColourAt(pillCentre()) != beneathColour; }))
        << "the pill itself is drawn";
    EXPECT_EQ(screenColourAt(pillCentre() - QPoint(0, 50)), beneathColour);
}

TEST_F(PillWindowOnDesktop, TheWindowManagerKeepsItAboveOnEveryDesktopOutOfTaskbarAndPager)
{
    moveTo({ 300, 300 });
    install();
    window->show();
    settle();
    const std::string states
        = runTool(QStringLiteral("xprop"), { "-id", QString::number(panelId()), "_NET_WM_STATE" });
    for (const char* expected :
        { "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER" }) {
        EXPECT_NE(states.find(expected), std::string::npos) << states;
    }
    // Openbox keeps a sticky window on desktop 0xffffffff and leaves _NET_WM_STATE_STICKY out of the state
    // it publishes.
    const std::string desktop
        = runTool(QStringLiteral("xprop"), { "-id", QString::number(panelId()), "_NET_WM_DESKTOP" });
    EXPECT_NE(desktop.find("4294967295"), std::string::npos) << desktop;

    xdotool({ "set_desktop", "1" });
    Beneath raised(QRect(0, 400, 1280, 594));
    raised.show();
    raised.raise();
    settle();
    EXPECT_TRUE(isViewable(panelId()));
    // The window manager restacks after the raise has returned.
    const auto raisedId = static_cast<xcb_window_t>(raised.winId());
    EXPECT_TRUE(testing::pumpUntil([&] { return stackingIndex(panelId()) > stackingIndex(raisedId); }))
        << "the panel stands at " << stackingIndex(panelId()) << ", the raised window at "
        << stackingIndex(raisedId);
    xdotool({ "set_desktop", "0" });
    // The window manager switches back, and hands the focus on, after the call has returned: the next test
    // must start on the first desktop with the focus settled.
    EXPECT_TRUE(testing::pumpUntil([] { return testing::runXdotool({ "get_desktop" }) == "0"; }));
    settleDesktop();
}

TEST_F(PillWindowOnDesktop, ThePanelTakesTheFocusOnlyForAnOfferAndGivesItBack)
{
    testing::AccessibilityTestApp app(testing::desktopSession());
    app.run("focus editor");
    settleDesktop();
    const xcb_window_t editor = focusedWindow();
    moveTo({ 300, 300 });
    install();
    window->show();
    moveTo(pillCentre());
    clickAt(pillCentre());
    pill.startRecording(false);
    settle();
    pill.finishRecording();
    settle();
    pill.applyStage(DictationStage::done());
    settle();
    EXPECT_EQ(focusedWindow(), editor) << "hover, a take and clicks leave the focus where it is";

    offer("the recovered words");
    EXPECT_EQ(focusedWindow(), panelId());
    // Openbox binds Alt+Escape for itself (it lowers and unfocuses the window), so that chord is left to the
    // unit tests.
    xdotool({ "key", "ctrl+shift+c" });
    settle();
    EXPECT_TRUE(pill.copyOfferText()) << "other chords do nothing";

    // Qt's event thread may hand the key over after the desktop has answered: wait for the offer to go.
    xdotool({ "key", "ctrl+c" });
    EXPECT_TRUE(testing::pumpUntil([&] { return !pill.copyOfferText(); }));
    EXPECT_EQ(testing::readClipboardWithXclip("UTF8_STRING"), "the recovered words");
    EXPECT_TRUE(testing::pumpUntil([&] { return focusedWindow() == editor; }, std::chrono::seconds(5)));

    offer("another take");
    xdotool({ "key", "Escape" });
    EXPECT_TRUE(testing::pumpUntil([&] { return !pill.copyOfferText(); }));
    EXPECT_TRUE(testing::pumpUntil([&] { return focusedWindow() == editor; }, std::chrono::seconds(5)));
}

TEST_F(PillWindowOnDesktop, WithThePillOffTheOfferAloneBringsThePanelAndTakesItAway)
{
    pillEnabled = false;
    moveTo({ 300, 300 });
    install();
    offer("expires");
    EXPECT_TRUE(isViewable(panelId()));
    advance(PillController::copyOfferLifetime);
    EXPECT_FALSE(isViewable(panelId())) << "the expiry takes the panel away";

    offer("copied");
    xdotool({ "key", "ctrl+c" });
    settle();
    ASSERT_TRUE(pill.notice());
    EXPECT_TRUE(isViewable(panelId()));
    advance(PillController::noticeLifetime);
    EXPECT_FALSE(isViewable(panelId())) << "2.6 s after Ctrl+C";
}

TEST_F(PillWindowOnDesktop, AClickBesideARecordingPillWithANoticePassesThrough)
{
    Beneath beneath(QRect(0, 400, 1280, 594));
    beneath.show();
    moveTo({ 300, 300 });
    install();
    window->show();
    pill.startRecording(false);
    pill.applyStage(DictationStage::notice("microphone busy"));
    settle();
    ASSERT_TRUE(pill.notice());
    clickAt(pillCentre() + QPoint(60, 0));
    EXPECT_EQ(beneath.presses, 1);
}

} // namespace
} // namespace tessary
