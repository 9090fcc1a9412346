#pragma once

#include "Platform/Autostart/Autostart.h"

#include <filesystem>
#include <string>

namespace tessary::platform {

// The XDG autostart entry `tessary.desktop` in the user's autostart folder. The entry counts as ours when
// its Exec line starts this executable; `Hidden=true` or `X-GNOME-Autostart-enabled=false` switch it off.
class XdgAutostart final : public Autostart {
public:
    XdgAutostart(std::filesystem::path folder, std::filesystem::path executable);

    // $XDG_CONFIG_HOME/autostart and the executable behind /proc/self/exe.
    static XdgAutostart standard();

    LoginItemState status() override;
    void registerApplication() override;
    void unregisterApplication() override;

    std::filesystem::path entryFile() const { return folder_ / "tessary.desktop"; }
    // The entry registerApplication() writes.
    std::string entryText() const;

private:
    std::filesystem::path folder_;
    std::filesystem::path executable_;
};

} // namespace tessary::platform
