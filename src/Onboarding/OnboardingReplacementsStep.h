#pragma once

#include "Onboarding/OnboardingEntryPage.h"

#include <QUuid>

namespace tessary {

class FrameTicker;
class OnboardingDraftField;
class OnboardingModel;
class OnboardingSavedEntries;
class ReplacementStore;
class ToyButton;

// The setup page of the replacements step: a phrase field, a replacement field and "Add" that put a rule
// into the user's replacements, the saved rules in one column with a remove button each, two examples,
// and "Next", which goes on to the tips step directly. The drafts live in the flow model.
class OnboardingReplacementsStep final : public OnboardingEntryPage {
    Q_OBJECT

public:
    static constexpr const char* emptyMessage = "Enter both the phrase and its replacement.";
    static constexpr const char* duplicateMessage = "That phrase already has a replacement.";
    static constexpr const char* networkExampleTrigger = "LinkedIn URL";
    static constexpr const char* networkExampleExpansion = "https://www.linkedin.com/in/jordan-example";
    static constexpr const char* promptExampleTrigger = "review prompt";
    static constexpr const char* promptExampleExpansion = "Review this draft for clarity, factual gaps, and "
                                                          "unsupported claims. List the three most important "
                                                          "changes first.";

    // Model, store and ticker must outlive the page.
    OnboardingReplacementsStep(
        OnboardingModel& model, ReplacementStore& store, FrameTicker& ticker, QWidget* parent = nullptr);

    // Adds the trimmed rule unless a draft is empty or the phrase already has a rule in any letter case.
    void add();
    void remove(const QUuid& id);

    OnboardingDraftField* triggerField() const { return trigger_; }
    OnboardingDraftField* expansionField() const { return expansion_; }
    ToyButton* addButton() const { return add_; }
    OnboardingSavedEntries* savedEntries() const { return entries_; }

private:
    QWidget* makeExamples();
    void refreshDrafts();
    void refreshEntries();

    OnboardingModel& model_;
    ReplacementStore& store_;
    OnboardingDraftField* trigger_;
    OnboardingDraftField* expansion_;
    ToyButton* add_;
    OnboardingSavedEntries* entries_;
};

} // namespace tessary
