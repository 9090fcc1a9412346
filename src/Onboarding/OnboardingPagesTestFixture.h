#pragma once

#include "Components/KitTestState.h"
#include "Data/ReplacementStore.h"
#include "Data/SaveFailureNotice.h"
#include "Data/StoreEnvironment.h"
#include "Data/VocabStore.h"
#include "Onboarding/LaunchPageFixture.h"
#include "Onboarding/OnboardingPageServices.h"
#include "Platform/Appearance/FakeAppearance.h"
#include "support/MainLoop.h"
#include "support/TestStoreFiles.h"

#include <QUuid>
#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <vector>

namespace tessary::testing {

// A flow model with the pages' services: an application state whose vocabulary commands are recorded, the
// real vocabulary and replacement stores over a temporary data folder, and the desktop's appearance.
class OnboardingPagesFixture : public LaunchPageFixture {
protected:
    OnboardingPagesFixture()
    {
        EngineActions actions;
        actions.addVocabulary = [this](const std::string& term) { added.push_back(term); };
        actions.removeVocabulary = [this](QUuid id) { removed.push_back(id); };
        test.state.setActions(actions);
    }

    OnboardingPageServices services()
    {
        return { test.state, vocabulary, replacements, appearance, [this] { ++liveTests; } };
    }

    // Moves the clock past the stores' save delay and lets the writes land.
    void flushSaves()
    {
        drainMainLoop();
        clock.advance(std::chrono::seconds(1));
        drainMainLoop();
        environment.pendingWrites->waitUntilNone();
        drainMainLoop();
    }

    nlohmann::json storedFile(const char* name)
    {
        return files.files().load<nlohmann::json>(files.dataFolder() / name).value_or(nlohmann::json());
    }

    TestStoreFiles files { "onboarding-pages" };
    std::vector<std::string> failures;
    SaveFailureNotice notice { [this](const std::string& text) { failures.push_back(text); } };
    StoreEnvironment environment { files.files(), clock, notice, files.dataFolder() };
    VocabStore vocabulary { environment };
    ReplacementStore replacements { environment };
    KitTestState test { clock };
    platform::FakeAppearance appearance;
    std::vector<std::string> added;
    std::vector<QUuid> removed;
    int liveTests = 0;
};

} // namespace tessary::testing
