// The clipboard work of one paste over a real X server (a private Xvfb started here): reading every
// representation of another owner's content, and writing our item and the saved content back.
#include "Foundation/Process.h"
#include "Platform/Clipboard/ClipboardItem.h"
#include "Platform/Clipboard/XcbClipboard.h"
#include "support/TestDesktop.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using tessary::Process;
using tessary::platform::ClipboardItem;
using tessary::platform::ClipboardSnapshot;
using tessary::platform::XcbClipboard;

// The private X server, started before the benchmarks run.
const tessary::testing::TestDesktop* desktop = nullptr;

void snapshotOfAnotherOwner(benchmark::State& state)
{
    auto clipboard = XcbClipboard::open();
    const auto size = static_cast<std::size_t>(state.range(0));
    const auto path = desktop->folder() / "content";
    std::ofstream(path, std::ios::binary) << std::string(size, '\x5a');
    const auto before = clipboard->changeCount();
    Process xclip(
        { "xclip", "-i", "-quiet", "-selection", "clipboard", "-t", "image/png", path.string() }, {});
    while (clipboard->changeCount() == before) {
        QCoreApplication::processEvents();
    }
    for (auto _ : state) {
        ClipboardSnapshot snapshot = clipboard->snapshot();
        if (snapshot.representations.empty() || snapshot.representations[0].data.size() != size) {
            state.SkipWithError("the snapshot is incomplete");
            break;
        }
        benchmark::DoNotOptimize(snapshot);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    clipboard->clear();
    xclip.waitFor(std::chrono::seconds(5));
}
BENCHMARK(snapshotOfAnotherOwner)->Arg(4 << 10)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);

// Clearing, writing a marked item with promised text, and restoring a two-representation snapshot: the
// clipboard requests of one paste that another owner's content does not add.
void writeItemAndRestore(benchmark::State& state)
{
    auto clipboard = XcbClipboard::open();
    const ClipboardSnapshot saved { { { "UTF8_STRING", "the user's text", {}, 8 },
        { "image/png", std::string(64 << 10, '\x11'), {}, 8 } } };
    for (auto _ : state) {
        clipboard->clear();
        ClipboardItem item;
        item.setData("app.tessary.paste-transaction", "TOKEN");
        item.promiseText([](const auto&) { return std::string("hello"); });
        clipboard->write(std::move(item));
        benchmark::DoNotOptimize(clipboard->changeCount());
        clipboard->restore(saved);
    }
}
BENCHMARK(writeItemAndRestore)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const tessary::testing::TestDesktop display;
    desktop = &display;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
