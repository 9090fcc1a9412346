#pragma once

#include <QObject>

namespace tessary {

// The process-wide "wm.hotkeyStatusChanged" notification: posted after the hotkey manager's status changed,
// observed by the menu bar and the status views. Main thread only.
class HotkeyStatusNotification final : public QObject {
    Q_OBJECT

public:
    static constexpr const char* name = "wm.hotkeyStatusChanged";

    static HotkeyStatusNotification& shared();

    void post();

Q_SIGNALS:
    void posted();
};

} // namespace tessary
