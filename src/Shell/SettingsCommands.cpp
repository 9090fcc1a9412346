#include "App/AppState.h"
#include "App/RawValueEnum.h"
#include "Audio/AudioRecorder.h"
#include "Components/WindowConfigurator.h"
#include "Data/VocabStore.h"
#include "Dictation/HotkeyManager.h"
#include "Foundation/MainExecutor.h"
#include "Foundation/Task.h"
#include "Pill/PillController.h"
#include "Pill/PillWindow.h"
#include "Platform/Workspace/WindowActivation.h"
#include "Polish/PolishService.h"
#include "Shell/LiveCommandBindings.h"
#include "Shell/SystemServices.h"
#include "WordmereEngine/Cleanup/WordmerePipeline.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

namespace {

Async<void> forward(std::shared_ptr<AudioRecorder> recorder, bool keepReady)
{
    co_await recorder->setKeepReady(keepReady);
}

Async<void> forwardDevice(std::shared_ptr<AudioRecorder> recorder, std::string name)
{
    co_await recorder->setInputDeviceName(std::move(name));
}

Async<void> warmIgnoringResult(std::shared_ptr<PolishService> polish, std::optional<std::string> mode)
{
    co_await polish->warmActiveTier(std::move(mode), false);
}

void rebuildPipeline(SystemServices& services)
{
    std::vector<std::string> words;
    for (const auto& row : services.environment().vocabulary.rows()) {
        words.push_back(row.word);
    }
    services.setPipeline(std::make_shared<wordmere::WordmerePipeline>(std::move(words)));
    services.polish()->setPipeline(services.pipeline());
}

void bindKeys(EngineActions& actions, AppState& state, SystemServices& services)
{
    auto* app = &state;
    auto* graph = &services;
    actions.setPushToTalkKey = [app, graph](const std::string& name) {
        graph->hotkeys().setPushToTalkKey(name);
        app->showToast("Push-to-talk key set to " + name);
    };
    actions.setLockKey = [app, graph](const std::string& name) {
        graph->hotkeys().setLockKey(name);
        app->showToast("Lock key set to " + name);
    };
    // The hotkey manager takes only the four known chords and "left-opt" for any other name.
    actions.setSelectionPolishKey
        = [graph](const std::string& name) { graph->hotkeys().setSelectionPolishKey(name); };
    actions.setSelectionPolishEnabled
        = [graph](bool enabled) { graph->hotkeys().selectionPolishEnabled = enabled; };
    actions.setLockEnabled = [graph](bool enabled) { graph->hotkeys().lockEnabled = enabled; };
    auto recorder = services.recorder();
    actions.setKeepMicrophoneReady
        = [recorder](bool ready) { spawn(mainExecutor(), forward(recorder, ready)); };
    actions.setMicrophone
        = [recorder](const std::string& name) { spawn(mainExecutor(), forwardDevice(recorder, name)); };
}

void bindPill(EngineActions& actions, AppState& state, SystemServices& services)
{
    auto* app = &state;
    auto* graph = &services;
    actions.setPillVisibility = [app, graph](bool visible) {
        app->setPillVisible(visible);
        if (auto* pill = graph->environment().pillWindow()) {
            visible ? pill->show() : pill->hide();
        }
    };
    actions.setPillRestHidden = [app, graph](bool hidden) {
        app->setPillRestHidden(hidden);
        if (auto* controller = graph->environment().pillController()) {
            controller->setRestHidden(hidden);
        }
        if (auto* pill = graph->environment().pillWindow()) {
            pill->updateInteractivity();
        }
    };
    actions.setSounds = [graph](bool enabled) {
        if (enabled) {
            graph->environment().playCue("record-start");
        }
    };
}

void bindVocabularyAndStyles(EngineActions& actions, AppState& state, SystemServices& services)
{
    auto* app = &state;
    auto* graph = &services;
    actions.addVocabulary = [app, graph](const std::string&) {
        rebuildPipeline(*graph);
        app->showToast("Added to vocabulary");
    };
    actions.removeVocabulary = [app, graph](QUuid) {
        rebuildPipeline(*graph);
        app->showToast("Removed");
    };
    actions.setPolishEnabled = [app, graph](bool enabled) {
        auto polish = graph->polish();
        if (enabled) {
            spawn(mainExecutor(), warmIgnoringResult(polish, LiveCommandBindings::prewarmMode(*app)));
            app->showToast("Cleanup is back on");
        } else {
            polish->unload();
            app->showToast("Cleanup off, raw transcription only");
        }
    };
    actions.setDefaultStyle = [app](WritingStyle style) { app->setDefaultStyle(style); };
    actions.setCategoryStyle = [app](AppCategory category, std::optional<WritingStyle> style) {
        auto styles = app->categoryStyles();
        if (style) {
            styles[category] = *style;
        } else {
            styles.erase(category);
        }
        app->setCategoryStyles(std::move(styles));
    };
    actions.setInsertMethod = [app](InsertMethod method) {
        app->setInsertMethod(method);
        app->showToast("Insert method: " + std::string(rawValue(method)));
    };
    actions.setAppLanguage = [app](const std::string& language) { app->setAppLanguage(language); };
}

void bindTaskbarEntry(EngineActions& actions, AppState& state, SystemServices& services)
{
    auto* app = &state;
    auto* activation = services.environment().windowActivation;
    actions.setShowDockIcon = [app, activation](bool show) {
        app->setShowDockIcon(show);
        QPointer<QWidget> window = WindowConfigurator::mainWindow();
        if (!activation || !window) {
            return;
        }
        activation->setShownInTaskbar(std::uint32_t(window->winId()), show);
        spawn(mainExecutor(), [activation, window]() -> Async<void> {
            if (window) {
                window->show();
                activation->activate(std::uint32_t(window->winId()));
            }
            co_return;
        });
    };
}

} // namespace

std::optional<std::string> LiveCommandBindings::prewarmMode(const AppState& state)
{
    auto name = std::string(rawValue(state.activeStyleOverride().value_or(state.defaultStyle())));
    std::transform(
        name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return name;
}

void LiveCommandBindings::bindSettings(EngineActions& actions, AppState& state, SystemServices& services)
{
    bindKeys(actions, state, services);
    bindPill(actions, state, services);
    bindVocabularyAndStyles(actions, state, services);
    bindTaskbarEntry(actions, state, services);
}

} // namespace tessary
