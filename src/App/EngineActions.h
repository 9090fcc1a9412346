#pragma once

#include "App/AppCategory.h"
#include "App/InsertMethod.h"
#include "App/WritingStyle.h"

#include <QUuid>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tessary {

class AppState;

namespace detail {
inline constexpr auto doNothing = [](auto&&...) {};
inline constexpr auto answerNo = [] { return false; };
} // namespace detail

// The table of commands through which pages, menu bar, pill, hotkeys and the first-run flow act on the
// running system. A plain value: copies share the callbacks and what they captured. Every field has a
// default that does nothing (the two questions answer false), so a binding replaces only what it
// implements. Fields are invoked on the main thread; none throws and none makes its caller wait.
struct EngineActions {
    using Command = std::function<void()>;
    using Question = std::function<bool()>;
    template <typename... Args> using CommandWith = std::function<void(Args...)>;

    // The pointer entered the pill.
    Command preWarmMic = detail::doNothing;
    Command startDictation = detail::doNothing;
    // Polishes the selected text in place; true when a selection polish was started.
    Question polishSelection = detail::answerNo;
    Question hasTextSelection = detail::answerNo;
    // The running take was latched hands-free.
    Command lockDictation = detail::doNothing;
    Command finishDictation = detail::doNothing;
    Command cancelDictation = detail::doNothing;
    // Takes back a cancel: processes the held take after all.
    Command undoDictation = detail::doNothing;
    // Drops the cancelled take for good.
    Command discardDictation = detail::doNothing;
    CommandWith<const std::string&> copyText = detail::doNothing;
    CommandWith<QUuid> toggleRawPolish = detail::doNothing;
    CommandWith<QUuid> starEntry = detail::doNothing;
    CommandWith<QUuid> retryTranscription = detail::doNothing;
    CommandWith<QUuid> extractAudio = detail::doNothing;
    CommandWith<QUuid> deleteEntry = detail::doNothing;
    CommandWith<const std::string&> setPushToTalkKey = detail::doNothing;
    CommandWith<bool> setSelectionPolishEnabled = detail::doNothing;
    CommandWith<const std::string&> setSelectionPolishKey = detail::doNothing;
    CommandWith<const std::string&> setLockKey = detail::doNothing;
    CommandWith<bool> setLockEnabled = detail::doNothing;
    CommandWith<bool> setKeepMicrophoneReady = detail::doNothing;
    CommandWith<const std::string&> setMicrophone = detail::doNothing;
    CommandWith<bool> setPillVisibility = detail::doNothing;
    CommandWith<bool> setPillRestHidden = detail::doNothing;
    CommandWith<bool> setSounds = detail::doNothing;
    CommandWith<const std::string&> makePolishModelActive = detail::doNothing;
    CommandWith<const std::string&> deletePolishModel = detail::doNothing;
    CommandWith<bool> setPolishEnabled = detail::doNothing;
    // An absent file does nothing.
    CommandWith<const std::optional<std::filesystem::path>&> transcribeFile = detail::doNothing;
    CommandWith<const std::string&> addVocabulary = detail::doNothing;
    CommandWith<QUuid> removeVocabulary = detail::doNothing;
    CommandWith<WritingStyle> setDefaultStyle = detail::doNothing;
    // An absent style removes the category's entry.
    CommandWith<AppCategory, std::optional<WritingStyle>> setCategoryStyle = detail::doNothing;
    CommandWith<InsertMethod> setInsertMethod = detail::doNothing;
    CommandWith<bool> setLaunchAtLogin = detail::doNothing;
    CommandWith<bool> setShowDockIcon = detail::doNothing;
    CommandWith<const std::string&> setAppLanguage = detail::doNothing;
    // Erases the history, recordings and other stored data.
    Command deleteAllData = detail::doNothing;
    // Resets the application on this computer to its first-run state.
    Command resetLocalProfile = detail::doNothing;

    // The preview table: it only edits the state and shows toasts.
    static EngineActions mock(AppState& state);
};

} // namespace tessary
