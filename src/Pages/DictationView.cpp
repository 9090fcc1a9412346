#include "Pages/DictationView.h"

#include "App/AppState.h"
#include "Audio/AudioInputDevices.h"
#include "Components/Binding.h"
#include "Components/KbdChip.h"
#include "Components/KitTranslation.h"
#include "Components/ListeningKbdChip.h"
#include "Components/PaneHeader.h"
#include "Components/SelChip.h"
#include "Components/SettingsRow.h"
#include "Components/ToyCard.h"
#include "Components/ValueChipMenu.h"
#include "Components/WMToggle.h"
#include "Dictation/BindingFallbackNotice.h"
#include "Dictation/DisplayKeyName.h"
#include "Dictation/KeyRoleClash.h"
#include "Dictation/KeySpec.h"
#include "Dictation/QuickPolishConflict.h"
#include "Foundation/MainExecutor.h"
#include "Foundation/Runtime.h"
#include "Pages/DictationKeyRow.h"
#include "Theme/Theme.h"
#include "Theme/ThemeMetrics.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <boost/asio/post.hpp>

namespace tessary {

namespace {

const QString dictationViewHelpLine
    = QStringLiteral("Hold to talk. Use Right Ctrl, Super, Alt, Ctrl, F13–F15, or combine modifiers (like "
                     "Ctrl+Alt). Letter keys "
                     "would type into your apps.");
const QString dictationViewPausedLine
    = QStringLiteral("Hotkeys are paused — turn on Accessibility to use them");

QString dictationViewText(const std::string& text)
{
    return QString::fromStdString(text);
}

QMargins dictationViewCardPadding()
{
    using M = Theme::Metrics;
    return { static_cast<int>(M::cardPadH), static_cast<int>(M::cardPadV), static_cast<int>(M::cardPadH),
        static_cast<int>(M::cardPadV) };
}

} // namespace

// The key chip of a row: the stored key's name, or the pulsing chip while the row's capture listens.
class DictationView::KeyChipSlot : public QWidget {
public:
    explicit KeyChipSlot(FrameTicker& ticker)
        : layout_(new QHBoxLayout(this))
        , listening_(new ListeningKbdChip(ticker))
    {
        layout_->setContentsMargins(0, 0, 0, 0);
        layout_->addWidget(listening_);
        listening_->hide();
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    void showKey(const QString& text)
    {
        listening_->hide();
        if (!key_ || shown_ != text) {
            delete key_;
            key_ = new KbdChip(text);
            shown_ = text;
            layout_->addWidget(key_);
        }
        key_->show();
    }

    void showListening(const std::optional<QString>& preview)
    {
        if (key_)
            key_->hide();
        listening_->setPreview(preview);
        listening_->show();
    }

    std::optional<QString> keyText() const
    {
        if (!key_ || key_->isHidden())
            return std::nullopt;
        return shown_;
    }
    ListeningKbdChip* listening() const { return listening_->isHidden() ? nullptr : listening_; }

private:
    QHBoxLayout* layout_;
    ListeningKbdChip* listening_;
    KbdChip* key_ = nullptr;
    QString shown_;
};

DictationView::DictationView(
    FrameTicker& ticker, AppState& state, DictationPageServices services, QWidget* parent)
    : KitContainer(parent)
    , ticker_(ticker)
    , state_(state)
    , services_(std::move(services))
    , pttRec_(services_.captureEvents, services_.captureGate)
    , lockRec_(services_.captureEvents, services_.captureGate)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new PaneHeader(
        state_, QStringLiteral("Dictation"), QStringLiteral("The core loop: hold the key, talk, release.")));
    column->addWidget(buildKeysCard());
    column->addSpacing(static_cast<int>(Theme::s16));
    column->addWidget(buildPillCard());
    column->addStretch(1);

    for (auto signal : { &AppState::pushToTalkKeyChanged, &AppState::lockKeyChanged,
             &AppState::hotkeysPausedChanged, &AppState::appLanguageChanged })
        connect(&state_, signal, this, &DictationView::showRows);
    connect(&state_, &AppState::microphoneChanged, this,
        [this] { micChip_->setCurrent(dictationViewText(state_.microphone())); });
    connect(&state_, &AppState::pillVisibleChanged, this, &DictationView::showRows);
    connect(&pttRec_, &HotkeyCapture::changed, this, &DictationView::showRows);
    connect(&lockRec_, &HotkeyCapture::changed, this, &DictationView::showRows);
    showRows();
}

QWidget* DictationView::buildKeysCard()
{
    auto* card = new ToyCard(dictationViewCardPadding(), static_cast<int>(Theme::s16));

    pttChip_ = new KeyChipSlot(ticker_);
    pttChange_ = new SelChip([this] { startPTT(); }, { SelChip::text(QStringLiteral("Change…")) });
    pttRow_ = new DictationKeyRow({ pttChip_, pttChange_ });
    card->addContent(pttRow_);

    lockToggle_ = new WMToggle(ticker_,
        Binding<bool>::of(&state_, &AppState::lockKeyEnabled, &AppState::setLockKeyEnabled,
            &AppState::lockKeyEnabledChanged),
        [this](bool enabled) { state_.actions().setLockEnabled(enabled); });
    lockChip_ = new KeyChipSlot(ticker_);
    lockChange_ = new SelChip([this] { startLock(); }, { SelChip::text(QStringLiteral("Change…")) });
    lockRow_ = new DictationKeyRow({ lockToggle_, lockChip_, lockChange_ });
    lockRow_->setLabel(QStringLiteral("Lock while dictating"));
    card->addContent(lockRow_);

    micChip_ = new ValueChipMenu(
        dictationViewText(state_.microphone()), {},
        [this] { QMetaObject::invokeMethod(this, &DictationView::refreshMics, Qt::QueuedConnection); },
        [this](const QString& name) {
            const std::string chosen = name.toStdString();
            state_.setMicrophone(chosen);
            state_.actions().setMicrophone(chosen);
        });
    card->addContent(new SettingsRow(state_, QStringLiteral("Microphone"),
        QStringLiteral("Automatic follows your computer’s current input, including Bluetooth headsets"), true,
        micChip_));
    return card;
}

QWidget* DictationView::buildPillCard()
{
    auto* card = new ToyCard(dictationViewCardPadding(), static_cast<int>(Theme::s16));
    pillToggle_ = new WMToggle(ticker_,
        Binding<bool>::of(
            &state_, &AppState::pillVisible, &AppState::setPillVisible, &AppState::pillVisibleChanged),
        [this](bool visible) { state_.actions().setPillVisibility(visible); });
    card->addContent(new SettingsRow(state_, QStringLiteral("Show the pill while dictating"),
        QStringLiteral("The little status capsule at the bottom of the screen"), false, pillToggle_));
    restHiddenToggle_ = new WMToggle(ticker_,
        Binding<bool>::of(&state_, &AppState::pillRestHidden, &AppState::setPillRestHidden,
            &AppState::pillRestHiddenChanged),
        [this](bool hidden) { state_.actions().setPillRestHidden(hidden); });
    card->addContent(new SettingsRow(state_, QStringLiteral("Hide the pill when idle"),
        QStringLiteral("The resting sliver disappears; it still pops up while you dictate"), false,
        restHiddenToggle_));
    soundsToggle_ = new WMToggle(ticker_,
        Binding<bool>::of(
            &state_, &AppState::soundsEnabled, &AppState::setSoundsEnabled, &AppState::soundsEnabledChanged),
        [this](bool enabled) { state_.actions().setSounds(enabled); });
    card->addContent(new SettingsRow(state_, QStringLiteral("Sounds"),
        QStringLiteral("Cues when recording starts, text lands, or pasting fails"), true, soundsToggle_));
    return card;
}

std::optional<QString> DictationView::pttChipText() const
{
    return pttChip_->keyText();
}

std::optional<QString> DictationView::lockChipText() const
{
    return lockChip_->keyText();
}

ListeningKbdChip* DictationView::pttListeningChip() const
{
    return pttChip_->listening();
}

void DictationView::showRows()
{
    const auto shownPreview = [](const HotkeyCapture& recorder) -> std::optional<QString> {
        if (!recorder.comboPreview())
            return std::nullopt;
        return dictationViewText(displayKeyName(*recorder.comboPreview()));
    };
    const QString pttName = dictationViewText(displayKeyName(state_.pushToTalkKey()));
    const QString lockName = dictationViewText(displayKeyName(state_.lockKey()));
    if (pttRec_.listening())
        pttChip_->showListening(shownPreview(pttRec_));
    else
        pttChip_->showKey(pttName);
    if (lockRec_.listening())
        lockChip_->showListening(shownPreview(lockRec_));
    else
        lockChip_->showKey(lockName);

    pttRow_->setLabel(KitTranslation::of(QStringLiteral("Push-to-talk key"), state_));
    QString pttSub = dictationViewHelpLine;
    if (pttRec_.rejection())
        pttSub = dictationViewText(*pttRec_.rejection());
    else if (pttFallbackNotice_)
        pttSub = dictationViewText(*pttFallbackNotice_);
    else if (state_.hotkeysPaused())
        pttSub = dictationViewPausedLine;
    else if (const auto note = services_.keyObservationNote ? services_.keyObservationNote() : std::nullopt)
        pttSub = dictationViewText(*note);
    pttRow_->setSub(KitTranslation::of(pttSub, state_));

    if (lockRec_.rejection())
        lockRow_->setSub(dictationViewText(*lockRec_.rejection()));
    else if (lockFallbackNotice_)
        lockRow_->setSub(dictationViewText(*lockFallbackNotice_));
    else
        lockRow_->setSubPieces(
            { QStringLiteral("Tap "), lockName, QStringLiteral(" mid-dictation to go hands-free · tap "),
                pttName, QStringLiteral(" again to finish") });

    const bool pillVisible = state_.pillVisible();
    restHiddenToggle_->setEnabled(pillVisible);
    // Dimmed while the pill is hidden; without an effect otherwise, so the switch draws as every other.
    if (pillVisible) {
        restHiddenToggle_->setGraphicsEffect(nullptr);
    } else if (!restHiddenToggle_->graphicsEffect()) {
        auto* dimmed = new QGraphicsOpacityEffect;
        dimmed->setOpacity(0.45);
        restHiddenToggle_->setGraphicsEffect(dimmed);
    }
}

std::optional<std::string> DictationView::pushToTalkRefusal(const std::string& name) const
{
    if (auto refusal = HotkeyCapture::pushToTalkRejection(name))
        return refusal;
    if (auto refusal
        = QuickPolishConflict::rejection(name, state_.selectionPolishEnabled(), state_.selectionPolishKey()))
        return refusal;
    return KeyRoleClash::pushToTalkRejection(name, state_.lockKey());
}

std::optional<std::string> DictationView::lockRefusal(const std::string& name) const
{
    if (auto refusal = HotkeyCapture::lockKeyRejection(name))
        return refusal;
    return KeyRoleClash::lockRejection(name, state_.pushToTalkKey());
}

void DictationView::startPTT()
{
    pttFallbackNotice_.reset();
    pttRec_.begin([this](const std::string& name) { return pushToTalkRefusal(name); }, true,
        [this](const std::string& name) { pushToTalkCaptured(name); });
    showRows();
}

void DictationView::startLock()
{
    lockFallbackNotice_.reset();
    lockRec_.begin([this](const std::string& name) { return lockRefusal(name); }, false,
        [this](const std::string& name) { lockCaptured(name); });
    showRows();
}

void DictationView::pushToTalkCaptured(const std::string& name)
{
    state_.setPushToTalkKey(name);
    state_.actions().setPushToTalkKey(name);
    if (KeySpec::parse(name))
        pttFallbackNotice_.reset();
    else
        pttFallbackNotice_ = bindingFallbackNotice("Push-to-talk", name, "fn");
    showRows();
}

void DictationView::lockCaptured(const std::string& name)
{
    state_.setLockKey(name);
    state_.actions().setLockKey(name);
    if (KeySpec::parse(name))
        lockFallbackNotice_.reset();
    else
        lockFallbackNotice_ = bindingFallbackNotice("Lock", name, "space");
    showRows();
}

void DictationView::refreshMics()
{
    auto list = services_.inputDeviceNames;
    if (!list)
        return;
    // Device enumeration blocks: it never runs on the main thread. Each completed refresh replaces the list.
    boost::asio::post(Runtime::shared().poolExecutor(), [list = std::move(list), page = QPointer(this)] {
        auto names = AudioInputDevices::pickerNames(list());
        boost::asio::post(mainExecutor(), [page, names = std::move(names)]() mutable {
            if (!page)
                return;
            page->micOptions_ = std::move(names);
            std::vector<QString> shown;
            for (const auto& name : page->micOptions_)
                shown.push_back(dictationViewText(name));
            page->micChip_->setOptions(std::move(shown));
        });
    });
}

void DictationView::showEvent(QShowEvent* event)
{
    KitContainer::showEvent(event);
    refreshMics();
}

void DictationView::hideEvent(QHideEvent* event)
{
    KitContainer::hideEvent(event);
    pttRec_.stop();
    lockRec_.stop();
    pttFallbackNotice_.reset();
    lockFallbackNotice_.reset();
    showRows();
}

} // namespace tessary
