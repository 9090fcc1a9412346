#pragma once

#include "Components/ConfirmBox.h"
#include "Components/ConfirmDialogView.h"
#include "Components/FakeFileChooser.h"
#include "Components/MainWindowTestStage.h"
#include "Data/ReplacementStore.h"
#include "Data/SaveFailureNotice.h"
#include "Data/StoreEnvironment.h"
#include "Data/VocabStore.h"
#include "Pages/AudioExtractor.h"
#include "Pages/LibraryPages.h"
#include "support/LocalWallTime.h"
#include "support/MainLoop.h"
#include "support/TestStoreFiles.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>

namespace tessary::testing {

// The main window with the library pages installed over real stores in a temporary data folder, in a fixed
// time zone, with the wall time on the window's manual clock.
class LibraryPagesTest : public ::testing::Test {
protected:
    using Time = std::chrono::system_clock::time_point;

    explicit LibraryPagesTest(const char* zone = "Europe/Berlin")
    {
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(zone));
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale("en_US"), status);
        LibraryPages::install(window.pages, vocabulary, replacements, extractor);
    }

    ~LibraryPagesTest() override
    {
        // A pane none of these pages shows, so no page outlives the stores it reads.
        window.state().setPane(Pane::dictation);
        drainMainLoop();
        icu::TimeZone::setDefault(*savedZone_);
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(savedLocale_, status);
    }

    // A local wall time in the test's zone.
    static Time local(int year, int month, int day, int hour, int minute = 0, int second = 0)
    {
        return testing::localWallTime(year, month, day, hour, minute, second);
    }

    // Shows a pane and returns its page as the type it is.
    template <typename Page> Page& show(Pane pane)
    {
        window.state().setPane(pane);
        window.settle();
        auto* page = window.root->findChild<Page*>();
        EXPECT_NE(page, nullptr);
        return *page;
    }

    // Moves the clock on and lets the stores' saves land.
    void advance(double seconds)
    {
        window.advance(seconds);
        environment.pendingWrites->waitUntilNone();
        drainMainLoop();
    }

    // The confirmation dialog the window shows for the state's request, or none.
    ConfirmBox* dialog()
    {
        drainMainLoop();
        ConfirmDialogView* shown = window.root->dialog();
        return shown ? &shown->box() : nullptr;
    }

    nlohmann::json document(const char* file)
    {
        return files.files().load<nlohmann::json>(files.dataFolder() / file).value_or(nlohmann::json());
    }

    std::unique_ptr<icu::TimeZone> savedZone_ { icu::TimeZone::createDefault() };
    icu::Locale savedLocale_ { icu::Locale::getDefault() };
    MainWindowStage window;
    TestStoreFiles files { "library-pages" };
    std::vector<std::string> failures;
    SaveFailureNotice notice { [this](const std::string& text) { failures.push_back(text); } };
    StoreEnvironment environment { files.files(), window.clock, notice, files.dataFolder() };
    VocabStore vocabulary { environment };
    ReplacementStore replacements { environment };
    FakeFileChooser chooser;
    AudioExtractor extractor { chooser, files.dataFolder() };
};

} // namespace tessary::testing
