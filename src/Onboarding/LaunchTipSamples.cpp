#include "Onboarding/LaunchTipSamples.h"

#include <QTextBoundaryFinder>

namespace tessary {

namespace LaunchTipSamples {

const QString& raw()
{
    static const QString text = QStringLiteral(
        "hey nora um thanks for the call earlier i um attached the notes and the uh updated proposal can you "
        "send me what you think by friday\n\nlets uh meet again next week thanks theo");
    return text;
}

const QString& clean()
{
    static const QString text = QString::fromUtf8(
        "Hi Nora,\n\nThanks for the call. Here are the notes and updated proposal. Could you share your "
        "feedback by Friday?\n\nLet\u2019s meet again next week.\n\nThanks,\nTheo");
    return text;
}

int clusterPrefixLength(const QString& text, int clusters)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int counted = 0;
    qsizetype position = 0;
    while (counted < clusters) {
        const qsizetype boundary = finder.toNextBoundary();
        if (boundary < 0) {
            break;
        }
        position = boundary;
        ++counted;
    }
    return static_cast<int>(position);
}

int rawClusterCount()
{
    static const int count = [] {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, raw());
        int clusters = 0;
        while (finder.toNextBoundary() >= 0) {
            ++clusters;
        }
        return clusters;
    }();
    return count;
}

const std::array<QString, 3>& meeting()
{
    static const std::array<QString, 3> paragraphs {
        QStringLiteral("We reviewed the launch plan and agreed to finish onboarding before Friday. The app "
                       "should explain each permission clearly and keep downloading the models while people "
                       "continue setting it up."),
        QStringLiteral("Priya will update the website examples, Jonah will test dictation in everyday apps, "
                       "and the team will check the transcription flow with a longer meeting recording."),
        QStringLiteral("Our next check-in is Tuesday morning. Bring any remaining bugs, screenshots and "
                       "feedback so we can decide what needs fixing before the release."),
    };
    return paragraphs;
}

std::array<DictationEntry, 3> history(std::chrono::system_clock::time_point dayStart)
{
    using std::chrono::seconds;
    auto entry = [dayStart](int offset, const char* polished, const char* raw) {
        DictationEntry made;
        made.date = dayStart + seconds(offset);
        made.polished = polished;
        made.raw = raw;
        return made;
    };
    return {
        entry(38'520, "Let\u2019s meet on Friday at 6:30.", "um lets meet on friday at six thirty"),
        entry(33'300, "Could you send me the proposal?", "could you um send me the proposal"),
        entry(30'600, "Thanks for the call. I\u2019ll send the notes today.",
            "um thanks for the call ill send the notes today"),
    };
}

} // namespace LaunchTipSamples

} // namespace tessary
