#pragma once

#include "App/Pane.h"
#include "App/WritingStyle.h"
#include "Foundation/Clock.h"
#include "Maker/UpdateController.h"
#include "Platform/Tray/TrayIcon.h"
#include "Shell/DiagnosticsCopyItem.h"
#include "Shell/TrayMenuLayout.h"

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <optional>
#include <string>

namespace tessary {

class AppState;
class DiagnosticsSnapshotSource;
class OnboardingStatus;
class PermissionControl;
class PermissionRepair;
class UpdateController;

namespace platform {
class WindowActivation;
}

// The application's tray item: its icon and tooltip follow the diagnostics snapshot, and its menu is
// rebuilt from live state every time it opens. Every row acts through the command table, the callbacks
// the launch binds, or the setup and feedback windows. Main thread only.
class MenuBarController final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds copiedDuration { 2 };

    struct Callbacks {
        std::function<void()> onOpenApp;
        std::function<void()> onOpenSettings;
        std::function<void()> onOpenUpdates;
        // Absent chooses the style by application.
        std::function<void(std::optional<WritingStyle>)> onSelectStyle;
        std::function<void()> onResumeOnboarding;
        std::function<void()> onSendFeedback;
        std::function<void()> onQuit;
        std::function<bool()> isTakeLive;
    };

    struct Icons {
        std::function<QIcon()> plain;
        // The badged icon, described by the headline.
        std::function<QIcon(const std::string&)> warning;
    };

    // `permissions` and `repair` are absent when the service graph is gone; `snapshots` must outlive the
    // controller.
    MenuBarController(AppState& state, const OnboardingStatus& onboarding,
        const DiagnosticsSnapshotSource& snapshots, platform::TrayIcon& tray, Clock& clock, Icons icons,
        QObject* parent = nullptr);

    void setCallbacks(Callbacks callbacks) { callbacks_ = std::move(callbacks); }
    void setUpdates(UpdateController* updates) { updates_ = updates; }
    UpdateController* updates() const { return updates_; }
    void setPermissions(PermissionControl* permissions, PermissionRepair* repair);
    // Raises the main window when no `onOpenApp` is bound; must outlive the controller.
    void setWindowActivation(platform::WindowActivation* activation) { windowActivation_ = activation; }

    // Puts the item in the tray once and follows the setup window's status.
    void install();
    // Refreshes the icon and tooltip whenever the sender emits the signal (the permissions monitor's set,
    // the speech download's phase, the hotkey status).
    template <typename Sender, typename Signal> void follow(const Sender* sender, Signal signal)
    {
        connect(sender, signal, this, &MenuBarController::refreshStatusPresentation);
    }
    // Sets the icon and tooltip from a fresh snapshot.
    void refreshStatusPresentation();
    // The menu as it opens now: refreshes the grants first, then the status.
    platform::MenuModel menuNeedsUpdate();
    // A dictation take is recording, as the launch's callback says; false without it.
    bool isTakeLive() const { return callbacks_.isTakeLive && callbacks_.isTakeLive(); }
    // Without `onOpenApp`: fronts the configured main window with its taskbar entry as the setting says,
    // or opens it when there is none yet.
    void activateMainWindow();

private:
    TrayMenuFacts facts() const;
    TrayMenuActions actions();
    BlockerRowActions blockerActions();
    std::string stateLine(const DictationDiagnostics::Snapshot& snapshot) const;
    std::string activeModelName() const;

    void selectStyle(std::optional<WritingStyle> style);
    void togglePill();
    void copyRecent(QUuid id);
    void openPage(const std::function<void()>& callback, Pane pane);
    void openPageAfterApp(Pane pane);
    void openApp();
    // A primary click on the tray item: the window the menu's opening row names, the setup window while it is
    // on screen and the main window otherwise.
    void activateFromTray();

    AppState& state_;
    const OnboardingStatus& onboarding_;
    const DiagnosticsSnapshotSource& snapshots_;
    platform::TrayIcon& tray_;
    Clock& clock_;
    Icons icons_;
    Callbacks callbacks_;
    QPointer<UpdateController> updates_;
    PermissionControl* permissions_ = nullptr;
    PermissionRepair* repair_ = nullptr;
    platform::WindowActivation* windowActivation_ = nullptr;
    DiagnosticsCopyItem diagnostics_;
    bool installed_ = false;
    std::optional<QUuid> recentlyCopiedID_;
    Clock::TimePoint recentlyCopiedAt_ {};
};

} // namespace tessary
