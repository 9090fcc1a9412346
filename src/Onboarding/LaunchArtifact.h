#pragma once

#include <QString>

#include <functional>
#include <string>

namespace tessary {

// What one model row of the download page shows and what its buttons do.
struct LaunchArtifact {
    // The status control at the row's trailing edge.
    enum class Control { readyMark, none, pauseCancel, resumeCancel };

    QString name;
    QString underlying;
    QString size;
    QString detail;
    std::string icon;
    double fraction = 0;
    std::string caption;
    bool ready = false;
    bool installed = false;
    bool running = false;
    bool failed = false;
    // The service cannot give this model: the caption is the one sentence that says so, with no controls.
    bool unavailable = false;
    bool pausable = false;
    std::function<void()> pause;
    std::function<void()> cancel;
    std::function<void()> resume;

    // First match: ready, no controls, nothing started, installed or unavailable, running, otherwise paused
    // or failed.
    Control control(bool controls, bool started) const;
    // The line under the bar: a failure or the unavailable sentence alone, else the percentage, "% · " and
    // the caption (or "Waiting to download" when there is none).
    QString captionLine() const;
};

} // namespace tessary
