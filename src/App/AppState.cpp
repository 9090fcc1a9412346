#include "App/AppState.h"

#include "App/AppSettingsCodec.h"

#include <QPointer>
#include <QScopeGuard>

#include <utility>

namespace tessary {

AppState::AppState(SettingsStore& settings, Clock& clock, GeneralPasteboard& pasteboard, JSONFileStore& files,
    const std::filesystem::path& dataFolder, QObject* parent)
    : QObject(parent)
    , settings_(settings)
    , clock_(clock)
    , pasteboard_(pasteboard)
    , files_(files)
    , saveFailures_([this](const std::string& text) { showToast(text); })
    , sessions_(StoreEnvironment { files, clock, saveFailures_, dataFolder })
    , transcripts_(StoreEnvironment { files, clock, saveFailures_, dataFolder })
    , holdSubscription_(files.writeHold().subscribe([this] {
        if (std::exchange(persistKept_, false)) {
            persist();
        }
    }))
{
    loadSettings(settings_);
}

AppState::~AppState()
{
    toastTimer_.cancel();
}

template <typename T>
void AppState::assign(T& field, T value, void (AppState::*changed)(), WriteThrough writeThrough)
{
    field = std::move(value);
    Q_EMIT(this->*changed)();
    if (writeThrough == WriteThrough::yes) {
        persist();
    }
}

void AppState::loadSettings(SettingsStore& store)
{
    isRestoringSettings_ = true;
    auto restored = qScopeGuard([this] { isRestoringSettings_ = false; });
    apply(AppSettingsCodec::load(store, values_));
}

// Every assignment goes through its setter, so observers see each change.
void AppState::apply(AppSettings settings)
{
    setPushToTalkKey(std::move(settings.pushToTalkKey));
    setSelectionPolishEnabled(settings.selectionPolishEnabled);
    setSelectionPolishKey(std::move(settings.selectionPolishKey));
    setLockKey(std::move(settings.lockKey));
    setLockKeyEnabled(settings.lockKeyEnabled);
    setMicrophone(std::move(settings.microphone));
    setLanguage(std::move(settings.language));
    setPillVisible(settings.pillVisible);
    setPillRestHidden(settings.pillRestHidden);
    setKeepMicrophoneReady(settings.keepMicrophoneReady);
    setSoundsEnabled(settings.soundsEnabled);
    setPolishEnabled(settings.polishEnabled);
    setDefaultStyle(settings.defaultStyle);
    setInsertMethod(settings.insertMethod);
    setLaunchAtLogin(settings.launchAtLogin);
    setShowDockIcon(settings.showDockIcon);
    setAppLanguage(std::move(settings.appLanguage));
    setCategoryStyles(std::move(settings.categoryStyles));
    setSaveRecordings(settings.saveRecordings);
    setRecordingRetention(settings.recordingRetention);
    setLastFiniteRetentionCount(settings.lastFiniteRetentionCount);
    setByAppStylesEnabled(settings.byAppStylesEnabled);
    setPolishTiers(std::move(settings.polishTiers));
}

void AppState::persist()
{
    if (isRestoringSettings_) {
        return;
    }
    if (files_.writeHold().isHeld()) {
        persistKept_ = true;
        return;
    }
    AppSettingsCodec::persist(values_, settings_);
}

void AppState::showToast(std::string text)
{
    toastTimer_.cancel();
    auto generation = ++toastGeneration_;
    auto deadline = clock_.now() + toastDuration;
    setToast(std::move(text));
    toastTimer_ = spawn(mainExecutor(),
        [self = QPointer<AppState>(this), &clock = clock_, deadline, generation]() -> Async<void> {
            co_await clock.sleepUntil(deadline);
            // Only the latest toast's timer clears it.
            if (self && self->toastGeneration_ == generation) {
                self->setToast(std::nullopt);
            }
        });
}

WritingStyle AppState::resolvedStyle(std::optional<AppCategory> category) const
{
    if (activeStyleOverride_) {
        return *activeStyleOverride_;
    }
    if (values_.byAppStylesEnabled && category) {
        auto found = values_.categoryStyles.find(*category);
        if (found != values_.categoryStyles.end()) {
            return found->second;
        }
    }
    return values_.defaultStyle;
}

const EngineActions& AppState::actions()
{
    if (!actions_) {
        actions_ = EngineActions::mock(*this);
    }
    return *actions_;
}

void AppState::setActions(EngineActions actions)
{
    actions_ = std::move(actions);
}

namespace {

// The send of a report before the service graph has given the client's.
Async<bool> refusedFeedbackSend()
{
    co_return false;
}

} // namespace

FeedbackModel& AppState::bugReportDraft()
{
    if (!bugReportDraft_) {
        // Looks the sender up at each send, so a draft made before launch finished sends once it is given.
        auto sender = [this](std::string kind, std::string message, std::optional<std::string> email) {
            return feedbackSender_ ? feedbackSender_(std::move(kind), std::move(message), std::move(email))
                                   : refusedFeedbackSend();
        };
        bugReportDraft_ = std::make_unique<FeedbackModel>(sender, bugReportSuccessDelayNanos, clock_);
        bugReportDraft_->setKindIndex(1);
    }
    return *bugReportDraft_;
}

void AppState::setFeedbackSender(FeedbackModel::Sender sender)
{
    feedbackSender_ = std::move(sender);
}

void AppState::setPane(Pane pane)
{
    assign(pane_, pane, &AppState::paneChanged, WriteThrough::no);
}

void AppState::setSidebarCollapsed(bool collapsed)
{
    assign(sidebarCollapsed_, collapsed, &AppState::sidebarCollapsedChanged, WriteThrough::no);
}

void AppState::setToast(std::optional<std::string> toast)
{
    assign(toast_, std::move(toast), &AppState::toastChanged, WriteThrough::no);
}

void AppState::setConfirm(std::optional<ConfirmRequest> request)
{
    assign(confirm_, std::move(request), &AppState::confirmChanged, WriteThrough::no);
}

void AppState::setMoreMenu(std::optional<MoreMenuRequest> request)
{
    assign(moreMenu_, std::move(request), &AppState::moreMenuChanged, WriteThrough::no);
}

void AppState::setHotkeysPaused(bool paused)
{
    assign(hotkeysPaused_, paused, &AppState::hotkeysPausedChanged, WriteThrough::no);
}

void AppState::setPushToTalkKey(std::string key)
{
    assign(values_.pushToTalkKey, std::move(key), &AppState::pushToTalkKeyChanged, WriteThrough::yes);
}

void AppState::setSelectionPolishEnabled(bool enabled)
{
    assign(
        values_.selectionPolishEnabled, enabled, &AppState::selectionPolishEnabledChanged, WriteThrough::yes);
}

void AppState::setSelectionPolishKey(std::string key)
{
    assign(
        values_.selectionPolishKey, std::move(key), &AppState::selectionPolishKeyChanged, WriteThrough::yes);
}

void AppState::setLockKey(std::string key)
{
    assign(values_.lockKey, std::move(key), &AppState::lockKeyChanged, WriteThrough::yes);
}

void AppState::setLockKeyEnabled(bool enabled)
{
    assign(values_.lockKeyEnabled, enabled, &AppState::lockKeyEnabledChanged, WriteThrough::yes);
}

void AppState::setMicrophone(std::string name)
{
    assign(values_.microphone, std::move(name), &AppState::microphoneChanged, WriteThrough::yes);
}

void AppState::setLanguage(std::string language)
{
    assign(values_.language, std::move(language), &AppState::languageChanged, WriteThrough::yes);
}

void AppState::setPillVisible(bool visible)
{
    assign(values_.pillVisible, visible, &AppState::pillVisibleChanged, WriteThrough::yes);
}

void AppState::setPillRestHidden(bool hidden)
{
    assign(values_.pillRestHidden, hidden, &AppState::pillRestHiddenChanged, WriteThrough::yes);
}

void AppState::setKeepMicrophoneReady(bool ready)
{
    assign(values_.keepMicrophoneReady, ready, &AppState::keepMicrophoneReadyChanged, WriteThrough::yes);
}

void AppState::setSoundsEnabled(bool enabled)
{
    assign(values_.soundsEnabled, enabled, &AppState::soundsEnabledChanged, WriteThrough::yes);
}

void AppState::setPolishEnabled(bool enabled)
{
    assign(values_.polishEnabled, enabled, &AppState::polishEnabledChanged, WriteThrough::yes);
}

void AppState::setDefaultStyle(WritingStyle style)
{
    assign(values_.defaultStyle, style, &AppState::defaultStyleChanged, WriteThrough::yes);
}

void AppState::setCategoryStyles(std::map<AppCategory, WritingStyle> styles)
{
    assign(values_.categoryStyles, std::move(styles), &AppState::categoryStylesChanged, WriteThrough::yes);
}

void AppState::setInsertMethod(InsertMethod method)
{
    assign(values_.insertMethod, method, &AppState::insertMethodChanged, WriteThrough::yes);
}

void AppState::setLaunchAtLogin(bool launch)
{
    assign(values_.launchAtLogin, launch, &AppState::launchAtLoginChanged, WriteThrough::yes);
}

void AppState::setShowDockIcon(bool show)
{
    assign(values_.showDockIcon, show, &AppState::showDockIconChanged, WriteThrough::yes);
}

void AppState::setAppLanguage(std::string language)
{
    assign(values_.appLanguage, std::move(language), &AppState::appLanguageChanged, WriteThrough::yes);
}

void AppState::setByAppStylesEnabled(bool enabled)
{
    assign(values_.byAppStylesEnabled, enabled, &AppState::byAppStylesEnabledChanged, WriteThrough::yes);
}

void AppState::setSaveRecordings(bool save)
{
    assign(values_.saveRecordings, save, &AppState::saveRecordingsChanged, WriteThrough::yes);
}

void AppState::setRecordingRetention(RecordingRetention retention)
{
    assign(values_.recordingRetention, retention, &AppState::recordingRetentionChanged, WriteThrough::yes);
}

void AppState::setLastFiniteRetentionCount(std::optional<int> count)
{
    assign(values_.lastFiniteRetentionCount, count, &AppState::lastFiniteRetentionCountChanged,
        WriteThrough::yes);
}

void AppState::setPolishTiers(std::vector<PolishTier> tiers)
{
    assign(values_.polishTiers, std::move(tiers), &AppState::polishTiersChanged, WriteThrough::no);
}

void AppState::setActivatingTierID(std::optional<std::string> id)
{
    assign(activatingTierID_, std::move(id), &AppState::activatingTierIDChanged, WriteThrough::no);
}

void AppState::setActiveStyleOverride(std::optional<WritingStyle> style)
{
    assign(activeStyleOverride_, style, &AppState::activeStyleOverrideChanged, WriteThrough::no);
}

void AppState::setIsChangingLoginItem(bool changing)
{
    assign(isChangingLoginItem_, changing, &AppState::isChangingLoginItemChanged, WriteThrough::no);
}

} // namespace tessary
