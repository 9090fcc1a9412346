#include "Theme/Typography.h"
#include "support/TestDesktop.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace tessary {
namespace {

constexpr const char* probeVariable = "TESSARY_FONT_METRICS_PROBE";

// Inter 13's metrics as one line of text, the same in every process that shows the same sizes.
QString interMetrics()
{
    QFontMetricsF metrics(Typography::font(Typography::Family::inter, 13));
    return QStringLiteral("ascent %1 descent %2 height %3 width %4")
        .arg(metrics.ascent())
        .arg(metrics.descent())
        .arg(metrics.height())
        .arg(metrics.horizontalAdvance(QStringLiteral("Hold the key, speak, let go")));
}

// Run by the test below as a process of its own on the X server; skipped otherwise.
TEST(TypographyProbe, PrintsInterMetrics)
{
    if (!qEnvironmentVariableIsSet(probeVariable)) {
        GTEST_SKIP() << "only run as the probe of TypographyOnX";
    }
    std::printf("metrics: %s\n", qPrintable(interMetrics()));
}

TEST(TypographyOnX, InterHasTheSameMetricsOffscreenAndOnTheXServer)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    testing::TestDesktop desktop;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("DISPLAY", QString::fromStdString(desktop.display()));
    environment.insert("QT_FONT_DPI", "96");
    environment.insert(probeVariable, "1");
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(
        QCoreApplication::applicationFilePath(), { "--gtest_filter=TypographyProbe.PrintsInterMetrics" });
    ASSERT_TRUE(probe.waitForFinished(60000));
    ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    QString output = QString::fromUtf8(probe.readAllStandardOutput());
    auto start = output.indexOf("metrics: ");
    ASSERT_GE(start, 0) << output.toStdString();
    QString onX = output.mid(start + 9, output.indexOf('\n', start) - start - 9);
    EXPECT_EQ(onX, interMetrics());
}

} // namespace
} // namespace tessary
