#pragma once

#include <QGuiApplication>

#include <functional>

namespace tessary {

class AppState;
class AudioExtractor;

namespace platform {
class Appearance;
}

// What the tips page reads beyond the flow model: the key settings and the history rows' state, the
// extractor the rows are built with, the desktop's Reduce Motion setting, and whether the application is
// the active one. Everything must outlive the page.
struct LaunchTipsServices {
    AppState& state;
    AudioExtractor& extractor;
    platform::Appearance& appearance;
    std::function<bool()> applicationActive
        = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; };
};

} // namespace tessary
