#include "Pages/AdvancedView.h"

#include "App/AppState.h"
#include "Components/Binding.h"
#include "Components/CardNote.h"
#include "Components/CardTitle.h"
#include "Components/MiniSpinner.h"
#include "Components/PaneHeader.h"
#include "Components/SegControl.h"
#include "Components/SelChip.h"
#include "Components/SettingsRow.h"
#include "Components/ToyButton.h"
#include "Components/ToyCard.h"
#include "Components/ValueChipMenu.h"
#include "Components/WMToggle.h"
#include "Data/RecordingStore.h"
#include "Dictation/QuickPolishConflict.h"
#include "Foundation/Logger.h"
#include "Foundation/MainExecutor.h"
#include "Foundation/SettingsStore.h"
#include "Foundation/Task.h"
#include "Pages/QuickPolishChordChip.h"
#include "Pages/RetentionWindowChoice.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Notifications/NotificationError.h"
#include "Theme/Theme.h"
#include "Theme/ThemeMetrics.h"
#include "Theme/Typography.h"

#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QUuid>
#include <QVBoxLayout>

#include <vector>

namespace tessary {

namespace {

const Logger& advancedViewLog()
{
    static const Logger log("wordmere", "advanced");
    return log;
}

QString advancedText(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QMargins advancedCardPadding()
{
    using M = Theme::Metrics;
    return { static_cast<int>(M::cardPadH), static_cast<int>(M::cardPadV), static_cast<int>(M::cardPadH),
        static_cast<int>(M::cardPadV) };
}

ToyCard* advancedCard()
{
    return new ToyCard(advancedCardPadding(), static_cast<int>(Theme::s16));
}

// Controls side by side, centred vertically, 8 pixels apart.
QWidget* advancedControlStack(std::vector<QWidget*> controls)
{
    auto* stack = new QWidget;
    auto* layout = new QHBoxLayout(stack);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (QWidget* control : controls)
        layout->addWidget(control, 0, Qt::AlignVCenter);
    stack->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return stack;
}

QWidget* advancedSpacer(int height)
{
    auto* spacer = new QWidget;
    spacer->setFixedHeight(height);
    return spacer;
}

std::vector<QString> advancedCounts()
{
    std::vector<QString> counts;
    for (int count = 1; count <= RetentionWindowChoice::menuMaximum; ++count)
        counts.push_back(QString::number(count));
    return counts;
}

constexpr const char* advancedNotificationsRefused
    = "Enable Tessary notifications in your desktop's settings";

} // namespace

AdvancedView::AdvancedView(
    FrameTicker& ticker, AppState& state, AdvancedPageServices services, QWidget* parent)
    : KitContainer(parent)
    , ticker_(ticker)
    , state_(state)
    , services_(std::move(services))
    , noticeBannersEnabled_(services_.defaults.boolean(noticesEnabledKey).value_or(false))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(
        new PaneHeader(state_, QStringLiteral("Advanced"), QStringLiteral("The expert drawer.")));
    column->addWidget(buildGeneralCard());
    column->addWidget(buildQuickPolishCard());
    column->addWidget(buildRecordingsCard());
    column->addWidget(buildNotificationsCard());
    column->addWidget(buildStorageCard());
    column->addWidget(buildNoticesCard());
    column->addStretch(1);

    connect(&state_, &AppState::isChangingLoginItemChanged, this, &AdvancedView::showLoginChange);
    connect(&state_, &AppState::appLanguageChanged, this,
        [this] { languageChip_->setCurrent(QString::fromStdString(state_.appLanguage())); });
    connect(&state_, &AppState::selectionPolishKeyChanged, this,
        [this] { chordChip_->setLabel(polishKeyLabel(state_.selectionPolishKey())); });
    connect(&state_, &AppState::recordingRetentionChanged, this, &AdvancedView::showRetention);
    showLoginChange();
    showRetention();
}

QString AdvancedView::polishKeyLabel(std::string_view name)
{
    for (const Chord& chord : chords) {
        if (chord.name == name)
            return advancedText(chord.label);
    }
    return advancedText(chords.front().label);
}

QString AdvancedView::noticesDocument()
{
    QFile file(QStringLiteral(":/notices/third-party-notices.txt"));
    if (!file.open(QIODevice::ReadOnly)) {
        advancedViewLog().error("advanced: the notices document is missing from the resources");
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

// The segmented controls report a tap through their binding's write, which does the work; what they show
// is read back from the state, so a tap that changes nothing, or waits for a confirmation, shows the
// setting that stands.
QWidget* AdvancedView::buildGeneralCard()
{
    auto* card = advancedCard();
    insertMethod_ = new SegControl(ticker_, { QStringLiteral("Paste"), QStringLiteral("Type") },
        Binding<int> { [this] { return state_.insertMethod() == InsertMethod::paste ? 0 : 1; },
            [this](int segment) { chooseInsertMethod(segment); },
            [this](QObject* context, std::function<void()> changed) {
                return connect(&state_, &AppState::insertMethodChanged, context, std::move(changed));
            } });
    card->addContent(new SettingsRow(state_, QStringLiteral("Insert method"),
        QStringLiteral("Paste is instant; Type works in stubborn apps"), false, insertMethod_));

    launchSpinner_ = new MiniSpinner(ticker_, 14);
    launchSpinner_->setAccessibleName(QStringLiteral("Updating launch at login"));
    launchToggle_ = new WMToggle(ticker_,
        Binding<bool>::of(
            &state_, &AppState::launchAtLogin, &AppState::setLaunchAtLogin, &AppState::launchAtLoginChanged),
        [this](bool launch) { state_.actions().setLaunchAtLogin(launch); });
    card->addContent(new SettingsRow(state_, QStringLiteral("Launch at login"), std::nullopt, false,
        advancedControlStack({ launchSpinner_, launchToggle_ })));

    taskbarToggle_ = new WMToggle(ticker_,
        Binding<bool>::of(
            &state_, &AppState::showDockIcon, &AppState::setShowDockIcon, &AppState::showDockIconChanged),
        [this](bool show) { state_.actions().setShowDockIcon(show); });
    card->addContent(new SettingsRow(state_, QStringLiteral("Show app in taskbar"),
        QStringLiteral("Turn this off to keep Tessary in the tray only"), false, taskbarToggle_));

    std::vector<QString> languages;
    for (std::string_view language : AdvancedView::languages)
        languages.push_back(advancedText(language));
    languageChip_ = new ValueChipMenu(QString::fromStdString(state_.appLanguage()), std::move(languages), {},
        [this](const QString& language) { chooseLanguage(language); });
    card->addContent(new SettingsRow(state_, QStringLiteral("App language"),
        QStringLiteral("Sidebar and settings labels; other text stays in English"), true, languageChip_));
    return card;
}

QWidget* AdvancedView::buildQuickPolishCard()
{
    auto* card = advancedCard();
    card->addContent(new CardTitle(QStringLiteral("Quick Polish")));
    card->addContent(advancedSpacer(static_cast<int>(Theme::Metrics::cardTitleGap)));
    card->addContent(new CardNote(QStringLiteral("Highlight text, then press your shortcut to improve it.")));
    card->addContent(advancedSpacer(10));
    quickPolishToggle_ = new WMToggle(ticker_,
        Binding<bool>::of(&state_, &AppState::selectionPolishEnabled, &AppState::setSelectionPolishEnabled,
            &AppState::selectionPolishEnabledChanged),
        [this](bool enabled) { switchQuickPolish(enabled); });
    card->addContent(new SettingsRow(state_, QStringLiteral("Turn on Quick Polish"),
        QStringLiteral("Enable or disable this action without changing dictation."), false,
        quickPolishToggle_));
    std::vector<QString> labels;
    for (const Chord& chord : chords)
        labels.push_back(advancedText(chord.label));
    chordChip_ = new QuickPolishChordChip(polishKeyLabel(state_.selectionPolishKey()), std::move(labels),
        [this](int index) { chooseChord(index); });
    card->addContent(new SettingsRow(state_, QStringLiteral("Shortcut key"),
        QStringLiteral("Press this key after highlighting text."), true, chordChip_));
    return card;
}

QWidget* AdvancedView::buildRecordingsCard()
{
    auto* card = advancedCard();
    saveRecordingsToggle_ = new WMToggle(ticker_,
        Binding<bool>::of(&state_, &AppState::saveRecordings, &AppState::setSaveRecordings,
            &AppState::saveRecordingsChanged));
    card->addContent(new SettingsRow(state_, QStringLiteral("Save recordings"),
        QStringLiteral("Keep the audio of each dictation, exactly as the model heard it"), false,
        saveRecordingsToggle_));

    countChip_
        = new ValueChipMenu({}, advancedCounts(), {}, [this](const QString& count) { chooseCount(count); });
    unitControl_ = new SegControl(ticker_,
        { QStringLiteral("Weeks"), QStringLiteral("Months"), QStringLiteral("Forever") },
        Binding<int> { [this] { return RetentionWindowChoice::segment(state_.recordingRetention()); },
            [this](int segment) { chooseUnit(segment); },
            [this](QObject* context, std::function<void()> changed) {
                return connect(&state_, &AppState::recordingRetentionChanged, context, std::move(changed));
            } });
    card->addContent(new SettingsRow(state_, QStringLiteral("Keep recordings for"),
        QStringLiteral("Existing recordings follow this window even when saving is off"), false,
        advancedControlStack({ countChip_, unitControl_ })));

    openFolderChip_ = new SelChip([this] { openRecordingsFolder(); },
        { SelChip::text(QStringLiteral("Open")), SelChip::text(QStringLiteral("▸")) });
    card->addContent(new SettingsRow(state_, QStringLiteral("Recordings folder"),
        QStringLiteral(
            "Your saved recordings, each with a small log of the app, the settings and the result"),
        true, openFolderChip_));
    return card;
}

QWidget* AdvancedView::buildNotificationsCard()
{
    auto* card = advancedCard();
    notificationsToggle_ = new WMToggle(ticker_,
        Binding<bool> { [this] { return noticeBannersEnabled_; },
            [this](bool enabled) { setNoticeBannersEnabled(enabled); },
            [this](QObject* context, std::function<void()> changed) {
                return connect(this, &AdvancedView::noticeBannersEnabledChanged, context, std::move(changed));
            } },
        [this](bool enabled) { switchNotifications(enabled); });
    card->addContent(new SettingsRow(state_, QStringLiteral("Update notifications"),
        QStringLiteral("Optional desktop notifications for model releases and important notices while "
                       "Tessary is open. Notices remain in the app either way."),
        true, notificationsToggle_));
    return card;
}

QWidget* AdvancedView::buildStorageCard()
{
    auto* card = advancedCard();
    card->addContent(new CardTitle(QStringLiteral("Storage")));
    eraseButton_ = new ToyButton(ticker_, QStringLiteral("Erase"), ToyButtonKind::danger);
    connect(eraseButton_, &QAbstractButton::clicked, this, &AdvancedView::requestDeleteAll);
    card->addContent(new SettingsRow(state_, QStringLiteral("Erase History / Recordings"),
        QStringLiteral(
            "Remove saved writing and audio. Your models, vocabulary and settings stay on this computer."),
        false, eraseButton_));
    resetButton_ = new ToyButton(ticker_, QStringLiteral("Reset App"), ToyButtonKind::danger);
    connect(resetButton_, &QAbstractButton::clicked, this, &AdvancedView::requestResetLocal);
    card->addContent(new SettingsRow(state_, QStringLiteral("Reset App"),
        QStringLiteral("Removes all local data, the downloaded models and your settings."), true,
        resetButton_));
    return card;
}

QWidget* AdvancedView::buildNoticesCard()
{
    auto* card = advancedCard();
    noticesButton_ = new ToyButton(ticker_, QStringLiteral("View notices"), ToyButtonKind::lite);
    noticesButton_->setObjectName(QStringLiteral("advanced.thirdPartyNotices"));
    connect(noticesButton_, &QAbstractButton::clicked, this, &AdvancedView::toggleNotices);
    card->addContent(new SettingsRow(
        state_, QStringLiteral("Third-party notices & licenses"), std::nullopt, true, noticesButton_));

    noticesText_ = new QLabel;
    noticesText_->setTextFormat(Qt::RichText);
    noticesText_->setText(QStringLiteral("<div style=\"line-height: 16px; white-space: pre-wrap;\">%1</div>")
                              .arg(noticesDocument().toHtmlEscaped()));
    noticesText_->setFont(Typography::font(Typography::Family::inter, 12));
    QPalette palette = noticesText_->palette();
    palette.setColor(QPalette::WindowText, Theme::ink());
    noticesText_->setPalette(palette);
    noticesText_->setWordWrap(true);
    noticesText_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    noticesText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    noticesText_->setContentsMargins(0, 12, 0, 0);
    noticesText_->hide();
    card->addContent(noticesText_);
    return card;
}

void AdvancedView::setNoticeBannersEnabled(bool enabled)
{
    noticeBannersEnabled_ = enabled;
    Q_EMIT noticeBannersEnabledChanged();
}

void AdvancedView::chooseInsertMethod(int segment)
{
    const InsertMethod method = segment == 0 ? InsertMethod::paste : InsertMethod::type;
    state_.setInsertMethod(method);
    state_.actions().setInsertMethod(method);
}

void AdvancedView::chooseLanguage(const QString& language)
{
    const std::string chosen = language.toStdString();
    state_.setAppLanguage(chosen);
    state_.actions().setAppLanguage(chosen);
}

bool AdvancedView::chordConflicts(std::string_view chord) const
{
    return QuickPolishConflict::rejection(state_.pushToTalkKey(), true, chord).has_value();
}

void AdvancedView::switchQuickPolish(bool enabled)
{
    if (!enabled) {
        state_.actions().setSelectionPolishEnabled(false);
        return;
    }
    // A stored chord outside the four is bound as "left-opt", so it is tested as that.
    if (chordConflicts(state_.selectionPolishKey())) {
        state_.setSelectionPolishEnabled(false);
        state_.showToast("Choose a different polishing shortcut first");
        return;
    }
    state_.actions().setSelectionPolishEnabled(true);
}

void AdvancedView::chooseChord(int index)
{
    const std::string chord(chords.at(static_cast<std::size_t>(index)).name);
    if (chordConflicts(chord)) {
        state_.showToast("That shortcut is already used for dictation");
        return;
    }
    state_.setSelectionPolishKey(chord);
    state_.actions().setSelectionPolishKey(chord);
}

void AdvancedView::chooseUnit(int segment)
{
    applyRetention(
        RetentionWindowChoice::forUnit(segment, state_.recordingRetention(), lastFiniteRetentionCount_));
}

void AdvancedView::chooseCount(const QString& count)
{
    if (auto window = RetentionWindowChoice::forCount(count.toInt(), state_.recordingRetention()))
        applyRetention(*window);
}

void AdvancedView::applyRetention(const RecordingRetention& window)
{
    switch (RetentionWindowChoice::step(window, state_.recordingRetention())) {
    case RetentionWindowChoice::Step::none:
        return;
    case RetentionWindowChoice::Step::commit:
        commitRetention(window);
        return;
    case RetentionWindowChoice::Step::ask:
        break;
    }
    const std::string phrase = window.windowPhrase();
    QPointer<AdvancedView> self(this);
    state_.setConfirm(ConfirmRequest { QUuid::createUuid(), "Delete recordings older than " + phrase + "?",
        "Keeping recordings for " + phrase + " removes every recording older "
            + "than that from this computer — now, and after each dictation. This can’t be undone.",
        "Delete older", ToyButtonKind::danger, [self, window] {
            if (self)
                self->commitRetention(window);
        } });
}

void AdvancedView::commitRetention(const RecordingRetention& window)
{
    if (window.unit() != RecordingRetention::Unit::forever) {
        lastFiniteRetentionCount_ = window.count();
        state_.setLastFiniteRetentionCount(window.count());
    }
    state_.setRecordingRetention(window);
    services_.recordings.applyRetentionNow(window);
}

void AdvancedView::switchNotifications(bool enabled)
{
    const std::uint64_t generation = ++noticeRequestGeneration_;
    if (!enabled) {
        services_.defaults.set(noticesEnabledKey, false);
        return;
    }
    QPointer<AdvancedView> self(this);
    platform::NotificationCenter& center = services_.notifications;
    spawn(mainExecutor(), [self, &center, generation]() -> Async<void> {
        bool granted = false;
        try {
            granted = co_await center.requestAuthorization();
        } catch (const platform::NotificationError& error) {
            advancedViewLog().info("advanced: notification request failed: {}", error.what());
        }
        // The switch may have been flipped again while the desktop answered; only the latest flip counts.
        if (self && self->noticeRequestGeneration_ == generation)
            self->answerNotifications(granted);
    });
}

void AdvancedView::answerNotifications(bool granted)
{
    setNoticeBannersEnabled(granted);
    services_.defaults.set(noticesEnabledKey, granted);
    if (!granted)
        state_.showToast(advancedNotificationsRefused);
}

void AdvancedView::requestDeleteAll()
{
    AppState& state = state_;
    state_.setConfirm(ConfirmRequest { QUuid::createUuid(), "Erase writing and recordings?",
        "Clears saved audio, transcripts, History and writing diagnostics on this computer. Your models, "
        "vocabulary and settings stay. This can't be undone.",
        "Erase content", ToyButtonKind::danger, [&state] { state.actions().deleteAllData(); } });
}

void AdvancedView::requestResetLocal()
{
    AppState& state = state_;
    state_.setConfirm(ConfirmRequest { QUuid::createUuid(), "Reset Tessary on this computer?",
        "Deletes all your local writing, the models and partial downloads, your vocabulary, replacements and "
        "settings. Setup starts again. This can't be undone.",
        "Reset Tessary", ToyButtonKind::danger, [&state] { state.actions().resetLocalProfile(); } });
}

void AdvancedView::openRecordingsFolder()
{
    const auto folder = RecordingStore::ensure(services_.dataFolder / "recordings");
    if (services_.openFolder)
        services_.openFolder(QUrl::fromLocalFile(QString::fromStdString(folder.string())));
}

void AdvancedView::toggleNotices()
{
    showingThirdPartyLicenses_ = !showingThirdPartyLicenses_;
    noticesButton_->setText(
        showingThirdPartyLicenses_ ? QStringLiteral("Hide notices") : QStringLiteral("View notices"));
    noticesButton_->updateGeometry();
    noticesText_->setVisible(showingThirdPartyLicenses_);
}

void AdvancedView::showEvent(QShowEvent* event)
{
    KitContainer::showEvent(event);
    appear();
}

void AdvancedView::appear()
{
    const RecordingRetention& window = state_.recordingRetention();
    if (state_.lastFiniteRetentionCount())
        lastFiniteRetentionCount_ = state_.lastFiniteRetentionCount();
    else if (window.unit() != RecordingRetention::Unit::forever)
        lastFiniteRetentionCount_ = window.count();
    else
        lastFiniteRetentionCount_.reset();
    services_.recordings.pruneOnceThisLaunch(window);
}

void AdvancedView::showLoginChange()
{
    const bool changing = state_.isChangingLoginItem();
    launchSpinner_->setVisible(changing);
    launchToggle_->setEnabled(!changing);
    if (!changing) {
        launchToggle_->setGraphicsEffect(nullptr);
    } else if (!launchToggle_->graphicsEffect()) {
        auto* dimmed = new QGraphicsOpacityEffect;
        dimmed->setOpacity(changingLoginOpacity);
        launchToggle_->setGraphicsEffect(dimmed);
    }
}

void AdvancedView::showRetention()
{
    const RecordingRetention& window = state_.recordingRetention();
    const bool finite = window.unit() != RecordingRetention::Unit::forever;
    countChip_->setVisible(finite);
    if (finite)
        countChip_->setCurrent(QString::number(window.count()));
}

} // namespace tessary
