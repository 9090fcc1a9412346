#include "Data/RecordingStamp.h"

#include <QDateTime>
#include <QString>

namespace tessary::RecordingStamp {

namespace {

// Qt formats and reads these fields with ASCII digits whatever the user's locale.
const QString pattern = QStringLiteral("yyyy-MM-dd_HH-mm-ss-zzz");
constexpr std::size_t stampLength = 23;

} // namespace

std::string format(Time time)
{
    auto milliseconds = std::chrono::floor<std::chrono::milliseconds>(time).time_since_epoch().count();
    return QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::LocalTime).toString(pattern).toStdString();
}

std::optional<Time> parse(std::string_view name)
{
    if (name.size() != stampLength) {
        return std::nullopt;
    }
    auto parsed = QDateTime::fromString(QString::fromUtf8(name.data(), qsizetype(name.size())), pattern);
    if (!parsed.isValid()) {
        return std::nullopt;
    }
    return Time(std::chrono::milliseconds(parsed.toMSecsSinceEpoch()));
}

} // namespace tessary::RecordingStamp
