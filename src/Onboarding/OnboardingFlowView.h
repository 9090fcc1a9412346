#pragma once

#include "Onboarding/LaunchTipsServices.h"
#include "Onboarding/OnboardingPageServices.h"
#include "Theme/FrameTicker.h"

#include <QColor>
#include <QSize>
#include <QWidget>

#include <functional>
#include <optional>

class QResizeEvent;

namespace tessary {

class OnboardingModel;
class OnboardingPageSwap;
class FramelessWindowButtons;
enum class OnboardingStep;

// The setup window's content: a fixed 640 × 600 canvas, centred on a light blue background that fills the
// window, showing the page of the model's current step, with the window's own buttons over the window's top
// right-hand corner (the canvas's, at the window's own size).
// A drag on any empty part of the canvas moves the window. Only the try-it page receives onComplete; the
// finish page's button asks the model to complete, which it refuses off the try-it step.
class OnboardingFlowView final : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize canvasSize { 640, 600 };
    static constexpr QColor background { 228, 235, 255 };
    // Around the page inside the canvas: left, top, right, bottom.
    static constexpr int pageLeft = 56;
    static constexpr int pageTop = 26;
    static constexpr int pageRight = 56;
    static constexpr int pageBottom = 22;
    // The window buttons' distance from the top and right edges, in the corner the pages leave free.
    static constexpr int windowButtonsInset = 8;

    // The model must outlive the view. Without page services the vocabulary, replacements and try-it steps
    // show a plain placeholder page; without the tips page's services the tips step does.
    OnboardingFlowView(OnboardingModel& model, std::function<void()> onComplete,
        std::optional<OnboardingPageServices> pages = std::nullopt,
        std::optional<LaunchTipsServices> tips = std::nullopt, QWidget* parent = nullptr);
    ~OnboardingFlowView() override;

    QWidget* canvas() const { return canvas_; }
    OnboardingPageSwap* pageSwap() const { return swap_; }
    FramelessWindowButtons* windowButtons() const { return buttons_; }
    FrameTicker& ticker() { return ticker_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeWindowButtons();
    void showCurrentPage();
    QWidget* makePage(OnboardingStep step);

    OnboardingModel& model_;
    std::function<void()> onComplete_;
    std::optional<OnboardingPageServices> pages_;
    std::optional<LaunchTipsServices> tips_;
    FrameTicker ticker_;
    QWidget* canvas_ = nullptr;
    OnboardingPageSwap* swap_ = nullptr;
    FramelessWindowButtons* buttons_ = nullptr;
};

} // namespace tessary
