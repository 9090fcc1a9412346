// The cost of the two document exports of a two-hour file transcript (20,000 words in paragraphs of 120
// words): the PDF, laid out once and drawn page by page (goal: under 1 s), and the DOCX package built in
// memory by libzip (goal: under 50 ms). Runs on the offscreen platform unless QT_QPA_PLATFORM names another.
#include "Pages/TranscriptExporter.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace {

using tessary::TranscriptExporter;

std::string twoHourTranscript()
{
    constexpr std::array<std::string_view, 12> words { "we", "talked", "about", "the", "schedule", "for",
        "next", "quarter", "and", "café", "budgets", "again" };
    std::string body;
    for (std::size_t index = 0; index < 20000; ++index) {
        body += words[index % words.size()];
        body += (index + 1) % 120 == 0 ? "\n" : " ";
    }
    return body;
}

void pdfExport(benchmark::State& state)
{
    const auto body = twoHourTranscript();
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto pdf = TranscriptExporter::pdfData("interview", body);
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf);
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(pdfExport)->Unit(benchmark::kMillisecond);

void docxExport(benchmark::State& state)
{
    const auto body = twoHourTranscript();
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto docx = TranscriptExporter::docxData("interview", body);
        bytes = docx.size();
        benchmark::DoNotOptimize(docx);
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(docxExport)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
