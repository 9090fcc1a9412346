#include "Dictation/HotkeyCapture.h"

#include "Dictation/KeySpec.h"

#include <QPointer>
#include <QString>

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace tessary {
namespace {

using platform::ModifierFlags;

constexpr std::uint16_t hotkeyCaptureEscape = 53;
constexpr std::uint16_t hotkeyCaptureCapsLock = 57;

struct HotkeyCaptureModifierKey {
    const char* name;
    ModifierFlags flag;
};

const std::map<std::uint16_t, HotkeyCaptureModifierKey>& hotkeyCaptureModifierKeys()
{
    static const std::map<std::uint16_t, HotkeyCaptureModifierKey> keys = {
        { 55, { "cmd", ModifierFlags::command } },
        { 54, { "cmd", ModifierFlags::command } },
        { 56, { "shift", ModifierFlags::shift } },
        { 60, { "shift", ModifierFlags::shift } },
        { 57, { "caps", ModifierFlags::capsLock } },
        { 58, { "opt", ModifierFlags::option } },
        { 61, { "opt", ModifierFlags::option } },
        { 59, { "ctrl", ModifierFlags::control } },
        { 62, { "ctrl", ModifierFlags::control } },
        { 63, { "fn", ModifierFlags::function } },
    };
    return keys;
}

const std::map<std::uint16_t, const char*>& hotkeyCaptureNamedKeys()
{
    static const std::map<std::uint16_t, const char*> keys = {
        { 36, "return" },
        { 48, "tab" },
        { 49, "space" },
        { 51, "delete" },
        { 123, "←" },
        { 124, "→" },
        { 125, "↓" },
        { 126, "↑" },
        { 122, "F1" },
        { 120, "F2" },
        { 99, "F3" },
        { 118, "F4" },
        { 96, "F5" },
        { 97, "F6" },
        { 98, "F7" },
        { 100, "F8" },
        { 101, "F9" },
        { 109, "F10" },
        { 103, "F11" },
        { 111, "F12" },
        { 105, "F13" },
        { 107, "F14" },
        { 113, "F15" },
    };
    return keys;
}

const std::set<std::string, std::less<>>& hotkeyCapturePushToTalkSafeKeys()
{
    static const std::set<std::string, std::less<>> keys
        = { "fn", "cmd", "opt", "ctrl", "F13", "F14", "F15" };
    return keys;
}

std::vector<std::string_view> hotkeyCaptureChordPieces(std::string_view name)
{
    std::vector<std::string_view> pieces;
    for (std::size_t start = 0; start <= name.size();) {
        const auto plus = std::min(name.find('+', start), name.size());
        if (plus > start)
            pieces.push_back(name.substr(start, plus - start));
        start = plus + 1;
    }
    return pieces;
}

// The upper case of a single character when it stays a single character (ß, whose upper case is SS, keeps
// its own name: that is the name the layout binds).
QString hotkeyCaptureUpperCased(const QString& character)
{
    const QString upper = character.toUpper();
    return upper.toUcs4().size() == 1 ? upper : character;
}

} // namespace

HotkeyCapture::HotkeyCapture(CaptureEventSource& events, KeyCaptureGate& gate, QObject* parent)
    : QObject(parent)
    , events_(events)
    , gate_(gate)
{
}

HotkeyCapture::~HotkeyCapture()
{
    removeMonitor();
    if (captureToken_)
        gate_.end(*std::exchange(captureToken_, std::nullopt));
}

void HotkeyCapture::begin(Validator validate, bool captureCombos, Receiver onCapture)
{
    if (listening_)
        return;
    onCapture_ = std::move(onCapture);
    validate_ = std::move(validate);
    captureCombos_ = captureCombos;
    comboAccumulated_ = {};
    comboPreview_.reset();
    rejection_.reset();
    listening_ = true;
    QPointer<HotkeyCapture> self(this);
    captureToken_ = gate_.begin([self] {
        if (self && self->listening_)
            self->abandon();
    });
    monitor_ = events_.addMonitor({ [self](const CaptureEvent& event) {
                                       if (self)
                                           self->handle(event);
                                   },
        [self] {
            if (self && self->listening_)
                self->abandon();
        } });
    Q_EMIT changed();
}

void HotkeyCapture::stop()
{
    const bool wasShowing = listening_ || rejection_ || comboPreview_;
    listening_ = false;
    validate_ = nullptr;
    rejection_.reset();
    captureCombos_ = false;
    comboAccumulated_ = {};
    comboPreview_.reset();
    if (captureToken_)
        gate_.end(*std::exchange(captureToken_, std::nullopt));
    removeMonitor();
    if (wasShowing)
        Q_EMIT changed();
}

void HotkeyCapture::abandon()
{
    onCapture_ = nullptr;
    stop();
}

void HotkeyCapture::removeMonitor()
{
    if (monitor_)
        events_.removeMonitor(*std::exchange(monitor_, std::nullopt));
}

void HotkeyCapture::handle(const CaptureEvent& event)
{
    if (!listening_)
        return;
    if (event.kind == CaptureEvent::Kind::flagsChanged) {
        if (captureCombos_) {
            handleComboFlagsChanged(event);
        } else if (const auto name = modifierName(event)) {
            finish(*name);
        }
        return;
    }
    if (event.keyCode == hotkeyCaptureEscape) {
        abandon();
        return;
    }
    finish(keyName(event));
}

void HotkeyCapture::handleComboFlagsChanged(const CaptureEvent& event)
{
    if (event.keyCode == hotkeyCaptureCapsLock) {
        if (validate_) {
            if (auto refusal = validate_("caps")) {
                rejection_ = std::move(refusal);
                Q_EMIT changed();
            }
        }
        return;
    }
    const ModifierFlags held(event.flags.bits() & comboMask.bits());
    if (held.empty()) {
        const auto gathered = std::exchange(comboAccumulated_, {});
        comboPreview_.reset();
        Q_EMIT changed();
        if (!gathered.empty())
            finish(KeySpec::canonicalName(gathered));
        return;
    }
    comboAccumulated_ |= held;
    comboPreview_ = KeySpec::canonicalName(comboAccumulated_);
    Q_EMIT changed();
}

void HotkeyCapture::finish(const std::string& name)
{
    if (validate_) {
        if (auto refusal = validate_(name)) {
            rejection_ = std::move(refusal);
            Q_EMIT changed();
            return;
        }
    }
    auto receiver = std::exchange(onCapture_, nullptr);
    stop();
    if (receiver)
        receiver(name);
}

std::optional<std::string> HotkeyCapture::modifierName(const CaptureEvent& event)
{
    const auto& keys = hotkeyCaptureModifierKeys();
    const auto key = keys.find(event.keyCode);
    if (key == keys.end() || !event.flags.contains(key->second.flag))
        return std::nullopt;
    return key->second.name;
}

std::string HotkeyCapture::keyName(const CaptureEvent& event)
{
    const auto& named = hotkeyCaptureNamedKeys();
    if (const auto key = named.find(event.keyCode); key != named.end())
        return key->second;
    const QString typed = QString::fromStdString(event.characters);
    const auto codePoints = typed.toUcs4();
    if (codePoints.size() == 1 && !QChar::isSpace(codePoints.front()) && codePoints.front() != U'\n'
        && codePoints.front() != U'\r' && codePoints.front() != 0x2028 && codePoints.front() != 0x2029)
        return hotkeyCaptureUpperCased(typed).toStdString();
    if (event.characters.empty())
        return "key";
    return event.characters;
}

std::optional<std::string> HotkeyCapture::pushToTalkRejection(std::string_view name)
{
    if (hotkeyCapturePushToTalkSafeKeys().contains(name))
        return std::nullopt;
    if (name.find('+') == std::string_view::npos) {
        if (name == "shift" || name == "caps")
            return std::string(shiftAndCapsText);
        return std::string(characterKeyText);
    }
    static const std::set<std::string_view> comboPieces = { "fn", "cmd", "opt", "ctrl", "shift" };
    const auto pieces = hotkeyCaptureChordPieces(name);
    for (const auto piece : pieces) {
        if (piece == "caps")
            return std::string(capsLockText);
    }
    if (pieces.size() < 2)
        return std::string(combinationText);
    for (const auto piece : pieces) {
        if (!comboPieces.contains(piece))
            return std::string(combinationText);
    }
    return std::nullopt;
}

std::optional<std::string> HotkeyCapture::lockKeyRejection(std::string_view name)
{
    static const std::set<std::string_view> modifiers = { "fn", "cmd", "opt", "ctrl", "shift", "caps" };
    if (modifiers.contains(name) || name.find('+') != std::string_view::npos)
        return std::string(lockText);
    return std::nullopt;
}

} // namespace tessary
