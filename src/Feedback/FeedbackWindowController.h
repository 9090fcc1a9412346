#pragma once

#include "App/FeedbackModel.h"

#include <QObject>
#include <QPointer>
#include <QSize>

#include <cstdint>
#include <memory>

namespace tessary {

class Clock;
class FeedbackView;
class FeedbackWindow;
class FrameTicker;
class GateClient;

// The owner of the feedback window and of its draft. The window is built on first use and kept; a draft
// lives until it is sent: closing and reopening the window shows it again, and a success hides the window
// 1.2 seconds later and lets the next opening start from an empty form. Main thread only.
class FeedbackWindowController final : public QObject {
    Q_OBJECT

public:
    static constexpr std::uint64_t successDelayNanos = 1'200'000'000;
    // The window's size when the form reports none.
    static constexpr QSize fallbackSize { 440, 420 };
    static constexpr const char* placeholderText
        = "What\u2019s on your mind? If it\u2019s a bug, what did you expect and what happened?";

    // Drafts send through `sender` and time their success on `clock`; both, and the ticker, outlive the
    // controller.
    FeedbackWindowController(
        FrameTicker& ticker, Clock& clock, FeedbackModel::Sender sender, QObject* parent = nullptr);
    ~FeedbackWindowController() override;

    // The feedback send of the maker-service client.
    static FeedbackModel::Sender sender(GateClient gate);

    // Opens the window, with a fresh form when there is no draft, or brings the window and its draft to the
    // front.
    void show();

    // The draft shown, none before the first opening and after a success.
    FeedbackModel* model() const { return model_; }
    // The window, built on first use.
    FeedbackWindow& window();
    // The form shown, none without a draft.
    FeedbackView* form() const;

private:
    void buildForm();
    void wireOnSent(FeedbackModel& model);
    void dropForm();
    void windowClosed();

    FrameTicker& ticker_;
    Clock& clock_;
    FeedbackModel::Sender sender_;
    std::unique_ptr<FeedbackWindow> window_;
    QPointer<FeedbackModel> model_;
    QPointer<FeedbackView> form_;
};

} // namespace tessary
