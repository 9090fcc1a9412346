#include "Foundation/Logger.h"
#include "Foundation/ManualClock.h"
#include "Shell/DiagnosticProbes.h"
#include "Shell/FakeDiagnosticProbesServices.h"
#include "support/DesktopSuite.h"
#include "support/MainLoop.h"
#include "support/MediaFixtures.h"
#include "support/TemporaryFolder.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tessary {
namespace {

// The application's bus name as its single instance claims it, held here by the probes' connection.
const QString applicationName = QStringLiteral("app.wordmere");

// The probes on a private session bus, triggered by signals and method calls as an outside script sends them.
class DiagnosticProbesBusTest : public testing::DesktopSuite<testing::TestDesktop::Services::accessibility> {
protected:
    DiagnosticProbesBusTest()
    {
        ::chmod(runtime.path().c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    }

    // The bus keeps a named connection, and the name it holds, until it is let go.
    ~DiagnosticProbesBusTest() override
    {
        QDBusConnection::disconnectFromBus(application.name());
        QDBusConnection::disconnectFromBus(sender.name());
    }

    static QDBusConnection connection(const QString& name)
    {
        auto bus = QDBusConnection::connectToBus(
            QString::fromStdString(desktop->environment().at("DBUS_SESSION_BUS_ADDRESS")),
            QStringLiteral("%1-%2").arg(name).arg(++connections));
        EXPECT_TRUE(bus.isConnected());
        return bus;
    }

    std::unique_ptr<DiagnosticProbes> install(uid_t ownUser, bool enabled = true)
    {
        BuildInfo build = BuildInfo::compiled();
        build.TSGGUFDiagnostics = enabled;
        return DiagnosticProbes::installIfEnabled(build, fake.bind(), clock, application, ownUser);
    }

    // Calls the probe as a script does, `dbus-send` waiting for the reply; its exit code.
    int call(const QString& probe)
    {
        QProcess dbusSend;
        dbusSend.start(QStringLiteral("dbus-send"),
            { QStringLiteral("--session"), QStringLiteral("--print-reply"),
                QStringLiteral("--dest=") + applicationName, QStringLiteral("/com/kestrow/tessary/gguf"),
                QStringLiteral("com.kestrow.tessary.gguf.") + probe });
        EXPECT_TRUE(dbusSend.waitForStarted());
        testing::pumpUntil([&dbusSend] { return dbusSend.state() == QProcess::NotRunning; });
        return dbusSend.exitStatus() == QProcess::NormalExit ? dbusSend.exitCode() : -1;
    }

    // Posts the probe's signal as a test script does, from a connection of its own that stays on the bus
    // until the bus daemon has been asked who sent it.
    void post(const QString& probe)
    {
        auto signal = QDBusMessage::createSignal(
            QStringLiteral("/com/kestrow/tessary/gguf"), QStringLiteral("com.kestrow.tessary.gguf"), probe);
        ASSERT_TRUE(sender.send(signal));
    }

    void writeRecording(std::size_t samples)
    {
        recordingFiles.writeFloatWav(
            "tessary-gguf-qa-short.wav", testing::MediaFixtures::tone(double(samples) / 16000));
        std::filesystem::copy_file(recordingFiles.path("tessary-gguf-qa-short.wav"),
            runtime.path() / "tessary-gguf-qa-short.wav", std::filesystem::copy_options::overwrite_existing);
    }

    static int connections;
    ScopedLogCapture log;
    testing::TemporaryFolder runtime { "tessary-runtime" };
    testing::MediaFixtures recordingFiles;
    ManualClock clock;
    FakeDiagnosticProbesServices fake { clock };
    QDBusConnection sender = connection("script");
    QDBusConnection application = [] {
        auto bus = connection("probes");
        EXPECT_EQ(bus.interface()
                      ->registerService(applicationName, QDBusConnectionInterface::DontQueueService)
                      .value(),
            QDBusConnectionInterface::ServiceRegistered);
        return bus;
    }();
};

int DiagnosticProbesBusTest::connections = 0;

TEST_F(DiagnosticProbesBusTest, APipelineSignalFromThisUserRunsTheProbeOnTheRecording)
{
    writeRecording(20000);
    auto probes = install(::getuid());
    ASSERT_NE(probes, nullptr);

    post(QStringLiteral("pipelineprobe"));

    testing::pumpUntil([this] { return log->contains("gguf probe pipeline asrMs="); });
    testing::drainMainLoop();
    EXPECT_EQ(fake.transcribedSamples, std::vector<std::size_t> { 20000 });
    EXPECT_EQ(log->count("gguf probe pipeline asrMs=0 totalMs=0 path=model rawChars=32 outputChars=32"), 1u);
}

TEST_F(DiagnosticProbesBusTest, ASignalFromAnotherUserRunsNothing)
{
    writeRecording(20000);
    auto probes = install(::getuid() + 1);

    post(QStringLiteral("pipelineprobe"));
    post(QStringLiteral("selectionprobe"));

    testing::pumpUntil([this] { return log->count("ignored: sent by user") == 2; });
    testing::drainMainLoop();
    EXPECT_EQ(log->count("gguf probe pipelineprobe ignored: sent by user " + std::to_string(::getuid()),
                  LogLevel::info),
        1u);
    EXPECT_TRUE(fake.calls.empty());
    EXPECT_FALSE(log->contains("gguf probe pipeline "));
    EXPECT_FALSE(log->contains("gguf selection probe"));
}

TEST_F(DiagnosticProbesBusTest, APipelineCallFromThisUserIsAnsweredAndRunsTheProbeOnTheRecording)
{
    writeRecording(24000);
    auto probes = install(::getuid());
    ASSERT_NE(probes, nullptr);

    EXPECT_EQ(call(QStringLiteral("pipelineprobe")), 0);

    testing::pumpUntil([this] { return log->contains("gguf probe pipeline asrMs="); });
    testing::drainMainLoop();
    EXPECT_EQ(fake.transcribedSamples, std::vector<std::size_t> { 24000 });
    EXPECT_EQ(log->count("gguf probe pipeline asrMs=0 totalMs=0 path=model rawChars=32 outputChars=32"), 1u);
}

TEST_F(DiagnosticProbesBusTest, ACallFromAnotherUserIsRefusedAndRunsNothing)
{
    writeRecording(20000);
    auto probes = install(::getuid() + 1);

    EXPECT_NE(call(QStringLiteral("pipelineprobe")), 0);
    EXPECT_NE(call(QStringLiteral("selectionprobe")), 0);

    testing::drainMainLoop();
    EXPECT_EQ(log->count("gguf probe pipelineprobe ignored: sent by user " + std::to_string(::getuid()),
                  LogLevel::info),
        1u);
    EXPECT_EQ(log->count("gguf probe selectionprobe ignored: sent by user", LogLevel::info), 1u);
    EXPECT_TRUE(fake.calls.empty());
    EXPECT_FALSE(log->contains("gguf probe pipeline "));
    EXPECT_FALSE(log->contains("gguf selection probe"));
}

TEST_F(DiagnosticProbesBusTest, ACallThatNamesNoProbeIsRefusedAndRunsNothing)
{
    writeRecording(20000);
    auto probes = install(::getuid());

    EXPECT_NE(call(QStringLiteral("shutdown")), 0);

    testing::drainMainLoop();
    EXPECT_TRUE(fake.calls.empty());
    EXPECT_TRUE(fake.transcribedSamples.empty());
}

TEST_F(DiagnosticProbesBusTest, WithoutLiveProbesThePathServesNothing)
{
    writeRecording(20000);
    auto off = install(::getuid(), false);
    EXPECT_EQ(off, nullptr);
    EXPECT_EQ(application.objectRegisteredAt(QStringLiteral("/com/kestrow/tessary/gguf")), nullptr);
    EXPECT_NE(call(QStringLiteral("pipelineprobe")), 0);

    install(::getuid()).reset();
    EXPECT_EQ(application.objectRegisteredAt(QStringLiteral("/com/kestrow/tessary/gguf")), nullptr);
    EXPECT_NE(call(QStringLiteral("pipelineprobe")), 0);

    testing::drainMainLoop();
    EXPECT_TRUE(fake.calls.empty());
    EXPECT_TRUE(fake.transcribedSamples.empty());
    EXPECT_FALSE(log->contains("gguf probe"));
}

} // namespace
} // namespace tessary
