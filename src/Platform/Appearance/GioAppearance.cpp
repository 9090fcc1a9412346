#include "Platform/Appearance/GioAppearance.h"

#include <gio/gio.h>

namespace tessary::platform {

namespace {

constexpr const char* animationsKey = "enable-animations";

// The settings object of the schema when it is installed and has the key.
GSettings* openSettings(const std::string& schemaId)
{
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source) {
        return nullptr;
    }
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, schemaId.c_str(), TRUE);
    if (!schema) {
        return nullptr;
    }
    bool hasKey = g_settings_schema_has_key(schema, animationsKey);
    GSettings* settings = hasKey ? g_settings_new_full(schema, nullptr, nullptr) : nullptr;
    g_settings_schema_unref(schema);
    return settings;
}

} // namespace

struct GioAppearance::Settings {
    GSettings* settings = nullptr;
    gulong handler = 0;

    ~Settings()
    {
        if (handler) {
            g_signal_handler_disconnect(settings, handler);
        }
        g_object_unref(settings);
    }
};

GioAppearance::GioAppearance(const std::string& schema, QObject* parent)
    : Appearance(parent)
{
    GSettings* settings = openSettings(schema);
    if (!settings) {
        return;
    }
    settings_ = std::make_unique<Settings>();
    settings_->settings = settings;
    auto changed
        = +[](GSettings*, const gchar*, gpointer self) { static_cast<GioAppearance*>(self)->refresh(); };
    std::string signal = std::string("changed::") + animationsKey;
    settings_->handler = g_signal_connect(settings, signal.c_str(), G_CALLBACK(changed), this);
    reduceMotion_ = !g_settings_get_boolean(settings, animationsKey);
}

GioAppearance::~GioAppearance() = default;

bool GioAppearance::isConnected() const
{
    return settings_ != nullptr;
}

void GioAppearance::refresh()
{
    bool reduce = !g_settings_get_boolean(settings_->settings, animationsKey);
    if (reduce == reduceMotion_) {
        return;
    }
    reduceMotion_ = reduce;
    Q_EMIT reduceMotionChanged(reduce);
}

} // namespace tessary::platform
