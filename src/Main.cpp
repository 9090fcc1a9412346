#include "Components/TopBezel.h"
#include "Foundation/BuildInfo.h"
#include "Foundation/Logger.h"
#include "Foundation/Paths.h"
#include "Foundation/Process.h"
#include "Platform/Appearance/DesktopButtonLayout.h"
#include "Platform/SingleInstance/SingleInstance.h"
#include "Shell/LiveApplication.h"
#include "Theme/Typography.h"

#include <QApplication>
#include <QString>

#include <cstdio>
#include <cstring>

namespace {

// The running application, from the single-instance check to the end of its event loop; returns the exit
// code.
int runApplication()
{
    // One instance per session: a later start brings this one's main window forward and ends at once.
    auto instance = tessary::platform::SingleInstance::standard(tessary::BuildInfo::compiled());
    if (instance->claim() == tessary::platform::InstanceRole::secondary) {
        return 0;
    }
    if (!tessary::Typography::registerBundledFonts()) {
        std::fprintf(stderr, "tessary: the bundled fonts could not be registered\n");
    }
    return tessary::LiveApplication::run(*instance);
}

// Runs what the main loop still holds: the cancellations the services posted as they went.
void drainMainLoop()
{
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

} // namespace

int main(int argc, char** argv)
{
    for (int index = 1; index < argc; ++index) {
        if (std::strcmp(argv[index], "--version") == 0) {
            std::printf("tessary %s\n", tessary::BuildInfo::compiled().version.c_str());
            return 0;
        }
    }
    tessary::Process::ignoreBrokenPipes();
    tessary::LogSinks::installDefaults();
    // Global key observation, synthetic input and the clipboard need X11 (XWayland under Wayland).
    qputenv("QT_QPA_PLATFORM", "xcb");
    tessary::Typography::pinLogicalDpi();
    QApplication application(argc, argv);
    QApplication::setApplicationName("Tessary");
    QApplication::setApplicationVersion(QString::fromStdString(tessary::BuildInfo::compiled().version));
    // Closing the main window only hides it: the tray, the pill and the keys stay.
    QApplication::setQuitOnLastWindowClosed(false);
    tessary::TopBezel::setButtonSide(tessary::platform::DesktopButtonLayout::current(
        qEnvironmentVariable("XDG_CURRENT_DESKTOP").toStdString(), tessary::Paths::configHome()));
    const int code = runApplication();
    drainMainLoop();
    return code;
}
