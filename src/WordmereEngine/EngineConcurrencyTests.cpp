#include "WordmereEngine/BuiltInVocabulary.h"
#include "WordmereEngine/DoubleMetaphone.h"
#include "WordmereEngine/LangID.h"
#include "WordmereEngine/ReplacementsPass.h"
#include "WordmereEngine/VocabularyCorrector.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace wordmere {
namespace {

// What one thread computes; every thread must reach the same values as a single thread does.
struct Outcome {
    std::string corrected;
    std::string chunks;
    std::string preserved;
    std::string language;
    std::string replaced;
    DoubleMetaphone::Codes codes;
    std::string ownCorrector;

    bool operator==(const Outcome&) const = default;
};

const std::vector<VocabWord> userWords { { "Kubernetes", {}, VocabWord::Matching::phonetic, {} },
    { "Zoë", {}, VocabWord::Matching::phonetic, {} }, { "New York", {}, VocabWord::Matching::phonetic, {} } };

Outcome compute(const VocabularyCorrector& shared)
{
    const std::string transcript
        = "deploy to kubernetis now, ask chat gpt about config.yaml and tell zoe\xCC\x88 in new york 🚀";
    Outcome outcome;
    outcome.corrected = shared.correct(transcript);
    outcome.chunks = shared.correctRecordingChunks({ "we use kuber", "netis and chat", "gpt daily" });
    outcome.preserved = shared.preserveSelection(
        "We had 1000 users of ChatGPT.", shared.prepareSelection("we had 1,000 users of chat gpt"));
    outcome.language = LangID::detect("Ich bin nicht sicher, ob das die richtige Lösung ist");
    outcome.replaced = ReplacementsPass::apply(
        "btw by the way", { { "btw", "by the way", true }, { "by the way", "BTW", true } });
    outcome.codes = DoubleMetaphone::encode(std::string_view("Schmidt"), 4);
    outcome.ownCorrector
        = VocabularyCorrector(BuiltInVocabulary::effectiveWords(userWords)).correct("new york times");
    return outcome;
}

TEST(EngineConcurrency, GivesTheSameResultsOnManyThreadsAtOnce)
{
    const VocabularyCorrector shared(BuiltInVocabulary::effectiveWords(userWords));
    const Outcome expected = compute(shared);
    ASSERT_EQ(expected.corrected,
        "deploy to Kubernetes now, ask ChatGPT about config.yaml and tell Zoë in New York 🚀");
    ASSERT_EQ(expected.chunks, "we use Kubernetes and ChatGPT daily");

    constexpr int threads = 8;
    constexpr int rounds = 10;
    std::atomic<int> mismatches = 0;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            for (int round = 0; round < rounds; ++round) {
                if (!(compute(shared) == expected)) {
                    ++mismatches;
                }
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    EXPECT_EQ(mismatches.load(), 0);
}

} // namespace
} // namespace wordmere
