#include "Onboarding/LaunchArtifact.h"

#include <cmath>

namespace tessary {

LaunchArtifact::Control LaunchArtifact::control(bool controls, bool started) const
{
    if (ready) {
        return Control::readyMark;
    }
    if (!controls || !started || installed || unavailable) {
        return Control::none;
    }
    return running ? Control::pauseCancel : Control::resumeCancel;
}

QString LaunchArtifact::captionLine() const
{
    if (failed || unavailable) {
        return QString::fromStdString(caption);
    }
    const double percent = std::isnan(fraction) ? 0 : std::trunc(fraction * 100);
    const QString text
        = caption.empty() ? QStringLiteral("Waiting to download") : QString::fromStdString(caption);
    return QStringLiteral("%1% \u00b7 %2").arg(static_cast<int>(percent)).arg(text);
}

} // namespace tessary
