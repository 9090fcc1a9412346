#include "Feedback/FeedbackWindowController.h"

#include "Feedback/FeedbackView.h"
#include "Feedback/FeedbackWindow.h"
#include "Maker/GateClient.h"

#include <QGuiApplication>
#include <QScreen>

#include <optional>
#include <string>
#include <utility>

namespace tessary {

FeedbackWindowController::FeedbackWindowController(
    FrameTicker& ticker, Clock& clock, FeedbackModel::Sender sender, QObject* parent)
    : QObject(parent)
    , ticker_(ticker)
    , clock_(clock)
    , sender_(std::move(sender))
{
}

FeedbackWindowController::~FeedbackWindowController() = default;

FeedbackModel::Sender FeedbackWindowController::sender(GateClient gate)
{
    return [gate = std::move(gate)](std::string kind, std::string message, std::optional<std::string> email) {
        return gate.sendFeedback(std::move(kind), std::move(message), std::move(email));
    };
}

FeedbackView* FeedbackWindowController::form() const
{
    return form_;
}

FeedbackWindow& FeedbackWindowController::window()
{
    if (!window_) {
        window_ = std::make_unique<FeedbackWindow>(ticker_);
        connect(window_.get(), &FeedbackWindow::closed, this, &FeedbackWindowController::windowClosed);
    }
    return *window_;
}

namespace {

void centreOnScreen(QWidget& window)
{
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

bool meetsAnyScreen(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().intersects(frame)) {
            return true;
        }
    }
    return false;
}

} // namespace

void FeedbackWindowController::show()
{
    FeedbackWindow& shown = window();
    if (!model_) {
        buildForm();
    }
    shown.applyLightAppearance();
    if (!meetsAnyScreen(shown)) {
        centreOnScreen(shown);
    }
    shown.show();
    shown.raise();
    shown.activateWindow();
}

void FeedbackWindowController::buildForm()
{
    model_ = new FeedbackModel(sender_, successDelayNanos, clock_, this);
    wireOnSent(*model_);
    form_ = new FeedbackView(ticker_, *model_, QString::fromUtf8(placeholderText));
    QSize size = form_->sizeHint();
    if (size.width() == 0 && size.height() == 0) {
        size = fallbackSize;
    }
    FeedbackWindow& shown = window();
    shown.setForm(form_);
    shown.setMinimumSize(size);
    shown.resize(size);
    centreOnScreen(shown);
}

// Acts only while the window still shows this very draft: a draft dropped by a close during the success
// delay, or a form opened since, is left alone.
void FeedbackWindowController::wireOnSent(FeedbackModel& model)
{
    model.setOnSent([self = QPointer(this), sent = QPointer(&model)] {
        if (!self || !sent || self->model_ != sent) {
            return;
        }
        self->window().hide();
        self->dropForm();
    });
}

void FeedbackWindowController::dropForm()
{
    window().setForm(nullptr);
    form_ = nullptr;
    // The draft may be the one whose success called us: it goes once the call has returned.
    model_->deleteLater();
    model_ = nullptr;
}

void FeedbackWindowController::windowClosed()
{
    if (model_ && model_->phase() == FeedbackModel::Phase::sent) {
        dropForm();
    }
}

} // namespace tessary
