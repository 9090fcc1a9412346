#pragma once

#include "Components/KitContainer.h"

namespace tessary {

class AppState;
class FeedbackMessageEditor;
class FeedbackSendButton;
class FeedbackStatusLine;
class FrameTicker;
class SegControl;
class WMTextField;

// The main window's Report-a-bug page: the feedback form in a card under the page header, bound to the
// application's bug-report draft, which outlives the page. Each time the page comes on screen it makes a
// success empty the message and the e-mail and return the draft to idle, keeping the chosen kind.
class ReportBugView final : public KitContainer {
    Q_OBJECT

public:
    static constexpr const char* placeholderText
        = "What happened, and what did you expect instead? Steps to reproduce help a lot.";

    ReportBugView(FrameTicker& ticker, AppState& state, QWidget* parent = nullptr);

    SegControl& kindSwitch() const { return *kind_; }
    FeedbackMessageEditor& messageEditor() const { return *message_; }
    WMTextField& emailField() const { return *email_; }
    FeedbackStatusLine& statusLine() const { return *status_; }
    FeedbackSendButton& sendButton() const { return *send_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildForm(FrameTicker& ticker);

    AppState& state_;
    SegControl* kind_ = nullptr;
    FeedbackMessageEditor* message_ = nullptr;
    WMTextField* email_ = nullptr;
    FeedbackStatusLine* status_ = nullptr;
    FeedbackSendButton* send_ = nullptr;
};

} // namespace tessary
