#pragma once

#include "App/PillState.h"

#include <QSizeF>
#include <QString>

namespace tessary {

// The pill's sizes in device-independent pixels, the size of each state, and the height of the text area
// of the copy offer.
struct PillMetrics {
    static constexpr double microW = 48;
    static constexpr double microH = 12;
    static constexpr double bodyW = 100;
    static constexpr double bodyH = 38;
    static constexpr double lockW = 160;
    static constexpr double promptW = 166;
    static constexpr double cancelW = 202;
    static constexpr double noticeW = 202;
    static constexpr double copyOfferW = 360;
    static constexpr double copyOfferH = 360;
    static constexpr double copyOfferChromeH = 94;
    static constexpr double copyOfferMinBodyH = 22;
    // The width the offered text wraps at.
    static constexpr double copyOfferTextW = copyOfferW - 24;
    static constexpr double copyOfferMaxBodyH = copyOfferH - copyOfferChromeH;

    // The pill's size at rest with an offer or a notice showing, else by state.
    static QSizeF size(PillState state, bool showingNotice, bool showingCopyOffer, double copyOfferTextHeight,
        bool polishingSelection, bool recordingModelWarming, bool warming);
    // The size by state alone; `polishingSelection` and `warming` do not change it.
    static QSizeF size(PillState state, bool polishingSelection, bool recordingModelWarming, bool warming);

    // The height of the copy offer's text area for a text: Inter 13 wrapped at copyOfferTextW, plus 2,
    // within copyOfferMinBodyH…copyOfferMaxBodyH.
    static double measureCopyOfferText(const QString& text);
};

} // namespace tessary
