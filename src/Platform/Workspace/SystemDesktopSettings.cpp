#include "Platform/Workspace/SystemDesktopSettings.h"

#include "Foundation/Logger.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace tessary::platform {

std::vector<std::vector<std::string>> SystemDesktopSettings::candidates(DesktopSettingsPane pane)
{
    if (pane == DesktopSettingsPane::accessibility) {
        return { { "gnome-control-center", "universal-access" }, { "systemsettings", "kcm_access" } };
    }
    return { { "gnome-control-center", "sound" }, { "systemsettings", "kcm_pulseaudio" },
        { "pavucontrol", "--tab=4" } };
}

bool SystemDesktopSettings::open(DesktopSettingsPane pane)
{
    Logger log("wordmere", "permissions");
    for (const auto& command : candidates(pane)) {
        auto program = QStandardPaths::findExecutable(QString::fromStdString(command.front()));
        if (program.isEmpty()) {
            continue;
        }
        QStringList arguments;
        for (auto argument = command.begin() + 1; argument != command.end(); ++argument) {
            arguments << QString::fromStdString(*argument);
        }
        if (QProcess::startDetached(program, arguments)) {
            return true;
        }
        log.error("could not start {}", program.toStdString());
        return false;
    }
    log.error("no desktop settings program is installed (gnome-control-center, systemsettings, pavucontrol)");
    return false;
}

} // namespace tessary::platform
