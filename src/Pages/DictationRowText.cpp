#include "Pages/DictationRowText.h"

#include "Pages/WordDiffCache.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <string_view>

namespace tessary::DictationRowText {

namespace {

constexpr double rowTextLineSpacing = 6.075;

QFont rowBodyFont()
{
    return Typography::font(Typography::Family::inter, 13.5, Typography::regular, 0.2);
}

QTextCharFormat rowCharFormat(const QColor& color, bool italic = false)
{
    QTextCharFormat format;
    format.setFont(rowBodyFont());
    format.setForeground(color);
    format.setFontItalic(italic);
    return format;
}

QTextCharFormat rowCaptionFormat()
{
    QTextCharFormat format;
    format.setFont(Typography::font(Typography::Family::inter, 9, Typography::bold));
    format.setForeground(Theme::muted());
    return format;
}

QTextBlockFormat rowBlockFormat(double topMargin = 0)
{
    QTextBlockFormat format;
    format.setLineHeight(rowTextLineSpacing, QTextBlockFormat::LineDistanceHeight);
    format.setTopMargin(topMargin);
    return format;
}

std::unique_ptr<QTextDocument> emptyRowDocument(double width)
{
    auto document = std::make_unique<QTextDocument>();
    document->setDocumentMargin(0);
    document->setDefaultFont(rowBodyFont());
    document->setTextWidth(width);
    return document;
}

QString qt(const std::string& text)
{
    return QString::fromStdString(text);
}

void insertPlain(QTextCursor& cursor, const std::string& text, const QTextCharFormat& format)
{
    cursor.setBlockFormat(rowBlockFormat());
    cursor.setBlockCharFormat(format);
    cursor.insertText(qt(text), format);
}

void insertDiff(QTextCursor& cursor, const std::vector<DiffSeg>& segments)
{
    cursor.setBlockFormat(rowBlockFormat());
    QTextCharFormat plain = rowCharFormat(Theme::ink());
    QTextCharFormat added = rowCharFormat(diffAdd);
    QTextCharFormat removed = rowCharFormat(diffDel);
    removed.setFontStrikeOut(true);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (i > 0) {
            // The joining space carries no style, so the strike-through covers only the removed word.
            cursor.insertText(QStringLiteral(" "), plain);
        }
        const auto& segment = segments[i];
        const auto& format = segment.kind == DiffSeg::Kind::same ? plain
            : segment.kind == DiffSeg::Kind::added               ? added
                                                                 : removed;
        cursor.insertText(qt(segment.text), format);
    }
}

void insertBeforeAfter(QTextCursor& cursor, const DictationEntry& entry)
{
    cursor.setBlockFormat(rowBlockFormat());
    cursor.insertText(QStringLiteral("BEFORE"), rowCaptionFormat());
    cursor.insertBlock(rowBlockFormat(Theme::s4));
    cursor.insertText(qt(entry.raw), rowCharFormat(Theme::muted(), true));
    cursor.insertBlock(rowBlockFormat(Theme::s4 + Theme::s8));
    cursor.insertText(QStringLiteral("AFTER"), rowCaptionFormat());
    cursor.insertBlock(rowBlockFormat(Theme::s4));
    cursor.insertText(qt(entry.polished), rowCharFormat(Theme::ink()));
}

} // namespace

bool modelSkipped(const DictationEntry& entry)
{
    static constexpr std::array<std::string_view, 4> skipped { "notDeployed", "loadFailed", "generateFailed",
        "modelRejectedStructural" };
    return entry.polishPath && std::find(skipped.begin(), skipped.end(), *entry.polishPath) != skipped.end();
}

bool isSelectionTake(const DictationEntry& entry)
{
    return entry.source == "selection";
}

std::unique_ptr<QTextDocument> textBlock(const DictationEntry& entry, double width)
{
    auto document = emptyRowDocument(width);
    QTextCursor cursor(document.get());
    if (!entry.showRaw) {
        insertPlain(cursor, entry.polished, rowCharFormat(Theme::ink()));
    } else if (entry.isRawBorn) {
        insertPlain(cursor, entry.raw, rowCharFormat(Theme::muted(), true));
    } else {
        const auto& diff = WordDiffCache::shared().render(entry.id, entry.raw, entry.polished);
        if (diff.isTooLong()) {
            insertBeforeAfter(cursor, entry);
        } else {
            insertDiff(cursor, diff.segments());
        }
    }
    return document;
}

QString metaText(const DictationEntry& entry)
{
    QString text = qt(entry.timeText()) + QStringLiteral(" · ") + QString::number(entry.wordCount())
        + QStringLiteral(" WORDS · ");
    if (isSelectionTake(entry)) {
        text += QStringLiteral("TEXT · ");
    }
    return text;
}

StateText stateText(const DictationEntry& entry)
{
    if (entry.isRawBorn) {
        return { modelSkipped(entry) ? QStringLiteral("RAW · MODEL SKIPPED") : QStringLiteral("RAW"),
            Theme::muted() };
    }
    if (entry.showRaw) {
        return { QStringLiteral("AI EDITS"), Theme::accent() };
    }
    return { QStringLiteral("POLISHED"), Theme::ink() };
}

QString metaHelp(const DictationEntry& entry)
{
    if (!modelSkipped(entry)) {
        return {};
    }
    return QStringLiteral("The cleanup model didn't run for this take — showing the raw transcription.");
}

std::optional<FlipTexts> flipTexts(const DictationEntry& entry)
{
    if (entry.isRawBorn && entry.polished == entry.raw) {
        return std::nullopt;
    }
    if (entry.isRawBorn) {
        if (entry.showRaw) {
            return FlipTexts {
                QStringLiteral(
                    "Showing the exact transcription. Tap to go back to the text that was typed out."),
                QStringLiteral("Show the cleaned-up text")
            };
        }
        return FlipTexts { QStringLiteral(
                               "See the exact transcription, before your vocabulary and replacements."),
            QStringLiteral("Show the exact transcription") };
    }
    if (entry.showRaw) {
        return FlipTexts {
            QStringLiteral(
                "Showing AI edits — red = removed, green = added. Tap to go back to the clean text."),
            QStringLiteral("Show the cleaned-up text")
        };
    }
    return FlipTexts { QStringLiteral("See what the AI changed (red = removed, green = added)"),
        QStringLiteral("Show AI edits") };
}

} // namespace tessary::DictationRowText
