#include "Dictation/DictationCoordinator.h"
#include "Dictation/HotkeyManager.h"
#include "Dictation/TakeTargets.h"
#include "Shell/LiveCommandBindings.h"
#include "Shell/SystemServices.h"

namespace tessary {

void LiveCommandBindings::bindDictation(EngineActions& actions, AppState&, SystemServices& services)
{
    auto* graph = &services;
    actions.startDictation = [graph] { graph->dictation().start(); };
    actions.polishSelection = [graph] {
        if (!graph->dictation().polishSelection()) {
            return false;
        }
        // The chord was taken: the ride is over, and an Escape right after still cancels.
        graph->hotkeys().noteRideFinished();
        return true;
    };
    actions.hasTextSelection = [graph] {
        auto& targets = graph->environment().targets;
        return graph->dictation().hasTextSelection(targets.current());
    };
    actions.finishDictation = [graph] {
        graph->hotkeys().noteRideFinished();
        graph->dictation().finish();
    };
    actions.cancelDictation = [graph] {
        graph->hotkeys().noteRideCancelled();
        if (graph->environment().cancelOnboardingPractice()) {
            return;
        }
        graph->dictation().cancel();
    };
    actions.undoDictation = [graph] {
        auto& dictation = graph->dictation();
        if (dictation.awaitingHeld()) {
            dictation.setPendingUndo(true);
        } else {
            dictation.consumeHeld();
        }
    };
    actions.discardDictation = [graph] { graph->dictation().discardCancelled(); };
}

} // namespace tessary
