#include "Audio/FileAudioReader.h"
#include "Data/RecordingLayout.h"
#include "Data/RecordingStore.h"
#include "Data/WavEncoder.h"
#include "Foundation/ManualClock.h"
#include "support/MainLoop.h"
#include "support/MediaFixtures.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tessary {
namespace {

// Every sample of the file, through the reader the file transcription uses.
std::vector<float> readBack(const std::filesystem::path& file)
{
    return testing::runOnMain([file]() -> Async<std::vector<float>> {
        auto reader = co_await FileAudioReader::open(file);
        std::vector<float> samples;
        for (;;) {
            auto chunk = co_await reader->nextChunk();
            if (!chunk) {
                break;
            }
            samples.insert(samples.end(), chunk->begin(), chunk->end());
        }
        co_return samples;
    });
}

TEST(RecordingReadBack, ASavedTakeReadsBackAsTheSameSixteenBitSamples)
{
    testing::TemporaryFolder folder;
    ManualClock clock;
    RecordingStore store(clock, folder.path());
    auto samples = testing::MediaFixtures::tone(0.75, 440, 0.6);
    samples.insert(samples.end(), { 1.0F, -1.0F, 0.0F, 0.5F, -0.5F });
    DictationRecord record;
    record.timestamp = clock.wallNow();
    record.storageID = RecordingStore::makeStorageID(record.timestamp);
    store.record(record, samples, true, RecordingRetention::forever());
    testing::runOnMain([&]() -> Async<void> { co_await store.prepareForTermination(); });

    auto decoded = readBack(RecordingLayout(folder.path()).wavFile(*record.storageID));

    ASSERT_EQ(decoded.size(), samples.size());
    for (std::size_t n = 0; n < samples.size(); ++n) {
        // The file holds each sample scaled by 32767 and truncated; the reader scales by 1/32768.
        ASSERT_FLOAT_EQ(decoded[n], float(WavEncoder::pcmValue(samples[n])) / 32768.0F) << "sample " << n;
    }
}

} // namespace
} // namespace tessary
