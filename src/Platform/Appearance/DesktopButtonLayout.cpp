#include "Platform/Appearance/DesktopButtonLayout.h"

#include <QSettings>
#include <QString>

#include <array>
#include <gio/gio.h>

namespace tessary::platform::DesktopButtonLayout {

namespace {

constexpr const char* gnomeSchema = "org.gnome.desktop.wm.preferences";
constexpr const char* gnomeKey = "button-layout";

// The side holding the first of the buttons found, close before minimise and maximise.
template <typename Holds>
std::optional<WindowButtonSide> sideOfButtons(const std::array<std::string_view, 3>& buttons, Holds holds)
{
    for (std::string_view button : buttons) {
        if (holds(WindowButtonSide::left, button)) {
            return WindowButtonSide::left;
        }
        if (holds(WindowButtonSide::right, button)) {
            return WindowButtonSide::right;
        }
    }
    return std::nullopt;
}

// The names of a comma-separated GNOME button list.
bool gnomeListHolds(std::string_view list, std::string_view button)
{
    while (!list.empty()) {
        const auto comma = list.find(',');
        if (list.substr(0, comma) == button) {
            return true;
        }
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
    return false;
}

std::optional<std::string> gnomeLayout()
{
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    GSettingsSchema* schema = source ? g_settings_schema_source_lookup(source, gnomeSchema, TRUE) : nullptr;
    if (schema == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> layout;
    if (g_settings_schema_has_key(schema, gnomeKey)) {
        GSettings* settings = g_settings_new_full(schema, nullptr, nullptr);
        gchar* value = g_settings_get_string(settings, gnomeKey);
        layout = value;
        g_free(value);
        g_object_unref(settings);
    }
    g_settings_schema_unref(schema);
    return layout;
}

} // namespace

std::optional<WindowButtonSide> fromGnomeLayout(std::string_view layout)
{
    const auto colon = layout.find(':');
    const std::string_view left = layout.substr(0, colon);
    const std::string_view right
        = colon == std::string_view::npos ? std::string_view() : layout.substr(colon + 1);
    return sideOfButtons(
        { "close", "minimize", "maximize" }, [&](WindowButtonSide side, std::string_view button) {
            return gnomeListHolds(side == WindowButtonSide::left ? left : right, button);
        });
}

std::optional<WindowButtonSide> fromKdeButtons(std::string_view onLeft, std::string_view onRight)
{
    return sideOfButtons({ "X", "I", "A" }, [&](WindowButtonSide side, std::string_view button) {
        return (side == WindowButtonSide::left ? onLeft : onRight).find(button) != std::string_view::npos;
    });
}

std::optional<WindowButtonSide> fromKwinrc(const std::filesystem::path& file)
{
    QSettings kwinrc(QString::fromStdString(file.string()), QSettings::IniFormat);
    kwinrc.beginGroup(QStringLiteral("org.kde.kdecoration2"));
    const QVariant onLeft = kwinrc.value(QStringLiteral("ButtonsOnLeft"));
    const QVariant onRight = kwinrc.value(QStringLiteral("ButtonsOnRight"));
    if (!onLeft.isValid() && !onRight.isValid()) {
        return std::nullopt;
    }
    return fromKdeButtons(onLeft.toString().toStdString(), onRight.toString().toStdString());
}

WindowButtonSide current(const std::string& currentDesktop, const std::filesystem::path& configHome)
{
    std::optional<WindowButtonSide> side;
    if (currentDesktop.find("KDE") != std::string::npos) {
        side = fromKwinrc(configHome / "kwinrc");
    } else if (const auto layout = gnomeLayout()) {
        side = fromGnomeLayout(*layout);
    }
    return side.value_or(WindowButtonSide::right);
}

} // namespace tessary::platform::DesktopButtonLayout
