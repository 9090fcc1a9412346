// The tray item on a private desktop with our status notifier watcher: the item as the desktop's panel
// reads it over the session bus (StatusNotifierItem and its dbusmenu): its theme icon, pixmaps and tooltip,
// the main window a primary click shows, the menu rebuilt at every opening, a click that copies to the X
// clipboard, and the icon following a permission that goes missing.
#include "App/AppState.h"
#include "App/OnboardingStatus.h"
#include "App/PermissionsMonitor.h"
#include "App/QtGeneralPasteboard.h"
#include "Components/WindowConfigurator.h"
#include "Foundation/ManualClock.h"
#include "Foundation/MemorySettingsStore.h"
#include "Platform/Accessibility/FakeAccessibilityClient.h"
#include "Platform/Accessibility/FakeAccessibilityStatusWatch.h"
#include "Platform/Audio/FakeAudioPlatform.h"
#include "Platform/Tray/QtTrayIcon.h"
#include "Platform/Workspace/FakeDesktopSettings.h"
#include "Shell/DiagnosticsSnapshotSource.h"
#include "Shell/MenuBarController.h"
#include "Shell/MenuBarIcon.h"
#include "support/MainLoop.h"
#include "support/StatusNotifierWatcher.h"
#include "support/TestStoreFiles.h"
#include "support/XclipOutput.h"

#include <QDBusArgument>
#include <QDBusVariant>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using testing::DBusMenuNode;

constexpr const char* itemInterface = "org.kde.StatusNotifierItem";
constexpr const char* menuInterface = "com.canonical.dbusmenu";

// Labels with "~" for disabled rows, "✓" for checked ones and "---" for separators.
std::vector<std::string> shape(const DBusMenuNode& menu)
{
    std::vector<std::string> rows;
    for (const auto& row : menu.children) {
        if (row.separator()) {
            rows.push_back("---");
            continue;
        }
        rows.push_back(std::string(row.enabled() ? "" : "~") + (row.checked() ? "✓" : "") + row.label());
    }
    return rows;
}

// One size of an IconPixmap value: ARGB32 pixels in network byte order.
struct Pixmap {
    int width = 0;
    int height = 0;
    QByteArray pixels;
};

// Reads an array of (width, height, pixels) structures.
std::vector<Pixmap> readPixmaps(const QDBusArgument& argument)
{
    std::vector<Pixmap> all;
    argument.beginArray();
    while (!argument.atEnd()) {
        Pixmap pixmap;
        argument.beginStructure();
        argument >> pixmap.width >> pixmap.height >> pixmap.pixels;
        argument.endStructure();
        all.push_back(pixmap);
    }
    argument.endArray();
    return all;
}

// The tooltip's title of a StatusNotifierItem ToolTip value (icon name, pixmaps, title, text).
std::string toolTipTitle(const QVariant& value)
{
    const auto argument = value.value<QDBusArgument>();
    QString iconName;
    QString title;
    QString text;
    argument.beginStructure();
    argument >> iconName;
    readPixmaps(argument);
    argument >> title >> text;
    argument.endStructure();
    return title.toStdString();
}

// The pixels of every size of an IconPixmap value, one after the other.
QByteArray iconPixels(const QVariant& value)
{
    QByteArray all;
    for (const Pixmap& pixmap : readPixmaps(value.value<QDBusArgument>())) {
        all += pixmap.pixels;
    }
    return all;
}

// The sides of the square sizes of an IconPixmap value, each with as many pixels as it says; 0 for a size
// that is not square or whose pixels do not fill it.
std::vector<int> pixmapSides(const QVariant& value)
{
    std::vector<int> sides;
    for (const Pixmap& pixmap : readPixmaps(value.value<QDBusArgument>())) {
        const bool whole
            = pixmap.width == pixmap.height && pixmap.pixels.size() == pixmap.width * pixmap.height * 4;
        sides.push_back(whole ? pixmap.width : 0);
    }
    std::sort(sides.begin(), sides.end());
    return sides;
}

class TrayIntegrationTest : public ::testing::Test {
protected:
    // Qt decides once per process whether a watcher runs, at the first tray item: ours starts before it. The
    // build folder's icon theme stands in for the installed one.
    static void SetUpTestSuite()
    {
        qputenv("XDG_DATA_DIRS", TESSARY_BINARY_DIR "/share:/usr/share");
        watcher = std::make_unique<testing::StatusNotifierWatcher>();
    }
    static void TearDownTestSuite() { watcher.reset(); }

    TrayIntegrationTest()
    {
        defaults.set("completedOnboarding", true);
        PolishTier tier { .id = "q6", .name = "Q6" };
        tier.active = true;
        state.setPolishTiers({ tier });
        state.setActions(EngineActions::mock(state));
        audio.setAuthorization(platform::MicrophoneAuthorization::authorized);
        monitor
            = std::make_unique<PermissionsMonitor>(audio, accessibility, statusWatch, desktopSettings, clock);
        settleMonitor();
        controller.follow(monitor.get(), &PermissionsMonitor::missingPermissionsChanged);
        controller.install();
    }

    ~TrayIntegrationTest() override
    {
        settleMonitor();
        testing::drainMainLoop();
    }

    void settleMonitor()
    {
        testing::drainMainLoop();
        testing::pumpUntil([&] { return monitor->refreshesPending() == 0; });
    }

    // The bus name and object path of the one registered item.
    std::pair<QString, QString> item()
    {
        // An earlier test's item leaves the watcher's list once its bus name is gone.
        QString service;
        QString path;
        testing::pumpUntil([&] {
            const auto items = testing::StatusNotifierWatcher::items(bus);
            if (items.size() != 1) {
                return false;
            }
            const auto slash = items.first().indexOf('/');
            service = items.first().left(slash);
            path = items.first().mid(slash);
            return bus.hasOwner(service);
        });
        return { service, path };
    }

    QVariant itemProperty(const QString& name)
    {
        const auto [service, path] = item();
        return bus.property(service, path, itemInterface, name);
    }

    // Opens the menu as a panel does (AboutToShow on the root) and reads the layout it then gives.
    DBusMenuNode openMenu()
    {
        const auto [service, path] = item();
        const auto menuPath = itemProperty("Menu").value<QDBusObjectPath>().path();
        bus.call(service, menuPath, menuInterface, "AboutToShow", { 0 });
        const auto reply = bus.call(service, menuPath, menuInterface, "GetLayout", { 0, -1, QStringList() });
        if (reply.arguments().size() < 2) {
            ADD_FAILURE() << "GetLayout gave no layout";
            return {};
        }
        return DBusMenuNode::read(reply.arguments().at(1).value<QDBusArgument>());
    }

    void click(const DBusMenuNode& row)
    {
        const auto [service, path] = item();
        const auto menuPath = itemProperty("Menu").value<QDBusObjectPath>().path();
        bus.call(service, menuPath, menuInterface, "Event",
            { row.id, QString("clicked"), QVariant::fromValue(QDBusVariant(QString())), 0u });
        testing::drainMainLoop();
    }

    void addEntries(const std::vector<std::string>& texts)
    {
        std::vector<DictationEntry> entries;
        for (const auto& text : texts) {
            DictationEntry entry;
            entry.polished = text;
            entry.raw = text;
            entries.push_back(entry);
        }
        state.sessions().setEntries(entries);
    }

    DiagnosticsSnapshotSource::ServiceFacts facts() const
    {
        return { .microphoneMissing = monitor->isMissing(Permission::microphone),
            .accessibilityMissing = monitor->isMissing(Permission::accessibility),
            .hotkeyStatus = HotkeyManager::Status::active,
            .speechModelInstalled = true,
            .activeTier = "q6",
            .cleanupModelInstalled = true };
    }

    static inline std::unique_ptr<testing::StatusNotifierWatcher> watcher;
    testing::SessionBusProbe bus;
    MemorySettingsStore defaults;
    ManualClock clock;
    testing::TestStoreFiles storeFiles;
    QtGeneralPasteboard pasteboard;
    OnboardingStatus onboarding;
    AppState state { defaults, clock, pasteboard, storeFiles.files(), storeFiles.dataFolder() };
    platform::FakeAudioPlatform audio;
    platform::FakeAccessibilityClient accessibility;
    platform::FakeAccessibilityStatusWatch statusWatch;
    platform::FakeDesktopSettings desktopSettings;
    std::unique_ptr<PermissionsMonitor> monitor;
    DiagnosticsSnapshotSource snapshots { state, onboarding, [this] { return facts(); }, "1.0" };
    platform::QtTrayIcon tray;
    MenuBarController controller { state, onboarding, snapshots, tray, clock,
        { .plain = [] { return MenuBarIcon::icon(false); },
            .warning = [](const std::string&) { return MenuBarIcon::icon(true); } } };
};

TEST_F(TrayIntegrationTest, RegistersOneItemWithItsToolTipTheThemeIconAndAPixmapForEachPanelSize)
{
    EXPECT_TRUE(itemProperty("Id").isValid());
    EXPECT_EQ(toolTipTitle(itemProperty("ToolTip")), "Tessary");
    EXPECT_EQ(itemProperty("IconName").toString().toStdString(), MenuBarIcon::symbolicName);
    EXPECT_EQ(pixmapSides(itemProperty("IconPixmap")), (std::vector<int> { 16, 22, 24, 32, 48 }));
}

// A panel's primary click on the item.
TEST_F(TrayIntegrationTest, ActivateShowsTheHiddenMainWindow)
{
    QWidget window;
    WindowConfigurator::mainWindow() = &window;
    const auto [service, path] = item();
    bus.call(service, path, itemInterface, "Activate", { 0, 0 });
    EXPECT_TRUE(testing::pumpUntil([&] { return window.isVisible(); }));
    WindowConfigurator::mainWindow() = nullptr;
}

TEST_F(TrayIntegrationTest, EveryOpeningGivesTheLayoutRebuiltFromLiveState)
{
    EXPECT_EQ(shape(openMenu()),
        (std::vector<std::string> { "~Mic ready · Q6 model", "---", "Writing style", "Hide pill", "---",
            "~Recent dictations — click to copy", "~Nothing yet", "---", "Open Tessary", "Settings…",
            "Send feedback…", "Copy diagnostics", "---", "Quit Tessary" }));

    state.setActiveStyleOverride(WritingStyle::casual);
    state.setPillVisible(false);
    addEntries({ "the first words", "the second words" });
    const auto menu = openMenu();
    EXPECT_EQ(shape(menu),
        (std::vector<std::string> { "~Mic ready · Q6 model · Pill hidden", "---", "Writing style",
            "Show pill", "---", "~Recent dictations — click to copy", "the first words", "the second words",
            "See full history", "---", "Open Tessary", "Settings…", "Send feedback…", "Copy diagnostics",
            "---", "Quit Tessary" }));
    const auto styles = std::find_if(menu.children.begin(), menu.children.end(),
        [](const auto& row) { return row.label() == "Writing style"; });
    ASSERT_NE(styles, menu.children.end());
    EXPECT_EQ(styles->properties.value("children-display").toString(), "submenu");
    EXPECT_EQ(shape(*styles),
        (std::vector<std::string> { "Automatic (by app)", "---", "General", "✓Casual", "Formal" }));
}

TEST_F(TrayIntegrationTest, ClickingARecentDictationCopiesItAndTheNextOpeningShowsCopied)
{
    addEntries({ "the first words", "the second words" });
    const auto menu = openMenu();
    const auto second = std::find_if(menu.children.begin(), menu.children.end(),
        [](const auto& row) { return row.label() == "the second words"; });
    ASSERT_NE(second, menu.children.end());
    click(*second);

    EXPECT_EQ(testing::readClipboardWithXclip("UTF8_STRING"), "the second words");
    EXPECT_EQ(shape(openMenu())[7], "✓Copied");
    clock.advance(MenuBarController::copiedDuration);
    EXPECT_EQ(shape(openMenu())[7], "the second words");
}

TEST_F(TrayIntegrationTest, AMicrophoneGoingMissingBadgesTheIconAndNamesItInTheToolTip)
{
    const auto plainPixels = iconPixels(itemProperty("IconPixmap"));
    audio.setAuthorization(platform::MicrophoneAuthorization::noInput);
    monitor->handleApplicationActivated();
    testing::pumpUntil([&] { return monitor->isMissing(Permission::microphone); });
    testing::drainMainLoop();

    const std::string headline(
        DictationDiagnostics::headline(DictationDiagnostics::Blocker::microphoneMissing));
    testing::pumpUntil([&] { return toolTipTitle(itemProperty("ToolTip")) == headline; });
    EXPECT_NE(iconPixels(itemProperty("IconPixmap")), plainPixels);
    EXPECT_EQ(itemProperty("IconName").toString(), QString());
    EXPECT_EQ(shape(openMenu()).front(), "~" + headline);
}

} // namespace
} // namespace tessary
