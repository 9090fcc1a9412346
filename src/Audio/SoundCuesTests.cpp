#include "App/AppState.h"
#include "App/FakeGeneralPasteboard.h"
#include "Audio/SoundCues.h"
#include "Foundation/ManualClock.h"
#include "Foundation/MemorySettingsStore.h"
#include "Platform/Sound/FakeCuePlayer.h"
#include "support/MainLoop.h"
#include "support/TestStoreFiles.h"

#include <QFile>
#include <gmock/gmock.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace tessary {
namespace {

using ::testing::ElementsAre;
using Play = platform::FakeCuePlayer::Play;

const std::string startPath = ":/sounds/record-start.wav";
const std::string stopPath = ":/sounds/record-stop.wav";
const std::string recoveryPath = ":/sounds/insert-recovery.wav";

class SoundCuesTest : public ::testing::Test {
protected:
    SoundCuesTest()
    {
        for (const auto& path : { startPath, stopPath, recoveryPath }) {
            player.addFile(path);
        }
    }
    ~SoundCuesTest() override { testing::drainMainLoop(); }

    ManualClock clock;
    MemorySettingsStore settings;
    testing::TestStoreFiles storeFiles;
    FakeGeneralPasteboard pasteboard;
    AppState state { settings, clock, pasteboard, storeFiles.files(), storeFiles.dataFolder() };
    platform::FakeCuePlayer player;
    SoundCues cues { player, state };
};

TEST_F(SoundCuesTest, EachCuePlaysAtItsVolume)
{
    cues.play(SoundCues::recordStart);
    cues.play(SoundCues::recordStop);
    cues.play(SoundCues::insertRecovery);
    EXPECT_THAT(player.plays(),
        ElementsAre(Play { startPath, 0.6f }, Play { stopPath, 0.6f }, Play { recoveryPath, 0.3f }));
}

TEST_F(SoundCuesTest, WithSoundsOffNothingIsLoadedOrPlayed)
{
    state.setSoundsEnabled(false);
    cues.play(SoundCues::recordStart);
    cues.play(SoundCues::insertRecovery);
    EXPECT_TRUE(player.loads().empty());
    EXPECT_TRUE(player.plays().empty());
    state.setSoundsEnabled(true);
    cues.play(SoundCues::recordStart);
    EXPECT_EQ(player.plays().size(), 1u);
}

TEST_F(SoundCuesTest, PreparedCuesAreLoadedOnceAndKept)
{
    cues.prepare();
    cues.prepare();
    EXPECT_THAT(player.loads(), ElementsAre(startPath, stopPath, recoveryPath));
    cues.play(SoundCues::recordStop);
    cues.play(SoundCues::recordStop);
    EXPECT_EQ(player.loads().size(), 3u) << "playing a prepared cue costs no load";
}

TEST_F(SoundCuesTest, ARepeatedCueRestartsInsteadOfOverlapping)
{
    cues.play(SoundCues::recordStart);
    cues.play(SoundCues::recordStart);
    EXPECT_EQ(player.plays().size(), 2u);
    EXPECT_EQ(player.interruptions(), 1);
    player.finishPlaying();
    cues.play(SoundCues::recordStart);
    EXPECT_EQ(player.interruptions(), 1) << "a finished cue is not stopped again";
}

TEST_F(SoundCuesTest, AnUnknownNameIsTriedAgainAndNeverCached)
{
    cues.play("record-pause");
    cues.play("record-pause");
    EXPECT_THAT(player.loads(), ElementsAre(":/sounds/record-pause.wav", ":/sounds/record-pause.wav"));
    EXPECT_TRUE(player.plays().empty());
    player.addFile(":/sounds/record-pause.wav");
    cues.play("record-pause");
    EXPECT_THAT(player.plays(), ElementsAre(Play { ":/sounds/record-pause.wav", 0.6f }));
}

TEST_F(SoundCuesTest, ACueThatFailsToDecodeIsDroppedAndLoadedAgain)
{
    cues.prepare();
    player.setUndecodable(stopPath, true);
    cues.play(SoundCues::recordStop);
    EXPECT_TRUE(player.plays().empty());
    player.setUndecodable(stopPath, false);
    cues.play(SoundCues::recordStop);
    EXPECT_THAT(player.plays(), ElementsAre(Play { stopPath, 0.6f }));
    EXPECT_THAT(player.loads(), ElementsAre(startPath, stopPath, recoveryPath, stopPath, stopPath));
}

// The embedded cues themselves.

struct CueWavFacts {
    std::uint16_t format = 0;
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
    std::uint16_t bits = 0;
    std::vector<std::int16_t> samples;
};

template <typename T> T cueLittleEndianAt(const QByteArray& bytes, qsizetype offset)
{
    T value {};
    std::memcpy(&value, bytes.constData() + offset, sizeof(T));
    return value;
}

CueWavFacts readCueWav(const QByteArray& bytes)
{
    CueWavFacts facts;
    EXPECT_TRUE(bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WAVE");
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        QByteArray id = bytes.mid(at, 4);
        auto size = cueLittleEndianAt<std::uint32_t>(bytes, at + 4);
        qsizetype body = at + 8;
        if (id == "fmt ") {
            facts.format = cueLittleEndianAt<std::uint16_t>(bytes, body);
            facts.channels = cueLittleEndianAt<std::uint16_t>(bytes, body + 2);
            facts.rate = cueLittleEndianAt<std::uint32_t>(bytes, body + 4);
            facts.bits = cueLittleEndianAt<std::uint16_t>(bytes, body + 14);
        } else if (id == "data") {
            facts.samples.resize(size / 2);
            std::memcpy(facts.samples.data(), bytes.constData() + body, facts.samples.size() * 2);
        }
        at = body + size + (size % 2);
    }
    return facts;
}

TEST(SoundCueFiles, AreShortSoftPcmMonoAt48kHz)
{
    for (auto name : { SoundCues::recordStart, SoundCues::recordStop, SoundCues::insertRecovery }) {
        SCOPED_TRACE(std::string(name));
        QFile file(QString::fromStdString(SoundCues::resourcePath(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "embedded as a resource";
        CueWavFacts wav = readCueWav(file.readAll());
        EXPECT_EQ(wav.format, 1) << "PCM";
        EXPECT_EQ(wav.channels, 1);
        EXPECT_EQ(wav.rate, 48000u);
        EXPECT_EQ(wav.bits, 16);
        ASSERT_FALSE(wav.samples.empty());
        EXPECT_LE(wav.samples.size(), 48000u * 300 / 1000) << "at most 300 ms";
        EXPECT_EQ(wav.samples.front(), 0);
        EXPECT_EQ(wav.samples.back(), 0);
        int peak = 0;
        for (auto sample : wav.samples) {
            peak = std::max(peak, std::abs(int(sample)));
        }
        EXPECT_LE(peak, 23197) << "-3 dBFS";
        EXPECT_GT(peak, 3000) << "audible";
    }
}

} // namespace
} // namespace tessary
