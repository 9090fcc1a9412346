#pragma once

#include "Components/KitContainer.h"

#include <QString>

namespace tessary {

class FeedbackMessageEditor;
class FeedbackModel;
class FeedbackSendButton;
class FeedbackStatusLine;
class FrameTicker;
class SegControl;
class WMTextField;

// The feedback window's form over the window's background: title and subtitle, the kind switch, the
// message, the optional reply address, the privacy note, and the status line beside the send button. It
// is 440 pixels wide and leaves the window's top 64-pixel strip free.
class FeedbackView final : public KitContainer {
    Q_OBJECT

public:
    static constexpr int formWidth = 440;
    static constexpr const char* privacyText = "Reports include app and system versions and a shortened "
                                               "installation identifier. No recording or writing is attached "
                                               "automatically.";

    FeedbackView(FrameTicker& ticker, FeedbackModel& model, QString placeholder, QWidget* parent = nullptr);

    FeedbackModel& model() const { return model_; }
    SegControl& kindSwitch() const { return *kind_; }
    FeedbackMessageEditor& messageEditor() const { return *message_; }
    WMTextField& emailField() const { return *email_; }
    FeedbackStatusLine& statusLine() const { return *status_; }
    FeedbackSendButton& sendButton() const { return *send_; }

    // The form's width, and the height its column needs at that width.
    QSize sizeHint() const override;

protected:
    bool paintsOwnBackground() const override { return true; }
    void paintBackground(QPainter& painter) override;

private:
    FeedbackModel& model_;
    SegControl* kind_;
    FeedbackMessageEditor* message_;
    WMTextField* email_;
    FeedbackStatusLine* status_;
    FeedbackSendButton* send_;
};

} // namespace tessary
