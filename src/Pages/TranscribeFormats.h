#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <array>
#include <string_view>

class QMimeType;

namespace tessary {

// The media the Transcribe page takes: any audio or video type of the desktop's shared MIME database (a type
// whose name or an ancestor's is audio/* or video/*, or application/ogg), and how a drop is sorted into the
// files to transcribe and the items skipped.
struct TranscribeFormats {
    // The format chips of the drop zone; shown only, they play no part in acceptance.
    static constexpr std::array<std::string_view, 5> labels { "M4A", "MP3", "WAV", "MP4", "MOV" };

    struct DropDecision {
        // The files to transcribe, in drop order.
        QList<QUrl> accepted;
        int skipped = 0;

        bool operator==(const DropDecision&) const = default;
    };

    static bool isAcceptable(const QMimeType& type);
    // Whether the name's extension names an acceptable type; a name without extension is not.
    static bool accepts(const QString& filename);
    // Links that are not local files and folders are skipped. A file's content decides; when it cannot be
    // read or is of no known type, its name decides.
    static DropDecision classifyDrop(const QList<QUrl>& urls);
    // The open panel's filter: the globs of every acceptable type.
    static QStringList nameFilters();
};

} // namespace tessary
