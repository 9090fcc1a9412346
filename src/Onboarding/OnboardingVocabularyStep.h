#pragma once

#include "Onboarding/OnboardingEntryPage.h"

#include <QUuid>

namespace tessary {

class AppState;
class FrameTicker;
class OnboardingDraftField;
class OnboardingModel;
class OnboardingSavedEntries;
class ToyButton;
class VocabStore;

// The setup page of the vocabulary step: a field and "Add" that put a term into the user's vocabulary (and
// tell the live dictation about it), the saved terms in two columns with a remove button each, and "Next".
// The draft lives in the flow model, so it survives going back and forth.
class OnboardingVocabularyStep final : public OnboardingEntryPage {
    Q_OBJECT

public:
    static constexpr const char* emptyMessage = "Enter a name or term first.";
    static constexpr const char* duplicateMessage = "That term is already in your vocabulary.";

    // Everything must outlive the page.
    OnboardingVocabularyStep(OnboardingModel& model, VocabStore& store, AppState& state, FrameTicker& ticker,
        QWidget* parent = nullptr);

    // Adds the trimmed draft unless it is empty or already saved in any letter case.
    void add();
    void remove(const QUuid& id);

    OnboardingDraftField* termField() const { return field_; }
    ToyButton* addButton() const { return add_; }
    OnboardingSavedEntries* savedEntries() const { return entries_; }

private:
    void refreshDraft();
    void refreshEntries();

    OnboardingModel& model_;
    VocabStore& store_;
    AppState& state_;
    OnboardingDraftField* field_;
    ToyButton* add_;
    OnboardingSavedEntries* entries_;
};

} // namespace tessary
