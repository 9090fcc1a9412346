#include "Pill/PillMetrics.h"

#include "Theme/Typography.h"

#include <QFont>
#include <QFontInfo>
#include <QTextLayout>
#include <QTextLine>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace tessary {

namespace {

QFont copyOfferFont()
{
    QFont font = Typography::font(Typography::Family::inter, 13);
    if (QFontInfo(font).family() != Typography::familyName(Typography::Family::inter)) {
        QFont system;
        system.setPointSizeF(font.pointSizeF());
        return system;
    }
    return font;
}

} // namespace

QSizeF PillMetrics::size(PillState state, bool showingNotice, bool showingCopyOffer,
    double copyOfferTextHeight, bool polishingSelection, bool recordingModelWarming, bool warming)
{
    if (showingCopyOffer) {
        double body
            = std::min(std::max(std::ceil(copyOfferTextHeight), copyOfferMinBodyH), copyOfferMaxBodyH);
        return { copyOfferW, copyOfferChromeH + body };
    }
    if (showingNotice) {
        return { noticeW, bodyH };
    }
    return size(state, polishingSelection, recordingModelWarming, warming);
}

QSizeF PillMetrics::size(PillState state, bool, bool recordingModelWarming, bool)
{
    switch (state) {
    case PillState::micro:
        return { microW, microH };
    case PillState::prompt:
        return { promptW, bodyH };
    case PillState::rec:
        return { recordingModelWarming ? 186.0 : bodyW, bodyH };
    case PillState::lock:
        return { recordingModelWarming ? 210.0 : lockW, bodyH };
    case PillState::cancel:
        return { cancelW, bodyH };
    case PillState::stt:
    case PillState::polish:
    case PillState::paste:
        break;
    }
    return { bodyW, bodyH };
}

double PillMetrics::measureCopyOfferText(const QString& text)
{
    // Line breaks in the text end lines as in the drawn offer.
    QString lines = text;
    lines.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(lines, copyOfferFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    double height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(copyOfferTextW);
        line.setPosition({ 0, height });
        height += line.height();
    }
    layout.endLayout();
    double measured = std::ceil(std::ceil(height) + 2);
    return std::min(std::max(measured, copyOfferMinBodyH), copyOfferMaxBodyH);
}

} // namespace tessary
