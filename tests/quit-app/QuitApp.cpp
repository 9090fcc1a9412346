// Quits as the application does: termination signals reach the QuitController, which asks a termination
// join whose recording participant reports only when a line arrives on standard input. Prints "ready" once
// the signals are handled, "flushed" at every quit request's flush and "joining" when the join starts.

#include "Foundation/AsyncStream.h"
#include "Foundation/Clock.h"
#include "Shell/QuitController.h"
#include "Shell/TerminationJoin.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

namespace {

void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    tessary::AsyncStream<bool> recordingsDrained;
    tessary::QuitController* controller = nullptr;
    tessary::TerminationJoin join(
        { [] { say("flushed"); } }, [&controller] { controller->terminate(); },
        tessary::SteadyClock::shared());
    join.bindServices({
        .finishPasteTransaction = [] {},
        .flushDictation = [] {},
        .drainRecordings = [&recordingsDrained]() -> tessary::Async<void> {
            say("joining");
            co_await recordingsDrained.next();
        },
        .tierDownloadsBusy = [] { return false; },
        .prepareTierDownloads = [](tessary::TerminationJoin::Completion done) { done(); },
        .speechModelDownloading = [] { return false; },
        .speechModelWarmUps = [] { return 0; },
        .prepareSpeechModel = [](tessary::TerminationJoin::Completion done) { done(); },
    });
    tessary::QuitController quit([&join] { return join.shouldTerminate(); });
    controller = &quit;
    quit.handleTerminationSignals();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
            recordingsDrained.send(true);
        } else {
            input.setEnabled(false);
        }
    });
    say("ready");
    return application.exec();
}
