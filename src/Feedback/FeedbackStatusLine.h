#pragma once

#include "Theme/AnimatedValue.h"

#include <QWidget>

class QGraphicsOpacityEffect;

namespace tessary {

class FeedbackModel;
class FrameTicker;
class KitText;

// The feedback forms' status: a blank line while idle or sending (it keeps the row's height), the thanks
// in the success colour once sent, and the failure sentence, wrapping, in the failure colour. A fading line
// lets the thanks appear gradually.
class FeedbackStatusLine final : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* sentText = "Sent \u2014 thank you! \u2713";
    static constexpr const char* failedText
        = "Couldn\u2019t send \u2014 check your connection and try again.";

    FeedbackStatusLine(FeedbackModel& model, FrameTicker& ticker, bool fades, QWidget* parent = nullptr);

    const KitText& text() const { return *text_; }
    // How opaque the text is drawn now.
    double opacity() const { return opacity_.value(); }

private:
    void showPhase();
    void showOpacity();

    FeedbackModel& model_;
    bool fades_;
    AnimatedValue<double> opacity_;
    KitText* text_ = nullptr;
    QGraphicsOpacityEffect* fade_ = nullptr;
};

} // namespace tessary
