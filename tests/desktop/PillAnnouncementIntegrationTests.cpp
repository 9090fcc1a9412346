// The pill's announcements as a screen reader finds them over AT-SPI: the name of the panel's status
// element. The reader is this program run again as a client of its own (a process does not answer AT-SPI
// calls while it waits for one itself).
#include "App/AppState.h"
#include "Pill/PanelAnnouncer.h"
#include "support/MainLoop.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QWidget>
#include <gtest/gtest.h>

#include <atspi/atspi.h>
#include <cstdio>
#include <optional>
#include <string>
#include <unistd.h>

namespace tessary {
namespace {

constexpr const char* readerVariable = "TESSARY_DESKTOP_PROBE";
constexpr const char* ownerVariable = "TESSARY_ANNOUNCER_PID";
// What the pill says when it offers a text for copying.
constexpr const char* offerAnnouncement = "No paste area selected. Copy your transcript, or find it in "
                                          "History. This popup closes in 5.5 seconds.";

std::optional<std::string> statusNameBelow(AtspiAccessible* node, int depth)
{
    if (node == nullptr || depth > 12) {
        return std::nullopt;
    }
    if (atspi_accessible_get_role(node, nullptr) == ATSPI_ROLE_STATUS_BAR) {
        gchar* name = atspi_accessible_get_name(node, nullptr);
        std::string text = name != nullptr ? name : "";
        g_free(name);
        return text;
    }
    const int count = atspi_accessible_get_child_count(node, nullptr);
    for (int index = 0; index < count; ++index) {
        AtspiAccessible* child = atspi_accessible_get_child_at_index(node, index, nullptr);
        std::optional<std::string> found = statusNameBelow(child, depth + 1);
        if (child != nullptr) {
            g_object_unref(child);
        }
        if (found) {
            return found;
        }
    }
    return std::nullopt;
}

// Run by the test below as a process of its own: prints the status element's name of the owner's
// application.
TEST(PillAnnouncementReader, PrintsTheStatusName)
{
    if (!qEnvironmentVariableIsSet(readerVariable)) {
        GTEST_SKIP() << "only run as the reader of PillAnnouncementOverAtspi";
    }
    ASSERT_EQ(atspi_init(), 0);
    const int owner = qEnvironmentVariableIntValue(ownerVariable);
    AtspiAccessible* desktop = atspi_get_desktop(0);
    const int count = atspi_accessible_get_child_count(desktop, nullptr);
    for (int index = 0; index < count; ++index) {
        AtspiAccessible* app = atspi_accessible_get_child_at_index(desktop, index, nullptr);
        if (app != nullptr && int(atspi_accessible_get_process_id(app, nullptr)) == owner) {
            if (std::optional<std::string> name = statusNameBelow(app, 0)) {
                std::printf("status: %s\n", name->c_str());
            }
        }
        if (app != nullptr) {
            g_object_unref(app);
        }
    }
    g_object_unref(desktop);
}

TEST(PillAnnouncementOverAtspi, TheStatusElementReadsTheAnnouncement)
{
    QWidget panel;
    panel.resize(400, 400);
    PanelAnnouncer announcer;
    announcer.attach(panel);
    panel.show();
    announcer.announce(offerAnnouncement);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(readerVariable, "1");
    environment.insert(ownerVariable, QString::number(getpid()));
    QProcess reader;
    reader.setProcessEnvironment(environment);
    reader.start(QCoreApplication::applicationFilePath(), { "--gtest_filter=PillAnnouncementReader.*" });
    ASSERT_TRUE(testing::pumpUntil([&] { return reader.state() == QProcess::NotRunning; }));
    const QString output = QString::fromUtf8(reader.readAllStandardOutput());
    EXPECT_TRUE(output.contains(QStringLiteral("status: ") + QString::fromUtf8(offerAnnouncement)))
        << output.toStdString();
}

} // namespace
} // namespace tessary
