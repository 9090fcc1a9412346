#include "Platform/Autostart/XdgAutostart.h"

#include "Foundation/AtomicFile.h"
#include "Foundation/Paths.h"
#include "Platform/Autostart/AutostartError.h"
#include "Platform/Autostart/DesktopExec.h"

#include <map>
#include <optional>
#include <sstream>
#include <system_error>

namespace tessary::platform {

namespace {

std::string autostartTrimmed(const std::string& text)
{
    auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The keys of the [Desktop Entry] group, values still escaped.
std::map<std::string, std::string> autostartEntryKeys(const std::string& text)
{
    std::map<std::string, std::string> keys;
    std::istringstream lines(text);
    bool inEntryGroup = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            inEntryGroup = line == "[Desktop Entry]";
            continue;
        }
        auto equals = line.find('=');
        if (!inEntryGroup || equals == std::string::npos) {
            continue;
        }
        auto key = autostartTrimmed(line.substr(0, equals));
        auto value = autostartTrimmed(line.substr(equals + 1));
        keys.emplace(std::move(key), std::move(value));
    }
    return keys;
}

bool autostartKeyIs(const std::map<std::string, std::string>& keys, const std::string& key, const char* value)
{
    auto found = keys.find(key);
    return found != keys.end() && found->second == value;
}

} // namespace

XdgAutostart::XdgAutostart(std::filesystem::path folder, std::filesystem::path executable)
    : folder_(std::move(folder))
    , executable_(std::move(executable))
{
}

XdgAutostart XdgAutostart::standard()
{
    std::error_code error;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return XdgAutostart(Paths::configHome() / "autostart", executable);
}

LoginItemState XdgAutostart::status()
{
    std::optional<std::string> text;
    try {
        text = AtomicFile::read(entryFile());
    } catch (const std::system_error&) {
        return LoginItemState::notFound;
    }
    if (!text) {
        return LoginItemState::notRegistered;
    }
    auto keys = autostartEntryKeys(*text);
    if (autostartKeyIs(keys, "Hidden", "true")
        || autostartKeyIs(keys, "X-GNOME-Autostart-enabled", "false")) {
        return LoginItemState::notRegistered;
    }
    auto exec = keys.find("Exec");
    if (exec == keys.end()) {
        return LoginItemState::notFound;
    }
    auto arguments = DesktopExec::arguments(DesktopExec::unescapedValue(exec->second));
    if (!arguments || arguments->empty() || arguments->front() != executable_.string()) {
        return LoginItemState::notFound;
    }
    return LoginItemState::enabled;
}

std::string XdgAutostart::entryText() const
{
    auto quoted = DesktopExec::quotedArgument(executable_.string());
    if (!quoted || executable_.empty()) {
        throw AutostartError("The path of this program cannot be written into a login entry.");
    }
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Tessary\n"
           "Exec="
        + DesktopExec::escapedValue(*quoted)
        + "\n"
          "Terminal=false\n"
          "X-GNOME-Autostart-enabled=true\n";
}

void XdgAutostart::registerApplication()
{
    auto text = entryText();
    try {
        std::filesystem::create_directories(folder_);
        AtomicFile::write(entryFile(), text);
    } catch (const std::system_error& error) {
        throw AutostartError(
            "Couldn't write the login entry " + entryFile().string() + ": " + error.what() + ".");
    }
}

void XdgAutostart::unregisterApplication()
{
    std::error_code error;
    std::filesystem::remove(entryFile(), error);
    if (error) {
        throw AutostartError(
            "Couldn't remove the login entry " + entryFile().string() + ": " + error.message() + ".");
    }
}

} // namespace tessary::platform
