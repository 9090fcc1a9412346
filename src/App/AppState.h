#pragma once

#include "App/AppCategory.h"
#include "App/AppSettings.h"
#include "App/ConfirmRequest.h"
#include "App/EngineActions.h"
#include "App/FeedbackModel.h"
#include "App/GeneralPasteboard.h"
#include "App/InsertMethod.h"
#include "App/MoreMenuRequest.h"
#include "App/Pane.h"
#include "App/PolishTier.h"
#include "App/WritingStyle.h"
#include "Data/JSONFileStore.h"
#include "Data/RecordingRetention.h"
#include "Data/SaveFailureNotice.h"
#include "Data/SessionStore.h"
#include "Data/TranscriptStore.h"
#include "Foundation/Clock.h"
#include "Foundation/SettingsStore.h"
#include "Foundation/Task.h"

#include <QObject>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessary {

// The application's one observable state: the navigation of the main window and every user setting. Lives
// on the main thread for the whole run. Settings are loaded once at construction and written back in full
// after every assignment of a setting (write-through); navigation fields are never written. Every field
// has a change signal, emitted on every assignment after the value is stored.
class AppState final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds toastDuration { 1700 };
    static constexpr std::uint64_t bugReportSuccessDelayNanos = 1'200'000'000;

    // The clock times the toast and the stores' saves; the pasteboard serves the preview table's copy
    // command. The history and transcript stores keep their files in `dataFolder` through `files`, and load
    // them here.
    AppState(SettingsStore& settings, Clock& clock, GeneralPasteboard& pasteboard, JSONFileStore& files,
        const std::filesystem::path& dataFolder, QObject* parent = nullptr);
    ~AppState() override;

    SettingsStore& settings() const { return settings_; }
    // The file store of every local store; its write hold also holds persist().
    JSONFileStore& files() const { return files_; }
    GeneralPasteboard& pasteboard() const { return pasteboard_; }
    SessionStore& sessions() { return sessions_; }
    TranscriptStore& transcripts() { return transcripts_; }
    // The once-per-run toast of a failed save, shown through this state; shared by every store.
    SaveFailureNotice& saveFailures() { return saveFailures_; }

    // Navigation of the main window; not written to the settings.
    Pane pane() const { return pane_; }
    void setPane(Pane pane);
    bool sidebarCollapsed() const { return sidebarCollapsed_; }
    void setSidebarCollapsed(bool collapsed);
    // The toast shown now; a toast assigned here directly is not cleared by any timer.
    const std::optional<std::string>& toast() const { return toast_; }
    void setToast(std::optional<std::string> toast);
    const std::optional<ConfirmRequest>& confirm() const { return confirm_; }
    void setConfirm(std::optional<ConfirmRequest> request);
    const std::optional<MoreMenuRequest>& moreMenu() const { return moreMenu_; }
    void setMoreMenu(std::optional<MoreMenuRequest> request);
    // The global key listeners are not active.
    bool hotkeysPaused() const { return hotkeysPaused_; }
    void setHotkeysPaused(bool paused);

    // Settings, written through on assignment.
    const std::string& pushToTalkKey() const { return values_.pushToTalkKey; }
    void setPushToTalkKey(std::string key);
    bool selectionPolishEnabled() const { return values_.selectionPolishEnabled; }
    void setSelectionPolishEnabled(bool enabled);
    const std::string& selectionPolishKey() const { return values_.selectionPolishKey; }
    void setSelectionPolishKey(std::string key);
    const std::string& lockKey() const { return values_.lockKey; }
    void setLockKey(std::string key);
    bool lockKeyEnabled() const { return values_.lockKeyEnabled; }
    void setLockKeyEnabled(bool enabled);
    const std::string& microphone() const { return values_.microphone; }
    void setMicrophone(std::string name);
    const std::string& language() const { return values_.language; }
    void setLanguage(std::string language);
    bool pillVisible() const { return values_.pillVisible; }
    void setPillVisible(bool visible);
    bool pillRestHidden() const { return values_.pillRestHidden; }
    void setPillRestHidden(bool hidden);
    bool keepMicrophoneReady() const { return values_.keepMicrophoneReady; }
    void setKeepMicrophoneReady(bool ready);
    bool soundsEnabled() const { return values_.soundsEnabled; }
    void setSoundsEnabled(bool enabled);
    bool polishEnabled() const { return values_.polishEnabled; }
    void setPolishEnabled(bool enabled);
    WritingStyle defaultStyle() const { return values_.defaultStyle; }
    void setDefaultStyle(WritingStyle style);
    const std::map<AppCategory, WritingStyle>& categoryStyles() const { return values_.categoryStyles; }
    void setCategoryStyles(std::map<AppCategory, WritingStyle> styles);
    InsertMethod insertMethod() const { return values_.insertMethod; }
    void setInsertMethod(InsertMethod method);
    bool launchAtLogin() const { return values_.launchAtLogin; }
    void setLaunchAtLogin(bool launch);
    bool showDockIcon() const { return values_.showDockIcon; }
    void setShowDockIcon(bool show);
    const std::string& appLanguage() const { return values_.appLanguage; }
    void setAppLanguage(std::string language);
    bool byAppStylesEnabled() const { return values_.byAppStylesEnabled; }
    void setByAppStylesEnabled(bool enabled);
    bool saveRecordings() const { return values_.saveRecordings; }
    void setSaveRecordings(bool save);
    const RecordingRetention& recordingRetention() const { return values_.recordingRetention; }
    void setRecordingRetention(RecordingRetention retention);
    std::optional<int> lastFiniteRetentionCount() const { return values_.lastFiniteRetentionCount; }
    void setLastFiniteRetentionCount(std::optional<int> count);

    // The tier rows are stored through their active flag, but assigning them does not write: code that
    // changes the active flags calls persist() itself.
    const std::vector<PolishTier>& polishTiers() const { return values_.polishTiers; }
    void setPolishTiers(std::vector<PolishTier> tiers);

    // Transient state, not written to the settings.
    const std::optional<std::string>& activatingTierID() const { return activatingTierID_; }
    void setActivatingTierID(std::optional<std::string> id);
    // A writing style forced from the menu bar; absent lets the application category choose.
    std::optional<WritingStyle> activeStyleOverride() const { return activeStyleOverride_; }
    void setActiveStyleOverride(std::optional<WritingStyle> style);
    bool isChangingLoginItem() const { return isChangingLoginItem_; }
    void setIsChangingLoginItem(bool changing);

    // The command table; the preview table until another one is assigned.
    const EngineActions& actions();
    void setActions(EngineActions actions);

    // The draft of the Report-a-bug page, created on first use and kept. It sends through the feedback
    // sender; until one is given, a send fails.
    FeedbackModel& bugReportDraft();
    // The live client's feedback send, given by the service graph at launch.
    void setFeedbackSender(FeedbackModel::Sender sender);

    // Writes every setting to the store; does nothing while the settings are being loaded. While the file
    // store's write hold is on, the write waits for the hold to be lifted.
    void persist();

    // Shows the text as the toast for 1.7 seconds; a later toast replaces it and restarts the time.
    void showToast(std::string text);

    // The writing style of a take aimed at an application of the category.
    WritingStyle resolvedStyle(std::optional<AppCategory> category) const;

Q_SIGNALS:
    void paneChanged();
    void sidebarCollapsedChanged();
    void toastChanged();
    void confirmChanged();
    void moreMenuChanged();
    void hotkeysPausedChanged();
    void pushToTalkKeyChanged();
    void selectionPolishEnabledChanged();
    void selectionPolishKeyChanged();
    void lockKeyChanged();
    void lockKeyEnabledChanged();
    void microphoneChanged();
    void languageChanged();
    void pillVisibleChanged();
    void pillRestHiddenChanged();
    void keepMicrophoneReadyChanged();
    void soundsEnabledChanged();
    void polishTiersChanged();
    void polishEnabledChanged();
    void activatingTierIDChanged();
    void activeStyleOverrideChanged();
    void defaultStyleChanged();
    void categoryStylesChanged();
    void insertMethodChanged();
    void launchAtLoginChanged();
    void isChangingLoginItemChanged();
    void showDockIconChanged();
    void appLanguageChanged();
    void byAppStylesEnabledChanged();
    void saveRecordingsChanged();
    void recordingRetentionChanged();
    void lastFiniteRetentionCountChanged();

private:
    enum class WriteThrough { no, yes };

    void loadSettings(SettingsStore& store);
    void apply(AppSettings settings);
    template <typename T>
    void assign(T& field, T value, void (AppState::*changed)(), WriteThrough writeThrough);

    SettingsStore& settings_;
    Clock& clock_;
    GeneralPasteboard& pasteboard_;
    JSONFileStore& files_;
    Pane pane_ = Pane::home;
    bool sidebarCollapsed_ = false;
    std::optional<std::string> toast_;
    std::optional<ConfirmRequest> confirm_;
    std::optional<MoreMenuRequest> moreMenu_;
    Task<void> toastTimer_;
    std::uint64_t toastGeneration_ = 0;
    SaveFailureNotice saveFailures_;
    SessionStore sessions_;
    TranscriptStore transcripts_;
    bool isRestoringSettings_ = false;
    bool hotkeysPaused_ = false;
    AppSettings values_;
    std::optional<std::string> activatingTierID_;
    std::optional<WritingStyle> activeStyleOverride_;
    bool isChangingLoginItem_ = false;
    std::optional<EngineActions> actions_;
    FeedbackModel::Sender feedbackSender_;
    std::unique_ptr<FeedbackModel> bugReportDraft_;
    // A persist() the write hold kept back.
    bool persistKept_ = false;
    WriteHold::Subscription holdSubscription_;
};

} // namespace tessary
