#include "Onboarding/OnboardingVocabularyStep.h"

#include "App/AppState.h"
#include "Components/ToyButton.h"
#include "Data/VocabStore.h"
#include "Dictation/LowerCased.h"
#include "Foundation/Strings.h"
#include "Onboarding/OnboardingDraftField.h"
#include "Onboarding/OnboardingModel.h"
#include "Onboarding/OnboardingSavedEntries.h"
#include "Onboarding/StepTitle.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace tessary {

OnboardingVocabularyStep::OnboardingVocabularyStep(
    OnboardingModel& model, VocabStore& store, AppState& state, FrameTicker& ticker, QWidget* parent)
    : OnboardingEntryPage(
        model, OnboardingStep::vocabulary, QStringLiteral("Vocabulary"),
        QStringLiteral("Add words to vocabulary."),
        QStringLiteral("Add words dictation often spells incorrectly, such as names and companies. You can "
                       "always add more later."),
        [&model] { model.advance(false); }, ticker, parent)
    , model_(model)
    , store_(store)
    , state_(state)
    , field_(new OnboardingDraftField(QStringLiteral("A name or term"), this))
    , add_(new ToyButton(ticker, QStringLiteral("Add"), ToyButtonKind::yellow, this))
    , entries_(new OnboardingSavedEntries(
          2, [this](const QUuid& id) { remove(id); }, this))
{
    cardLayout()->addWidget(new StepTitle(QStringLiteral("Your vocabulary"), 18, false, this));
    auto* input = new QHBoxLayout;
    input->setSpacing(8);
    field_->setObjectName(QStringLiteral("onboarding.vocabulary.term"));
    add_->setObjectName(QStringLiteral("onboarding.vocabulary.add"));
    input->addWidget(field_, 1, Qt::AlignVCenter);
    input->addWidget(add_, 0, Qt::AlignVCenter);
    cardLayout()->addLayout(input);
    cardLayout()->addWidget(entries_);

    connect(field_, &OnboardingDraftField::boundTextEdited, this,
        [this](const QString& text) { model_.setVocabularyDraft(text.toStdString()); });
    connect(field_, &OnboardingDraftField::submitted, this, &OnboardingVocabularyStep::add);
    connect(add_, &ToyButton::clicked, this, &OnboardingVocabularyStep::add);
    connect(&model_, &OnboardingModel::vocabularyDraftChanged, this, &OnboardingVocabularyStep::refreshDraft);
    connect(&store_, &VocabStore::rowsChanged, this, &OnboardingVocabularyStep::refreshEntries);
    refreshDraft();
    refreshEntries();
}

void OnboardingVocabularyStep::add()
{
    const std::string term = trimmed(model_.vocabularyDraft());
    if (term.empty()) {
        setFeedback(QString::fromUtf8(emptyMessage));
        return;
    }
    const std::string folded = lowerCased(term);
    const auto& rows = store_.rows();
    if (std::any_of(
            rows.begin(), rows.end(), [&](const VocabRow& row) { return lowerCased(row.word) == folded; })) {
        setFeedback(QString::fromUtf8(duplicateMessage));
        return;
    }
    auto updated = rows;
    VocabRow row;
    row.word = term;
    row.addedAt = model_.clock().wallNow();
    updated.push_back(std::move(row));
    store_.setRows(std::move(updated));
    state_.actions().addVocabulary(term);
    model_.setVocabularyDraft({});
    setFeedback(std::nullopt);
}

void OnboardingVocabularyStep::remove(const QUuid& id)
{
    store_.remove(id);
    state_.actions().removeVocabulary(id);
    setFeedback(std::nullopt);
}

void OnboardingVocabularyStep::refreshDraft()
{
    const QString draft = QString::fromStdString(model_.vocabularyDraft());
    field_->setBoundText(draft);
    add_->setEnabled(!trimmed(model_.vocabularyDraft()).empty());
}

void OnboardingVocabularyStep::refreshEntries()
{
    std::vector<OnboardingSavedEntry> entries;
    for (const VocabRow& row : store_.rows()) {
        entries.push_back({ row.id, QString::fromStdString(row.word) });
    }
    entries_->setEntries(std::move(entries));
}

} // namespace tessary
