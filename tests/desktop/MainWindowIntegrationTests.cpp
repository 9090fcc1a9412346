// The main window on a private desktop (openbox): made and reopened through the window opener, configured
// by the window configurator over the desktop's compositor watch; and the application itself, started as a
// process of its own. The pointer, its button and the keys come from xdotool through XTest, so the window
// manager sees what a user does; sizes and shapes are read back from the X server.
#include "App/AppState.h"
#include "App/FakeGeneralPasteboard.h"
#include "App/OnboardingStatus.h"
#include "Components/IconButton.h"
#include "Components/MainWindowOpener.h"
#include "Components/PageFactory.h"
#include "Components/RootView.h"
#include "Components/Sidebar.h"
#include "Components/SidebarItem.h"
#include "Components/TopBezel.h"
#include "Components/WindowConfigurator.h"
#include "Foundation/ManualClock.h"
#include "Foundation/MemorySettingsStore.h"
#include "Maker/UpdateController.h"
#include "Platform/Compositor/Compositor.h"
#include "Theme/FrameTicker.h"
#include "Theme/Theme.h"
#include "support/MainLoop.h"
#include "support/TemporaryFolder.h"
#include "support/TestStoreFiles.h"
#include "support/XdotoolPointer.h"

#include <QApplication>
#include <QLayout>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>
#include <xcb/shape.h>
#include <xcb/xcb.h>

namespace tessary {
namespace {

template <typename T> using MainDeskReply = std::unique_ptr<T, decltype(&std::free)>;

xcb_connection_t* mainDeskConnection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// The window's size as the X server has it.
QSize mainDeskServerSize(const QWidget& window)
{
    xcb_connection_t* c = mainDeskConnection();
    MainDeskReply<xcb_get_geometry_reply_t> reply(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, static_cast<xcb_window_t>(window.winId())), nullptr),
        &std::free);
    return reply ? QSize(reply->width, reply->height) : QSize();
}

// Whether a point of the window lies in its bounding shape on the X server.
bool mainDeskShapeContains(const QWidget& window, QPoint at)
{
    xcb_connection_t* c = mainDeskConnection();
    MainDeskReply<xcb_shape_get_rectangles_reply_t> reply(
        xcb_shape_get_rectangles_reply(c,
            xcb_shape_get_rectangles(c, static_cast<xcb_window_t>(window.winId()), XCB_SHAPE_SK_BOUNDING),
            nullptr),
        &std::free);
    if (!reply) {
        return false;
    }
    const xcb_rectangle_t* each = xcb_shape_get_rectangles_rectangles(reply.get());
    for (int index = 0; index < xcb_shape_get_rectangles_rectangles_length(reply.get()); ++index) {
        if (QRect(each[index].x, each[index].y, each[index].width, each[index].height).contains(at)) {
            return true;
        }
    }
    return false;
}

// The corners are cut when the top-left corner lies outside the shape while the top edge's middle lies in
// it.
bool mainDeskCornersCut(const QWidget& window)
{
    return !mainDeskShapeContains(window, { 0, 0 })
        && mainDeskShapeContains(window, { window.width() / 2, 0 });
}

// A plain window that takes the focus away from the main window.
class MainDeskOtherWindow final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::darkGreen); }
};

// Another X client that holds the screen's compositor selection, as a compositing manager does.
class MainDeskCompositorOwner {
public:
    MainDeskCompositorOwner()
        : connection_(xcb_connect(std::getenv("DISPLAY"), nullptr))
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        xcb_window_t window = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
            XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const char* name = "_NET_WM_CM_S0";
        MainDeskReply<xcb_intern_atom_reply_t> atom(
            xcb_intern_atom_reply(connection_,
                xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
                nullptr),
            &std::free);
        xcb_set_selection_owner(connection_, window, atom->atom, XCB_CURRENT_TIME);
        xcb_flush(connection_);
    }

    // Its going away ends the selection, as a compositor that quits.
    ~MainDeskCompositorOwner() { xcb_disconnect(connection_); }

    MainDeskCompositorOwner(const MainDeskCompositorOwner&) = delete;
    MainDeskCompositorOwner& operator=(const MainDeskCompositorOwner&) = delete;

private:
    xcb_connection_t* connection_;
};

class MainWindowOnDesktop : public ::testing::Test {
protected:
    MainWindowOnDesktop()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        // The opener's fallback makes the window as the application does on its first open.
        opener.setFallback([this] {
            ++made;
            root = std::make_unique<RootView>(ticker, state, updates, clock, pages);
            root->resize(Theme::windowDefault.toSize());
            root->move(80, 60);
            opener.bridge(*root);
            configurator.configure(*root);
            root->show();
            root->raise();
            root->activateWindow();
        });
    }

    ~MainWindowOnDesktop() override
    {
        root.reset();
        testing::drainMainLoop();
    }

    void open()
    {
        opener.openMainWindow();
        ASSERT_TRUE(root);
        ASSERT_TRUE(
            testing::pumpUntil([&] { return root->windowHandle() && root->windowHandle()->isExposed(); }));
        testing::settleAfterXdotool();
    }

    QPoint windowPosition() const { return root->mapToGlobal(QPoint(0, 0)); }
    QPoint global(QPoint local) const { return root->mapToGlobal(local); }
    QString windowId() const { return QString::number(root->winId()); }

    void activateOther(MainDeskOtherWindow& other)
    {
        other.setGeometry(1400, 100, 300, 200);
        other.show();
        testing::pumpUntil([&] { return other.windowHandle() && other.windowHandle()->isExposed(); });
        testing::movePointerTo(other.mapToGlobal(QPoint(150, 100)));
        testing::runXdotool({ QStringLiteral("click"), QStringLiteral("1") });
        ASSERT_TRUE(testing::pumpUntil([&] { return QApplication::activeWindow() == &other; }));
    }

    void expectMovedBy(QPoint before, QPoint by)
    {
        ASSERT_TRUE(testing::pumpUntil([&] { return windowPosition() != before; }, std::chrono::seconds(5)));
        testing::settleAfterXdotool();
        EXPECT_NEAR(windowPosition().x() - before.x(), by.x(), 4);
        EXPECT_NEAR(windowPosition().y() - before.y(), by.y(), 4);
    }

    ManualClock clock;
    FrameTicker ticker { clock };
    MemorySettingsStore settings;
    testing::TestStoreFiles storeFiles;
    FakeGeneralPasteboard pasteboard;
    AppState state { settings, clock, pasteboard, storeFiles.files(), storeFiles.dataFolder() };
    UpdateController updates;
    PageFactory pages;
    OnboardingStatus onboarding;
    std::unique_ptr<platform::Compositor> compositor = platform::Compositor::forDesktop();
    WindowConfigurator configurator { ticker, state, updates, onboarding, *compositor };
    MainWindowOpener opener;
    int made = 0;
    std::unique_ptr<RootView> root;
};

TEST_F(MainWindowOnDesktop, OpensAtTheDefaultSizeAndKeepsItsMinimum)
{
    open();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(mainDeskServerSize(*root), QSize(1060, 720));
    testing::runXdotool(
        { QStringLiteral("windowsize"), windowId(), QStringLiteral("600"), QStringLiteral("400") });
    testing::settleAfterXdotool();
    testing::pumpUntil([&] { return root->size() == mainDeskServerSize(*root); }, std::chrono::seconds(5));
    QSize size = mainDeskServerSize(*root);
    EXPECT_GE(size.width(), 980);
    EXPECT_GE(size.height(), 700);
}

TEST_F(MainWindowOnDesktop, DragsOnTheStripTheSidebarAndBelowAShortPageMoveTheWindow)
{
    open();
    struct Case {
        const char* name;
        std::function<QPoint()> at;
        bool inactive;
    };
    const Case cases[] = {
        { "the top strip",
            [&] {
                return global({ 500, 30 });
            },
            false },
        { "the top strip of an inactive window",
            [&] {
                return global({ 520, 34 });
            },
            true },
        { "the sidebar's empty area",
            [&] {
                Sidebar& sidebar = root->sidebar();
                int between = (sidebar.item(Pane::advanced).geometry().bottom()
                                  + sidebar.item(Pane::updates).geometry().top())
                    / 2;
                return sidebar.mapToGlobal(QPoint(100, between));
            },
            false },
        { "below the short page",
            [&] {
                QWidget& column = root->pageColumn();
                return column.mapToGlobal(QPoint(column.width() / 2, column.height() - 60));
            },
            false },
    };
    int sign = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainDeskOtherWindow other;
        if (c.inactive) {
            activateOther(other);
            ASSERT_NE(QApplication::activeWindow(), root.get());
        }
        QPoint before = windowPosition();
        QPoint by(120 * sign, 80 * sign);
        testing::dragPointer(c.at(), c.at() + by);
        expectMovedBy(before, by);
        sign = -sign;
    }
}

TEST_F(MainWindowOnDesktop, AnEdgeDragResizesTheWindow)
{
    open();
    QSize before = root->size();
    const QPoint edge = global({ root->width() - 3, 300 });
    testing::dragPointer(edge, edge + QPoint(100, 0));
    ASSERT_TRUE(testing::pumpUntil([&] { return root->width() != before.width(); }, std::chrono::seconds(5)));
    testing::settleAfterXdotool();
    EXPECT_NEAR(root->width() - before.width(), 100, 4);
    EXPECT_EQ(root->height(), before.height());

    // The corner band, inside the rounded corner that the window's shape leaves.
    before = root->size();
    const QPoint corner = global({ root->width() - 5, root->height() - 5 });
    testing::dragPointer(corner, corner + QPoint(40, 60));
    ASSERT_TRUE(
        testing::pumpUntil([&] { return root->height() != before.height(); }, std::chrono::seconds(5)));
    testing::settleAfterXdotool();
    EXPECT_NEAR(root->width() - before.width(), 40, 4);
    EXPECT_NEAR(root->height() - before.height(), 60, 4);
    EXPECT_EQ(mainDeskServerSize(*root), root->size());
}

TEST_F(MainWindowOnDesktop, CloseHidesTheWindowAndTheOpenerShowsTheSameOneAgain)
{
    open();
    state.setPane(Pane::history);
    QPointer<RootView> window = root.get();
    QPointer<QWidget> page = root->page();
    IconButton& close = root->bezel().closeButton();
    testing::movePointerTo(close.mapToGlobal(close.rect().center()));
    testing::runXdotool({ QStringLiteral("click"), QStringLiteral("1") });
    ASSERT_TRUE(testing::pumpUntil([&] { return !root->isVisible(); }, std::chrono::seconds(5)));
    testing::settleAfterXdotool();
    EXPECT_FALSE(window.isNull());
    EXPECT_TRUE(opener.hasOpen());

    opener.openMainWindow();
    ASSERT_TRUE(
        testing::pumpUntil([&] { return root->windowHandle()->isExposed(); }, std::chrono::seconds(5)));
    EXPECT_EQ(made, 1);
    EXPECT_EQ(root.get(), window.data());
    EXPECT_TRUE(root->isVisible());
    // The same window, with the page it showed.
    EXPECT_FALSE(page.isNull());
    EXPECT_EQ(root->page(), page.data());
}

TEST_F(MainWindowOnDesktop, WhileSetupShowsAnActivationHidesTheWindowUnlessFullScreen)
{
    open();
    MainDeskOtherWindow other;
    activateOther(other);
    onboarding.setActive(true);
    testing::runXdotool({ QStringLiteral("windowactivate"), windowId() });
    ASSERT_TRUE(testing::pumpUntil([&] { return !root->isVisible(); }, std::chrono::seconds(5)));

    onboarding.setActive(false);
    opener.openMainWindow();
    root->showFullScreen();
    ASSERT_TRUE(testing::pumpUntil(
        [&] { return root->isFullScreen() && root->windowHandle()->isExposed(); }, std::chrono::seconds(5)));
    activateOther(other);
    onboarding.setActive(true);
    testing::runXdotool({ QStringLiteral("windowactivate"), windowId() });
    ASSERT_TRUE(testing::pumpUntil([&] { return QApplication::activeWindow() == root.get(); }));
    testing::settleAfterXdotool();
    EXPECT_TRUE(root->isVisible());
}

TEST_F(MainWindowOnDesktop, F11DropsTheBorderAndTheMaskAndLeavingFullScreenRestoresThem)
{
    open();
    ASSERT_FALSE(compositor->isActive());
    EXPECT_TRUE(root->isFramed());
    EXPECT_TRUE(mainDeskCornersCut(*root));

    testing::runXdotool({ QStringLiteral("key"), QStringLiteral("F11") });
    ASSERT_TRUE(testing::pumpUntil(
        [&] { return root->isFullScreen() && mainDeskServerSize(*root) == QSize(1280, 1024); },
        std::chrono::seconds(5)));
    testing::settleAfterXdotool();
    EXPECT_FALSE(root->isFramed());
    EXPECT_TRUE(mainDeskShapeContains(*root, { 0, 0 }));
    EXPECT_TRUE(mainDeskShapeContains(*root, { 1279, 1023 }));

    testing::runXdotool({ QStringLiteral("key"), QStringLiteral("F11") });
    ASSERT_TRUE(testing::pumpUntil([&] { return !root->isFullScreen(); }, std::chrono::seconds(5)));
    testing::pumpUntil([&] { return root->size() == mainDeskServerSize(*root); }, std::chrono::seconds(5));
    testing::settleAfterXdotool();
    EXPECT_TRUE(root->isFramed());
    EXPECT_TRUE(mainDeskCornersCut(*root));
}

TEST_F(MainWindowOnDesktop, TheCornerMaskFollowsTheCompositor)
{
    open();
    ASSERT_TRUE(mainDeskCornersCut(*root));
    {
        MainDeskCompositorOwner compositing;
        ASSERT_TRUE(testing::pumpUntil([&] { return compositor->isActive(); }, std::chrono::seconds(5)));
        testing::settleAfterXdotool();
        EXPECT_TRUE(mainDeskShapeContains(*root, { 0, 0 }));
        EXPECT_TRUE(root->isFramed());
    }
    ASSERT_TRUE(testing::pumpUntil([&] { return !compositor->isActive(); }, std::chrono::seconds(5)));
    testing::settleAfterXdotool();
    EXPECT_TRUE(mainDeskCornersCut(*root));
}

// The application, started with its settings, data and caches in a folder of the test.
class ApplicationOnDesktop : public ::testing::Test {
protected:
    ApplicationOnDesktop()
    {
        std::filesystem::create_directories(folder.path() / "config" / "tessary");
        // Setup was completed, so the main window is the one shown; and a value the user stored under the
        // key, where the application writes its own at every start.
        std::ofstream(settingsFile())
            << "[defaults]\ncompletedOnboarding=true\nAppleShowScrollBars=\"Always\"\n";
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const std::pair<const char*, const char*> folders[]
            = { { "XDG_CONFIG_HOME", "config" }, { "XDG_DATA_HOME", "data" }, { "XDG_CACHE_HOME", "cache" } };
        for (auto [variable, name] : folders) {
            environment.insert(
                QString::fromLatin1(variable), QString::fromStdString((folder.path() / name).string()));
        }
        application.setProcessEnvironment(environment);
        application.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        application.start(QStringLiteral(TESSARY_BINARY_DIR "/tessary"), {});
    }

    ~ApplicationOnDesktop() override
    {
        application.terminate();
        if (!application.waitForFinished(10000)) {
            application.kill();
            application.waitForFinished();
        }
    }

    std::filesystem::path settingsFile() const
    {
        return folder.path() / "config" / "tessary" / "defaults.ini";
    }

    std::string settings() const
    {
        std::ifstream file(settingsFile());
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // The application's main window as the window manager shows it, or none. The pill's panel, a utility
    // window, is not it.
    std::optional<xcb_window_t> shownWindow() const
    {
        QProcess search;
        search.start(QStringLiteral("xdotool"),
            { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                QString::number(application.processId()) });
        search.waitForFinished();
        const QString found = QString::fromUtf8(search.readAllStandardOutput()).trimmed();
        for (const auto& window : found.split('\n', Qt::SkipEmptyParts)) {
            QProcess type;
            type.start(QStringLiteral("xprop"),
                { QStringLiteral("-id"), window, QStringLiteral("_NET_WM_WINDOW_TYPE") });
            type.waitForFinished();
            if (!type.readAllStandardOutput().contains("_NET_WM_WINDOW_TYPE_UTILITY")) {
                return static_cast<xcb_window_t>(window.toULong());
            }
        }
        return std::nullopt;
    }

    static QRect serverGeometry(xcb_window_t window)
    {
        xcb_connection_t* c = mainDeskConnection();
        MainDeskReply<xcb_translate_coordinates_reply_t> origin(
            xcb_translate_coordinates_reply(c,
                xcb_translate_coordinates(
                    c, window, xcb_setup_roots_iterator(xcb_get_setup(c)).data->root, 0, 0),
                nullptr),
            &std::free);
        MainDeskReply<xcb_get_geometry_reply_t> size(
            xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr), &std::free);
        return origin && size ? QRect(origin->dst_x, origin->dst_y, size->width, size->height) : QRect();
    }

    testing::TemporaryFolder folder { "tessary-app" };
    QProcess application;
};

TEST_F(ApplicationOnDesktop, OpensItsWindowAtTheDefaultSizeAndCloseOnlyHidesIt)
{
    std::optional<xcb_window_t> window;
    ASSERT_TRUE(testing::pumpUntil([&] { return (window = shownWindow()).has_value(); }));
    testing::settleAfterXdotool();
    QRect frame = serverGeometry(*window);
    EXPECT_EQ(frame.size(), QSize(1060, 720));
    EXPECT_NE(settings().find("AppleShowScrollBars=\"WhenScrolling\""), std::string::npos) << settings();
    EXPECT_EQ(settings().find("Always"), std::string::npos);

    // The close button at the strip's leading edge, where a window of that size has it.
    ManualClock clock;
    FrameTicker ticker { clock };
    MemorySettingsStore store;
    testing::TestStoreFiles storeFiles;
    FakeGeneralPasteboard pasteboard;
    AppState state { store, clock, pasteboard, storeFiles.files(), storeFiles.dataFolder() };
    UpdateController updates;
    PageFactory pages;
    RootView layout(ticker, state, updates, clock, pages);
    layout.resize(frame.size());
    layout.layout()->activate();
    layout.bezel().layout()->activate();
    QPoint close = layout.bezel().closeButton().geometry().center();
    testing::movePointerTo(frame.topLeft() + close);
    testing::runXdotool({ QStringLiteral("click"), QStringLiteral("1") });
    ASSERT_TRUE(testing::pumpUntil([&] { return !shownWindow(); }, std::chrono::seconds(10)));
    testing::settleAfterXdotool();
    EXPECT_EQ(application.state(), QProcess::Running);
}

} // namespace
} // namespace tessary
