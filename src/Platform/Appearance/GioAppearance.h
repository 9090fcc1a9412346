#pragma once

#include "Platform/Appearance/Appearance.h"

#include <memory>
#include <string>

namespace tessary::platform {

// Appearance from the desktop's GSettings: reduce motion is the inverse of the interface schema's
// "enable-animations" key, followed through its change signal (delivered by the GLib main context that the
// Qt event loop runs). Without the schema, or the key, motion is never reduced. Main thread only.
class GioAppearance final : public Appearance {
    Q_OBJECT

public:
    static constexpr const char* interfaceSchema = "org.gnome.desktop.interface";

    explicit GioAppearance(const std::string& schema = interfaceSchema, QObject* parent = nullptr);
    ~GioAppearance() override;

    bool reduceMotion() const override { return reduceMotion_; }
    // False when the schema or its key is not installed.
    bool isConnected() const;

private:
    struct Settings;

    void refresh();

    std::unique_ptr<Settings> settings_;
    bool reduceMotion_ = false;
};

} // namespace tessary::platform
