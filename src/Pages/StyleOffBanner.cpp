#include "Pages/StyleOffBanner.h"

namespace tessary {

StyleOffBanner::StyleOffBanner(FrameTicker& ticker, std::function<void()> turnOn, QWidget* parent)
    : StyleBanner(ticker, QString::fromUtf8("Cleanup is OFF — transcripts stay raw"),
        QStringLiteral("Every app gets your exact words, filler words and all, until you turn it back on."),
        QStringLiteral("Turn on"), std::move(turnOn), parent)
{
}

} // namespace tessary
