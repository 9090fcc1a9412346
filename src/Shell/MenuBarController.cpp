#include "Shell/MenuBarController.h"

#include "App/AppState.h"
#include "App/OnboardingStatus.h"
#include "Components/MainWindowOpener.h"
#include "Components/WindowConfigurator.h"
#include "Maker/UpdateController.h"
#include "Platform/Workspace/WindowActivation.h"
#include "Shell/DiagnosticsSnapshotSource.h"
#include "Shell/PermissionControl.h"
#include "Shell/PermissionRepair.h"

#include <QWidget>

#include <algorithm>
#include <cstdint>

namespace tessary {

MenuBarController::MenuBarController(AppState& state, const OnboardingStatus& onboarding,
    const DiagnosticsSnapshotSource& snapshots, platform::TrayIcon& tray, Clock& clock, Icons icons,
    QObject* parent)
    : QObject(parent)
    , state_(state)
    , onboarding_(onboarding)
    , snapshots_(snapshots)
    , tray_(tray)
    , clock_(clock)
    , icons_(std::move(icons))
    , diagnostics_(state, snapshots, clock)
{
}

void MenuBarController::setPermissions(PermissionControl* permissions, PermissionRepair* repair)
{
    permissions_ = permissions;
    repair_ = repair;
}

void MenuBarController::install()
{
    if (installed_) {
        return;
    }
    installed_ = true;
    tray_.install([this] { return menuNeedsUpdate(); }, [this] { activateFromTray(); });
    connect(&onboarding_, &OnboardingStatus::changed, this, &MenuBarController::refreshStatusPresentation);
    refreshStatusPresentation();
}

void MenuBarController::refreshStatusPresentation()
{
    if (!installed_) {
        return;
    }
    const auto primary = DictationDiagnostics::primaryBlocker(snapshots_.snapshot());
    const bool badged = primary && badgesIcon(*primary);
    tray_.setIcon(
        badged ? icons_.warning(std::string(DictationDiagnostics::headline(*primary))) : icons_.plain());
    tray_.setToolTip(trayToolTip(primary));
}

platform::MenuModel MenuBarController::menuNeedsUpdate()
{
    if (permissions_ != nullptr) {
        permissions_->refreshNow();
    }
    auto menu = trayMenu(facts(), actions());
    refreshStatusPresentation();
    return menu;
}

TrayMenuFacts MenuBarController::facts() const
{
    TrayMenuFacts facts;
    facts.snapshot = snapshots_.snapshot();
    facts.stateLine = stateLine(facts.snapshot);
    facts.appUpdateAvailable = updates_ && updates_->appUpdateAvailable();
    facts.showsModelUpdate = updates_ && updates_->showsModelUpdate();
    facts.styleOverride = state_.activeStyleOverride();
    const bool copiedRecently = recentlyCopiedID_ && clock_.now() - recentlyCopiedAt_ < copiedDuration;
    const auto& entries = state_.sessions().entries();
    const auto count = std::min(entries.size(), recentDictationLimit);
    for (std::size_t index = 0; index < count; ++index) {
        const auto& entry = entries[index];
        facts.recents.push_back({ .id = entry.id,
            .shown = entry.showRaw ? entry.raw : entry.polished,
            .polished = entry.polished,
            .justCopied = copiedRecently && entry.id == *recentlyCopiedID_ });
    }
    return facts;
}

std::string MenuBarController::stateLine(const DictationDiagnostics::Snapshot& snapshot) const
{
    std::optional<HotkeyManager::Status> hotkeys;
    if (const auto services = snapshots_.serviceFacts()) {
        hotkeys = services->hotkeyStatus;
    }
    return trayStateLine(!snapshot.microphoneGranted, hotkeys, activeModelName(), snapshot.pillVisible);
}

std::string MenuBarController::activeModelName() const
{
    for (const auto& tier : state_.polishTiers()) {
        if (tier.active) {
            return tier.name + " model";
        }
    }
    return "No model";
}

BlockerRowActions MenuBarController::blockerActions()
{
    BlockerRowActions rows;
    rows.resumeOnboarding = [this] {
        if (callbacks_.onResumeOnboarding) {
            callbacks_.onResumeOnboarding();
        }
    };
    rows.openModels = [this] { openPageAfterApp(Pane::models); };
    rows.fixMicrophone = [this] {
        if (repair_) {
            repair_->fixMicrophone();
        }
    };
    rows.fixAccessibility = [this] {
        if (repair_) {
            repair_->fixAccessibility();
        }
    };
    rows.rearmHotkeys = [this] {
        if (repair_) {
            repair_->rearmHotkeys();
        }
    };
    rows.repair = [this](Permission permission) {
        if (repair_) {
            repair_->repair(permission);
        }
    };
    rows.offersRepair
        = [this](Permission permission) { return repair_ && repair_->offersRepair(permission); };
    return rows;
}

TrayMenuActions MenuBarController::actions()
{
    auto call = [](const std::function<void()>& callback) {
        return [callback] {
            if (callback) {
                callback();
            }
        };
    };
    TrayMenuActions actions;
    actions.blockers = blockerActions();
    actions.openApp = [this] { openApp(); };
    actions.resumeOnboarding = actions.blockers.resumeOnboarding;
    actions.sendFeedback = call(callbacks_.onSendFeedback);
    actions.quit = call(callbacks_.onQuit);
    actions.openUpdates = [this] { openPage(callbacks_.onOpenUpdates, Pane::updates); };
    actions.openSettings = [this] { openPage(callbacks_.onOpenSettings, Pane::advanced); };
    actions.openModels = actions.blockers.openModels;
    actions.openHistory = [this] { openPageAfterApp(Pane::history); };
    actions.togglePill = [this] { togglePill(); };
    actions.selectStyle = [this](std::optional<WritingStyle> style) { selectStyle(style); };
    actions.copyRecent = [this](QUuid id) { copyRecent(id); };
    actions.diagnostics = diagnostics_.entry();
    return actions;
}

void MenuBarController::openPage(const std::function<void()>& callback, Pane pane)
{
    if (callback) {
        callback();
        return;
    }
    state_.setPane(pane);
    activateMainWindow();
}

void MenuBarController::openPageAfterApp(Pane pane)
{
    if (callbacks_.onOpenApp) {
        callbacks_.onOpenApp();
        state_.setPane(pane);
        return;
    }
    state_.setPane(pane);
    activateMainWindow();
}

void MenuBarController::activateFromTray()
{
    if (snapshots_.snapshot().onboardingOnScreen) {
        blockerActions().resumeOnboarding();
        return;
    }
    openApp();
}

void MenuBarController::openApp()
{
    if (callbacks_.onOpenApp) {
        callbacks_.onOpenApp();
        return;
    }
    activateMainWindow();
}

void MenuBarController::activateMainWindow()
{
    QWidget* window = WindowConfigurator::mainWindow();
    if (window == nullptr) {
        MainWindowOpener::shared().openMainWindow();
        return;
    }
    if (window->isMinimized()) {
        window->showNormal();
    } else {
        window->show();
    }
    window->raise();
    window->activateWindow();
    if (windowActivation_ != nullptr) {
        const auto id = static_cast<std::uint32_t>(window->winId());
        windowActivation_->setShownInTaskbar(id, state_.showDockIcon());
        windowActivation_->activate(id);
    }
}

void MenuBarController::selectStyle(std::optional<WritingStyle> style)
{
    if (callbacks_.onSelectStyle) {
        callbacks_.onSelectStyle(style);
        return;
    }
    state_.setActiveStyleOverride(style);
    state_.showToast("Writing style: " + std::string(style ? rawValue(*style) : "Automatic"));
}

void MenuBarController::togglePill()
{
    if (onboarding_.isActive()) {
        return;
    }
    const auto& actions = state_.actions();
    if (!state_.pillVisible() || state_.pillRestHidden()) {
        actions.setPillVisibility(true);
        actions.setPillRestHidden(false);
    } else {
        actions.setPillRestHidden(true);
    }
}

void MenuBarController::copyRecent(QUuid id)
{
    const auto& entries = state_.sessions().entries();
    const auto entry
        = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.id == id; });
    if (entry == entries.end()) {
        return;
    }
    const std::string text = entry->showRaw ? entry->raw : entry->polished;
    state_.actions().copyText(text);
    recentlyCopiedID_ = id;
    recentlyCopiedAt_ = clock_.now();
}

} // namespace tessary
