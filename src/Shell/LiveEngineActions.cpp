#include "Shell/LiveEngineActions.h"

#include "Dictation/DictationCoordinator.h"
#include "Shell/LiveCommandBindings.h"
#include "Shell/SystemServices.h"

namespace tessary {

EngineActions LiveEngineActions::make(AppState& state, SystemServices& services)
{
    services.dictation().bind(state);
    services.recorder();
    LiveCommandBindings::armLoginItemActivationSync(state, services);
    EngineActions actions;
    LiveCommandBindings::bindDictation(actions, state, services);
    LiveCommandBindings::bindHistory(actions, state, services);
    LiveCommandBindings::bindSettings(actions, state, services);
    LiveCommandBindings::bindModels(actions, state, services);
    LiveCommandBindings::bindLoginItem(actions, state, services);
    LiveCommandBindings::bindFileTranscription(actions, state, services);
    LiveCommandBindings::bindErase(actions, state, services);
    return actions;
}

} // namespace tessary
