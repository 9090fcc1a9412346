#include "Data/WavEncoder.h"
#include "Pages/TranscribeFormats.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tessary {
namespace {

// Media files made by the test, each named as the case needs.
class TranscribeMediaFixtures {
public:
    QUrl write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(folder / name, std::ios::binary) << bytes;
        return url(name);
    }
    QUrl folderNamed(const std::string& name) const
    {
        std::filesystem::create_directories(folder / name);
        return url(name);
    }
    QUrl url(const std::string& name) const
    {
        return QUrl::fromLocalFile(QString::fromStdString((folder / name).string()));
    }

    static std::string wav() { return WavEncoder::encode16kMono(std::vector<float>(1600, 0.25F)); }
    static std::string mp3()
    {
        // An ID3v2.3 tag with no frames, then one MPEG-1 layer III frame header.
        std::string bytes("ID3\x03\x00\x00\x00\x00\x00\x00", 10);
        bytes += std::string("\xFF\xFB\x90\x64", 4) + std::string(413, '\0');
        return bytes;
    }
    static std::string m4a()
    {
        return std::string("\x00\x00\x00\x18", 4) + "ftypM4A " + std::string("\x00\x00\x00\x00", 4)
            + "M4A isom" + std::string(64, '\0');
    }
    static std::string pdf() { return "%PDF-1.4\n1 0 obj\n<< >>\nendobj\ntrailer\n<< >>\n%%EOF\n"; }
    static std::string randomBytes()
    {
        std::string bytes;
        for (int i = 0; i < 512; ++i) {
            bytes.push_back(static_cast<char>((i * 7919 + 13) % 251 + 3));
        }
        return bytes;
    }

    testing::TemporaryFolder folder { "transcribe-formats" };
};

TEST(TranscribeFormatsTest, AcceptsANameByItsExtensionAlone)
{
    struct Case {
        const char* name;
        bool accepted;
    };
    const std::vector<Case> cases {
        { "talk.mp3", true },
        { "memo.M4A", true },
        { "meeting.wav", true },
        { "lecture.mp4", true },
        { "clip.mov", true },
        { "voice.ogg", true },
        { "song.flac", true },
        { "film.mkv", true },
        { "archive.tar.opus", true },
        { "notes.txt", false },
        { "paper.pdf", false },
        { "image.png", false },
        { "mp3", false },
        { "noextension", false },
        { "trailingdot.", false },
        { "", false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TranscribeFormats::accepts(QString::fromUtf8(c.name)), c.accepted) << c.name;
    }
}

TEST(TranscribeFormatsTest, ContentDecidesAndTheNameOnlyWhenTheContentIsUnknown)
{
    TranscribeMediaFixtures media;
    struct Case {
        const char* label;
        QUrl url;
        bool accepted;
    };
    const std::vector<Case> cases {
        { "a WAV", media.write("b.wav", TranscribeMediaFixtures::wav()), true },
        { "an MP3 frame behind an ID3 tag", media.write("song.mp3", TranscribeMediaFixtures::mp3()), true },
        { "an M4A box, misnamed", media.write("a.bin", TranscribeMediaFixtures::m4a()), true },
        { "a PDF", media.write("c.pdf", TranscribeMediaFixtures::pdf()), false },
        { "a PDF named as audio", media.write("fake.wav", TranscribeMediaFixtures::pdf()), false },
        { "text named talk.mp3", media.write("talk.mp3", "Hello, this is only text.\n"), false },
        { "random bytes named x.mp3", media.write("x.mp3", TranscribeMediaFixtures::randomBytes()), true },
        { "random bytes named x.dat", media.write("x.dat", TranscribeMediaFixtures::randomBytes()), false },
        { "a missing file named gone.wav", media.url("gone.wav"), true },
        { "a folder", media.folderNamed("album"), false },
        { "a folder named like audio", media.folderNamed("tape.mp3"), false },
        { "an https link", QUrl("https://example.com/talk.mp3"), false },
    };
    for (const Case& c : cases) {
        auto decision = TranscribeFormats::classifyDrop({ c.url });
        EXPECT_EQ(decision.accepted.size(), c.accepted ? 1 : 0) << c.label;
        EXPECT_EQ(decision.skipped, c.accepted ? 0 : 1) << c.label;
    }
}

TEST(TranscribeFormatsTest, ADropKeepsItsOrderAndCountsWhatItSkips)
{
    TranscribeMediaFixtures media;
    QUrl m4a = media.write("a.m4a", TranscribeMediaFixtures::m4a());
    QUrl wav = media.write("b.wav", TranscribeMediaFixtures::wav());
    QUrl pdf = media.write("c.pdf", TranscribeMediaFixtures::pdf());
    QUrl link("https://example.com/d.wav");

    EXPECT_EQ(TranscribeFormats::classifyDrop({ wav, pdf, m4a, link }),
        (TranscribeFormats::DropDecision { { wav, m4a }, 2 }));
    EXPECT_EQ(TranscribeFormats::classifyDrop({}), (TranscribeFormats::DropDecision {}));
}

TEST(TranscribeFormatsTest, TheOpenPanelFilterListsEveryMediaGlobAndNoOther)
{
    QStringList filters = TranscribeFormats::nameFilters();
    ASSERT_EQ(filters.size(), 1);
    const QString& filter = filters.front();
    EXPECT_TRUE(filter.startsWith("Audio or video (")) << filter.toStdString();
    for (const char* glob : { "*.mp3", "*.m4a", "*.wav", "*.mp4", "*.mov", "*.ogg", "*.flac", "*.webm" }) {
        EXPECT_TRUE(filter.contains(QString(" ") + glob) || filter.contains(QString("(") + glob)) << glob;
    }
    for (const char* glob : { "*.pdf", "*.txt", "*.png" }) {
        EXPECT_FALSE(filter.contains(QString(glob) + " ") || filter.contains(QString(glob) + ")")) << glob;
    }
}

} // namespace
} // namespace tessary
