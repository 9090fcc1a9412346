#pragma once

#include "Components/FakeFileChooser.h"
#include "Components/KitTestStage.h"
#include "Components/KitTestState.h"
#include "Data/TranscriptStore.h"
#include "Foundation/Task.h"
#include "Pages/TranscribeView.h"

#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tessary::testing {

// A shown Transcribe page over a test state whose command table records what the page starts and copies,
// with a transcript store to fill with finished transcripts and running jobs.
class TranscribePageTest : public ::testing::Test {
protected:
    explicit TranscribePageTest(QSize size = { 640, 760 })
        : stage(size)
    {
        EngineActions actions;
        actions.transcribeFile = [this](const std::optional<std::filesystem::path>& path) {
            started.push_back(path.value_or(std::filesystem::path()));
            test.state.showToast("Transcribing, all on this computer");
        };
        actions.copyText = [this](const std::string& text) { copied.push_back(text); };
        test.state.setActions(actions);
        auto* layout = new QVBoxLayout(&stage.root);
        layout->setContentsMargins(0, 0, 0, 0);
        page = new TranscribeView(stage.ticker, test.state, chooser);
        layout->addWidget(page);
        stage.show();
    }

    ~TranscribePageTest() override
    {
        for (auto& task : tasks) {
            task.cancel();
        }
        drainMainLoop();
    }

    TranscriptStore& store() { return test.state.transcripts(); }

    QUuid finished(const std::string& name, std::string text = "Hello there.",
        std::optional<std::string> raw = std::nullopt, std::optional<std::string> notice = std::nullopt)
    {
        QUuid id = store().begin(name, 0, "en", TranscriptPhase::transcribing);
        store().complete(id, std::move(text), std::move(raw), 65, std::move(notice));
        drainMainLoop();
        return id;
    }

    // A job whose task sleeps until it is stopped.
    QUuid running(const std::string& name)
    {
        QUuid id = store().begin(name, 0, "en", TranscriptPhase::transcribing);
        auto task = spawn(mainExecutor(),
            [&clock = stage.clock]() -> Async<void> { co_await clock.sleepFor(std::chrono::hours(24)); });
        tasks.push_back(task);
        store().track(id, task);
        drainMainLoop();
        return id;
    }

    const TranscriptItem* item(const QUuid& id)
    {
        for (const auto& candidate : store().items()) {
            if (candidate.id == id) {
                return &candidate;
            }
        }
        return nullptr;
    }

    std::string toast() const { return test.state.toast().value_or(""); }

    KitStage stage;
    KitTestState test { stage.clock };
    FakeFileChooser chooser;
    TranscribeView* page = nullptr;
    std::vector<std::filesystem::path> started;
    std::vector<std::string> copied;
    std::vector<Task<void>> tasks;
};

} // namespace tessary::testing
