// The clipboard as the pill copies an offered text to it; here because this program has a GUI main.
#include "App/QtGeneralPasteboard.h"
#include "support/TestDesktop.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <cstdio>

namespace tessary {
namespace {

constexpr const char* clipboardProbeVariable = "TESSARY_CLIPBOARD_PROBE";

// Run by the test below as a process of its own on the X server; skipped otherwise.
TEST(QtGeneralPasteboardProbe, WritesTheClipboard)
{
    if (!qEnvironmentVariableIsSet(clipboardProbeVariable)) {
        GTEST_SKIP() << "only run as the probe of QtGeneralPasteboardOnX";
    }
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QtGeneralPasteboard pasteboard;
    bool took = pasteboard.setPlainText("copied from the pill");
    std::printf("took: %d owns: %d text: %s\n", took, QGuiApplication::clipboard()->ownsClipboard(),
        qPrintable(QGuiApplication::clipboard()->text()));
}

TEST(QtGeneralPasteboardOnX, AWriteTakesWhenTheProcessOwnsTheClipboard)
{
    testing::TestDesktop desktop;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("DISPLAY", QString::fromStdString(desktop.display()));
    environment.insert(clipboardProbeVariable, "1");
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(QCoreApplication::applicationFilePath(), { "--gtest_filter=QtGeneralPasteboardProbe.*" });
    ASSERT_TRUE(probe.waitForFinished(60000));
    ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardOutput().toStdString();
    QString output = QString::fromUtf8(probe.readAllStandardOutput());
    EXPECT_TRUE(output.contains(QStringLiteral("took: 1 owns: 1 text: copied from the pill")))
        << output.toStdString();
}

TEST(QtGeneralPasteboardOffscreen, AWriteWithoutADesktopClipboardDoesNotTake)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    QtGeneralPasteboard pasteboard;
    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    if (QGuiApplication::clipboard()->ownsClipboard()) {
        GTEST_SKIP() << "this platform keeps a clipboard of its own";
    }
    EXPECT_FALSE(pasteboard.setPlainText("nowhere to go"));
}

} // namespace
} // namespace tessary
