#include "Onboarding/OnboardingReplacementsStep.h"

#include "Components/ToyButton.h"
#include "Data/ReplacementStore.h"
#include "Dictation/LowerCased.h"
#include "Foundation/Strings.h"
#include "Onboarding/OnboardingDraftField.h"
#include "Onboarding/OnboardingModel.h"
#include "Onboarding/OnboardingSavedEntries.h"
#include "Onboarding/OnboardingText.h"
#include "Onboarding/OnboardingWrappedText.h"
#include "Onboarding/ReplacementExample.h"
#include "Theme/Typography.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace tessary {

namespace {

constexpr int examplesAbove = 24;
constexpr int examplesSpacing = 10;

} // namespace

OnboardingReplacementsStep::OnboardingReplacementsStep(
    OnboardingModel& model, ReplacementStore& store, FrameTicker& ticker, QWidget* parent)
    : OnboardingEntryPage(
        model, OnboardingStep::replacements, QStringLiteral("Replacements"),
        QStringLiteral("Add replacements."),
        QStringLiteral("Turn a short phrase into a link, reusable prompt, or other text."),
        [&model] { model.setStep(OnboardingStep::tips); }, ticker, parent)
    , model_(model)
    , store_(store)
    , trigger_(new OnboardingDraftField(QStringLiteral("Say this"), this))
    , expansion_(new OnboardingDraftField(QStringLiteral("Replace with"), this))
    , add_(new ToyButton(ticker, QStringLiteral("Add"), ToyButtonKind::yellow, this))
    , entries_(new OnboardingSavedEntries(
          1, [this](const QUuid& id) { remove(id); }, this))
{
    trigger_->setObjectName(QStringLiteral("onboarding.replacements.trigger"));
    expansion_->setObjectName(QStringLiteral("onboarding.replacements.expansion"));
    add_->setObjectName(QStringLiteral("onboarding.replacements.add"));
    auto* input = new QHBoxLayout;
    input->setSpacing(8);
    input->addWidget(trigger_, 1, Qt::AlignVCenter);
    auto* arrow = new OnboardingWrappedText(QStringLiteral("\u2192"),
        { Typography::font(Typography::Family::inter, 13), OnboardingText::secondary() }, this);
    arrow->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    input->addWidget(arrow, 0, Qt::AlignVCenter);
    input->addWidget(expansion_, 1, Qt::AlignVCenter);
    input->addWidget(add_, 0, Qt::AlignVCenter);
    cardLayout()->addLayout(input);
    cardLayout()->addWidget(entries_);
    addBelowCard(makeExamples(), examplesAbove);

    connect(trigger_, &OnboardingDraftField::boundTextEdited, this,
        [this](const QString& text) { model_.setReplacementTriggerDraft(text.toStdString()); });
    connect(expansion_, &OnboardingDraftField::boundTextEdited, this,
        [this](const QString& text) { model_.setReplacementExpansionDraft(text.toStdString()); });
    connect(expansion_, &OnboardingDraftField::submitted, this, &OnboardingReplacementsStep::add);
    connect(add_, &ToyButton::clicked, this, &OnboardingReplacementsStep::add);
    for (auto signal : { &OnboardingModel::replacementTriggerDraftChanged,
             &OnboardingModel::replacementExpansionDraftChanged }) {
        connect(&model_, signal, this, &OnboardingReplacementsStep::refreshDrafts);
    }
    connect(&store_, &ReplacementStore::rowsChanged, this, &OnboardingReplacementsStep::refreshEntries);
    refreshDrafts();
    refreshEntries();
}

QWidget* OnboardingReplacementsStep::makeExamples()
{
    auto* block = new QWidget(this);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(examplesSpacing);
    column->addWidget(new OnboardingWrappedText(QStringLiteral("EXAMPLES"),
        { Typography::font(Typography::Family::inter, 11, Typography::bold), OnboardingText::secondary() },
        block));
    column->addWidget(new ReplacementExample(
        QString::fromUtf8(networkExampleTrigger), QString::fromUtf8(networkExampleExpansion), block));
    column->addWidget(new ReplacementExample(
        QString::fromUtf8(promptExampleTrigger), QString::fromUtf8(promptExampleExpansion), block));
    return block;
}

void OnboardingReplacementsStep::add()
{
    const std::string trigger = trimmed(model_.replacementTriggerDraft());
    const std::string expansion = trimmed(model_.replacementExpansionDraft());
    if (trigger.empty() || expansion.empty()) {
        setFeedback(QString::fromUtf8(emptyMessage));
        return;
    }
    const std::string folded = lowerCased(trigger);
    const auto& rows = store_.rows();
    if (std::any_of(rows.begin(), rows.end(),
            [&](const ReplacementRow& row) { return lowerCased(row.trigger) == folded; })) {
        setFeedback(QString::fromUtf8(duplicateMessage));
        return;
    }
    auto updated = rows;
    ReplacementRow row;
    row.trigger = trigger;
    row.expansion = expansion;
    updated.push_back(std::move(row));
    store_.setRows(std::move(updated));
    model_.setReplacementTriggerDraft({});
    model_.setReplacementExpansionDraft({});
    setFeedback(std::nullopt);
}

void OnboardingReplacementsStep::remove(const QUuid& id)
{
    store_.remove(id);
    setFeedback(std::nullopt);
}

void OnboardingReplacementsStep::refreshDrafts()
{
    trigger_->setBoundText(QString::fromStdString(model_.replacementTriggerDraft()));
    expansion_->setBoundText(QString::fromStdString(model_.replacementExpansionDraft()));
    add_->setEnabled(!trimmed(model_.replacementTriggerDraft()).empty()
        && !trimmed(model_.replacementExpansionDraft()).empty());
}

void OnboardingReplacementsStep::refreshEntries()
{
    std::vector<OnboardingSavedEntry> entries;
    for (const ReplacementRow& row : store_.rows()) {
        entries.push_back({ row.id,
            QString::fromStdString(row.trigger) + QStringLiteral(" \u2192 ")
                + QString::fromStdString(row.expansion) });
    }
    entries_->setEntries(std::move(entries));
}

} // namespace tessary
