#include "Pages/TranscribeFormats.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>

#include <algorithm>
#include <optional>
#include <set>

namespace tessary {

namespace {

bool transcribeTypeNameIsMedia(const QString& name)
{
    return name.startsWith(QLatin1String("audio/")) || name.startsWith(QLatin1String("video/"))
        || name == QLatin1String("application/ogg");
}

// The content's type, or none when the file cannot be read or its content names no known type.
std::optional<QMimeType> transcribeContentType(const QFileInfo& info)
{
    if (!info.isReadable()) {
        return std::nullopt;
    }
    QMimeType type = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchContent);
    if (!type.isValid() || type.isDefault()) {
        return std::nullopt;
    }
    return type;
}

} // namespace

bool TranscribeFormats::isAcceptable(const QMimeType& type)
{
    if (!type.isValid()) {
        return false;
    }
    if (transcribeTypeNameIsMedia(type.name())) {
        return true;
    }
    const QStringList ancestors = type.allAncestors();
    return std::any_of(ancestors.begin(), ancestors.end(), transcribeTypeNameIsMedia);
}

bool TranscribeFormats::accepts(const QString& filename)
{
    if (QFileInfo(filename).suffix().isEmpty()) {
        return false;
    }
    return isAcceptable(QMimeDatabase().mimeTypeForFile(filename, QMimeDatabase::MatchExtension));
}

TranscribeFormats::DropDecision TranscribeFormats::classifyDrop(const QList<QUrl>& urls)
{
    DropDecision decision;
    for (const QUrl& url : urls) {
        bool accepted = false;
        if (url.isLocalFile()) {
            QFileInfo info(url.toLocalFile());
            if (!info.isDir()) {
                auto type = transcribeContentType(info);
                accepted = type ? isAcceptable(*type) : accepts(info.fileName());
            }
        }
        if (accepted) {
            decision.accepted.append(url);
        } else {
            ++decision.skipped;
        }
    }
    return decision;
}

QStringList TranscribeFormats::nameFilters()
{
    std::set<QString> globs;
    for (const QMimeType& type : QMimeDatabase().allMimeTypes()) {
        if (isAcceptable(type)) {
            const QStringList patterns = type.globPatterns();
            globs.insert(patterns.begin(), patterns.end());
        }
    }
    QStringList joined(globs.begin(), globs.end());
    return { QStringLiteral("Audio or video (") + joined.join(QLatin1Char(' ')) + QLatin1Char(')') };
}

} // namespace tessary
