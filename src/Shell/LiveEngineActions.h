#pragma once

#include "App/EngineActions.h"

namespace tessary {

class AppState;
class SystemServices;

// The production binding of the command table: every field acts on the state and the service graph.
namespace LiveEngineActions {

// Builds the table once per launch: binds the dictation coordinator to the state, makes the recorder and
// starts the login-item synchronisation on activation. The graph and the state must outlive the table.
EngineActions make(AppState& state, SystemServices& services);

} // namespace LiveEngineActions

} // namespace tessary
