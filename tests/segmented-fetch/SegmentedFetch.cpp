// Fetches one archive with the segmented downloader on the real clock and prints its SHA-256. The kill test
// ends it with SIGKILL in the middle of the transfer and resumes from the part files it leaves behind.
//
//   tessary-segmented-fetch URL TOTAL_BYTES SCOPE PARTS_ROOT TEMPORARY_FOLDER PART_SIZE CONCURRENCY
#include "Delivery/SegmentedArtifactDownload.h"
#include "Foundation/ExceptionText.h"
#include "Foundation/Task.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <fmt/format.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    using tessary::SegmentedArtifactDownload;
    if (argc != 8) {
        std::fputs(
            "usage: tessary-segmented-fetch URL TOTAL_BYTES SCOPE PARTS_ROOT TEMPORARY_FOLDER PART_SIZE "
            "CONCURRENCY\n",
            stderr);
        return 2;
    }
    QCoreApplication application(argc, argv);
    tessary::HttpGet::Request request { argv[1] };
    auto total = std::stoll(argv[2]);
    std::string scope = argv[3];
    SegmentedArtifactDownload download(argv[4], argv[5]);
    auto partSize = std::stoll(argv[6]);
    auto concurrency = std::stoi(argv[7]);
    auto task = tessary::spawn(tessary::mainExecutor(), [&]() -> tessary::Async<std::string> {
        auto archive = co_await download.fetch(request, total, scope, concurrency, partSize, nullptr);
        co_return archive.sha256Hex;
    });
    while (!task.isFinished()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    try {
        fmt::print("{}\n", task.get());
    } catch (...) {
        fmt::print(stderr, "{}\n", tessary::exceptionText(std::current_exception()));
        return 1;
    }
    return 0;
}
