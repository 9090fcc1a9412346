#include "Foundation/BuildInfo.h"
#include "Foundation/Logger.h"
#include "Foundation/Process.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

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
    QApplication application(argc, argv);
    QApplication::setApplicationName("Tessary");
    QApplication::setApplicationVersion(QString::fromStdString(tessary::BuildInfo::compiled().version));
    QApplication::setQuitOnLastWindowClosed(false);
    return QApplication::exec();
}
