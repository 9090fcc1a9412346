// Characters per second that the keystroke inserter types into a Qt line edit on the X display in $DISPLAY
// (for example under `xvfb-run -a`), counted until the whole text shows in the field. The target checks
// answer from the line edit itself, so the figure is the cost of chunking, pauses and XTest typing; the
// figure with every check over AT-SPI is printed by the keystroke inserter's integration tests.
#include "Foundation/Clock.h"
#include "Foundation/Task.h"
#include "Insertion/InsertionVerifier.h"
#include "Insertion/KeystrokeInserter.h"
#include "Insertion/TypingTarget.h"
#include "Platform/Accessibility/FakeAccessibilityClient.h"
#include "Platform/Input/XTestSyntheticKeyboard.h"
#include "Platform/Workspace/FakeWorkspace.h"

#include <QApplication>
#include <QLineEdit>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace tessary;

// A target that is always in front and focused; its read-back looks at the line edit.
class LineEditTarget final : public TypingTarget {
public:
    explicit LineEditTarget(QLineEdit& field)
        : field_(field)
    {
    }

    bool accessibilityTrusted() override { return true; }
    bool isFrontmost() override { return true; }
    bool hasFocusSnapshot() override { return true; }
    bool touchesSecureField() override { return false; }
    bool holdsCapturedSafeField() override { return true; }
    bool focusIsEquivalent() override { return field_.hasFocus(); }
    bool readsBackUnchanged(const std::string&, std::int64_t) override { return field_.text().isEmpty(); }

private:
    QLineEdit& field_;
};

// Dictation-like text of `length` characters: words, punctuation and a few letters outside a US layout.
std::string sampleText(std::int64_t length)
{
    const std::string sentence = "Gr\u00FC\u00DFe from the caf\u00E9, we meet at 10:30 and bring the notes. ";
    std::string repeated;
    while (repeated.size() < static_cast<std::size_t>(length) * 2) {
        repeated += sentence;
    }
    const auto characters = KeystrokeInserter::chunks(repeated, 1);
    std::string text;
    for (std::int64_t index = 0; index < length; ++index) {
        text += characters[static_cast<std::size_t>(index)];
    }
    return text;
}

QLineEdit* field = nullptr;

void typeIntoLineEdit(benchmark::State& state)
{
    platform::XTestSyntheticKeyboard keyboard;
    // The line edit target answers every check itself; the verifier is never asked.
    platform::FakeAccessibilityClient accessibility;
    platform::FakeWorkspace workspace;
    InsertionVerifier verifier(accessibility, workspace);
    KeystrokeInserter inserter(keyboard, verifier, SteadyClock::shared());
    LineEditTarget target(*field);
    const auto text = sampleText(state.range(0));
    const auto expected = QString::fromStdString(text);
    for (auto _ : state) {
        field->clear();
        QApplication::processEvents();
        const auto begin = std::chrono::steady_clock::now();
        auto task = spawn(mainExecutor(), [&]() -> Async<void> { co_await inserter.type(text, target, 0); });
        while (!task.isFinished() || field->text() != expected) {
            QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        }
        task.get();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(typeIntoLineEdit)->Arg(200)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(
            stderr, "this benchmark types on an X display: run it with DISPLAY set, e.g. xvfb-run -a\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    QLineEdit lineEdit;
    lineEdit.show();
    lineEdit.activateWindow();
    lineEdit.setFocus();
    while (!lineEdit.hasFocus()) {
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    field = &lineEdit;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
