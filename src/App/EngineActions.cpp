#include "App/EngineActions.h"

#include "App/AppState.h"

#include <QPointer>

namespace tessary {

namespace {

// A callback that runs `body` with the state, and does nothing once the state is gone.
template <typename... Args, typename Body> std::function<void(Args...)> withState(AppState& state, Body body)
{
    return [state = QPointer<AppState>(&state), body = std::move(body)](Args... args) {
        if (state) {
            body(*state, args...);
        }
    };
}

// A callback that only shows a fixed toast.
template <typename... Args> std::function<void(Args...)> toastOnly(AppState& state, std::string text)
{
    return withState<Args...>(state, [text = std::move(text)](AppState& s, Args...) { s.showToast(text); });
}

void bindHistoryCommands(EngineActions& actions, AppState& state)
{
    actions.copyText = withState<const std::string&>(state, [](AppState& s, const std::string& text) {
        s.pasteboard().setPlainText(text);
        s.showToast("Copied to clipboard");
    });
    actions.toggleRawPolish = withState<QUuid>(state, [](AppState& s, QUuid id) {
        if (auto showRaw = s.sessions().toggleRawPolish(id)) {
            s.showToast(*showRaw ? "Cleanup removed, your exact words" : "Cleanup re-applied");
        }
    });
    actions.starEntry = withState<QUuid>(state, [](AppState& s, QUuid id) {
        s.showToast(s.sessions().toggleStar(id).value_or(false) ? "Starred" : "Unstarred");
    });
    actions.retryTranscription = toastOnly<QUuid>(state, "Retrying transcription (mock)");
    actions.extractAudio = toastOnly<QUuid>(state, "Audio extracted to Downloads (mock)");
    actions.deleteEntry = withState<QUuid>(state, [](AppState& s, QUuid id) {
        s.sessions().deleteEntry(id);
        s.showToast("Deleted");
    });
}

void bindSettingsCommands(EngineActions& actions, AppState& state)
{
    actions.setPushToTalkKey = withState<const std::string&>(
        state, [](AppState& s, const std::string& key) { s.showToast("Push-to-talk key set to " + key); });
    actions.setLockKey = withState<const std::string&>(
        state, [](AppState& s, const std::string& key) { s.showToast("Lock key set to " + key); });
    actions.setDefaultStyle
        = withState<WritingStyle>(state, [](AppState& s, WritingStyle style) { s.setDefaultStyle(style); });
    actions.setCategoryStyle = withState<AppCategory, std::optional<WritingStyle>>(
        state, [](AppState& s, AppCategory category, std::optional<WritingStyle> style) {
            auto styles = s.categoryStyles();
            if (style) {
                styles[category] = *style;
            } else {
                styles.erase(category);
            }
            s.setCategoryStyles(std::move(styles));
        });
}

void bindModelCommands(EngineActions& actions, AppState& state)
{
    // Sets the active flags only; the preview does not write them to the settings.
    actions.makePolishModelActive
        = withState<const std::string&>(state, [](AppState& s, const std::string& id) {
              auto tiers = s.polishTiers();
              for (auto& tier : tiers) {
                  tier.active = tier.id == id;
              }
              s.setPolishTiers(std::move(tiers));
          });
    actions.setPolishEnabled = withState<bool>(state, [](AppState& s, bool enabled) {
        s.showToast(enabled ? "Cleanup is back on" : "Cleanup off, raw transcription only");
    });
}

void bindLibraryCommands(EngineActions& actions, AppState& state)
{
    actions.transcribeFile
        = toastOnly<const std::optional<std::filesystem::path>&>(state, "Transcribing, all on this computer");
    actions.addVocabulary = toastOnly<const std::string&>(state, "Added to vocabulary");
    actions.removeVocabulary = toastOnly<QUuid>(state, "Removed");
}

void bindEraseCommands(EngineActions& actions, AppState& state)
{
    actions.deleteAllData = withState<>(state, [](AppState& s) {
        s.sessions().clearAll();
        s.showToast("Deleted writing and recordings (mock)");
    });
    actions.resetLocalProfile = toastOnly<>(state, "Reset Tessary on this computer (mock)");
}

} // namespace

EngineActions EngineActions::mock(AppState& state)
{
    EngineActions actions;
    bindHistoryCommands(actions, state);
    bindSettingsCommands(actions, state);
    bindModelCommands(actions, state);
    bindLibraryCommands(actions, state);
    bindEraseCommands(actions, state);
    return actions;
}

} // namespace tessary
