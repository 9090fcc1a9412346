#pragma once

#include "Components/KitContainer.h"
#include "Onboarding/OnboardingStep.h"

#include <QString>

#include <functional>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace tessary {

class FrameTicker;
class LaunchCard;
class LaunchFooter;
class OnboardingInteractionArea;
class OnboardingModel;
class OnboardingWrappedText;

// The frame of the vocabulary and replacements pages: a scroll view (its bar always shown) over an
// interaction area holding the page's header and its outlined card, and under it the footer with "Next".
// The page fills the card; a refused add shows its message at the card's end.
class OnboardingEntryPage : public KitContainer {
    Q_OBJECT

public:
    static constexpr int cardAbove = 30;
    static constexpr int cardInset = 18;
    static constexpr int cardSpacing = 12;
    static constexpr int contentBelow = 12;
    // Between the card and the scroll bar.
    static constexpr int barGap = 10;

    QScrollArea* scrollArea() const { return scroll_; }
    LaunchCard* card() const { return card_; }
    LaunchFooter* footer() const { return footer_; }
    // The validation message, none while nothing was refused.
    const std::optional<QString>& feedback() const { return feedbackText_; }

protected:
    // Model and ticker must outlive the page.
    OnboardingEntryPage(OnboardingModel& model, OnboardingStep step, const QString& sticker,
        const QString& title, const QString& subtitle, std::function<void()> next, FrameTicker& ticker,
        QWidget* parent);

    // Where the page puts its card's rows, above the message.
    QVBoxLayout* cardLayout() const { return cardRows_; }
    // Adds a block below the card (and below earlier blocks), the given space above it.
    void addBelowCard(QWidget* block, int above);
    void setFeedback(std::optional<QString> message);

private:
    QScrollArea* scroll_;
    OnboardingInteractionArea* area_;
    QVBoxLayout* content_;
    LaunchCard* card_ = nullptr;
    QVBoxLayout* cardRows_ = nullptr;
    OnboardingWrappedText* feedback_ = nullptr;
    std::optional<QString> feedbackText_;
    LaunchFooter* footer_;
};

} // namespace tessary
