#pragma once

#include "App/EngineActions.h"

#include <optional>
#include <string>

namespace tessary {

class AppState;
class SystemServices;

// The groups of live commands, each binding its fields of the table.
namespace LiveCommandBindings {

void bindDictation(EngineActions& actions, AppState& state, SystemServices& services);
void bindHistory(EngineActions& actions, AppState& state, SystemServices& services);
void bindSettings(EngineActions& actions, AppState& state, SystemServices& services);
void bindModels(EngineActions& actions, AppState& state, SystemServices& services);
void bindLoginItem(EngineActions& actions, AppState& state, SystemServices& services);
// Holds the file-job chain, so file transcriptions run one at a time in the order they were given.
void bindFileTranscription(EngineActions& actions, AppState& state, SystemServices& services);
void bindErase(EngineActions& actions, AppState& state, SystemServices& services);

// The prewarm mode of the writing style in use: the override's, else the default style's, in lower case.
std::optional<std::string> prewarmMode(const AppState& state);

// Keeps launchAtLogin in step with the autostart entry each time the application becomes active; a second
// call replaces the observer of the first.
void armLoginItemActivationSync(AppState& state, SystemServices& services);

} // namespace LiveCommandBindings

} // namespace tessary
