#pragma once

#include <QObject>

namespace tessary {

// What the first-run setup tells the rest of the application: whether its window is on screen, whether it
// blocks ordinary dictation meanwhile and whether setup was left unfinished this session. The setup
// window's controller writes it; the pill, the main window and the tray menu read it. Main thread only.
class OnboardingStatus final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    bool isActive() const { return active_; }
    bool dictationBlocked() const { return dictationBlocked_; }
    bool setupIncomplete() const { return setupIncomplete_; }

    void setActive(bool active);
    void setDictationBlocked(bool blocked);
    void setSetupIncomplete(bool incomplete);

Q_SIGNALS:
    // Emitted synchronously whenever one of the three values changes
    // ("wm.onboarding.dictationBlockedChanged").
    void changed();

private:
    void update(bool& field, bool value);

    bool active_ = false;
    bool dictationBlocked_ = false;
    bool setupIncomplete_ = false;
};

} // namespace tessary
