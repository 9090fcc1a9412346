#include "Onboarding/LaunchDownloadRow.h"

#include "Onboarding/LaunchCard.h"
#include "Onboarding/LaunchDownloadBar.h"
#include "Onboarding/LaunchTextButton.h"
#include "Onboarding/OnboardingBadge.h"
#include "Onboarding/OnboardingSymbolView.h"
#include "Onboarding/OnboardingText.h"
#include "Onboarding/OnboardingWrappedText.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tessary {

namespace {

using Family = Typography::Family;

QColor launchCaptionInk()
{
    QColor color = Theme::ink();
    color.setAlphaF(0.75);
    return color;
}

// A text that keeps to its natural width, for the size and the ready mark beside the flexible column.
OnboardingWrappedText* launchFixedText(const QString& text, QColor color, QWidget* parent)
{
    auto* label
        = new OnboardingWrappedText(text, { Typography::font(Family::inter, 12, 600), color }, parent);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return label;
}

} // namespace

LaunchDownloadRow::LaunchDownloadRow(
    const LaunchArtifact& artifact, bool controls, bool compact, QWidget* parent)
    : QWidget(parent)
    , controls_(controls)
    , compact_(compact)
    , artifact_(artifact)
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(compact_ ? 6 : 10);
    column->setAlignment(Qt::AlignTop);
    if (!compact_) {
        content->setMinimumHeight(74);
    }

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(
        new OnboardingSymbolView(artifact.icon, 22, Theme::accent(), 30, 2, content), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addWidget(new OnboardingWrappedText(artifact.name,
        { Typography::font(Family::bricolage, 18, Typography::heavy), Theme::ink() }, content));
    if (!compact_) {
        texts->addWidget(new OnboardingWrappedText(artifact.underlying,
            { Typography::font(Family::inter, 13, 500), OnboardingText::secondary() }, content));
        texts->addSpacing(1);
        texts->addWidget(new OnboardingWrappedText(
            artifact.detail, { Typography::font(Family::inter, 13), OnboardingText::secondary() }, content));
    }
    top->addLayout(texts, 1);
    if (!compact_) {
        auto* sizeColumn = new QVBoxLayout;
        sizeColumn->setContentsMargins(0, 3, 0, 0);
        size_ = launchFixedText(artifact.size, OnboardingText::secondary(), content);
        sizeColumn->addWidget(size_);
        sizeColumn->addStretch(1);
        top->addLayout(sizeColumn);
    }
    controlBox_ = new QWidget(content);
    controlLayout_ = new QHBoxLayout(controlBox_);
    controlLayout_->setContentsMargins(0, 0, 0, 0);
    controlLayout_->setSpacing(10);
    top->addWidget(controlBox_, 0, Qt::AlignTop);
    column->addLayout(top);

    progress_ = new QWidget(content);
    auto* progressColumn = new QVBoxLayout(progress_);
    progressColumn->setContentsMargins(0, 0, 0, 0);
    progressColumn->setSpacing(6);
    bar_ = new LaunchDownloadBar(progress_);
    progressColumn->addWidget(bar_);
    caption_ = new OnboardingWrappedText(QString(),
        { Typography::font(Family::inter, 11), launchCaptionInk(), false, 0, compact_ ? 1 : 2 }, progress_);
    progressColumn->addWidget(caption_);
    column->addWidget(progress_);

    if (!compact_) {
        required_ = new OnboardingBadge(QStringLiteral("Required"), OnboardingBadge::requiredLook(), content);
        column->addWidget(required_, 0, Qt::AlignRight);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new LaunchCard(compact_ ? 12 : 22, false, content, this));
    present(artifact, false);
}

void LaunchDownloadRow::present(const LaunchArtifact& artifact, bool started)
{
    artifact_ = artifact;
    if (size_ != nullptr) {
        size_->setText(artifact.size);
    }
    control_ = artifact.control(controls_, started);
    if (built_ != control_ || builtPausable_ != artifact.pausable || builtFailed_ != artifact.failed) {
        buildControl();
    }
    progress_->setVisible(started && !artifact.ready);
    // A model the service cannot give has no progress to show, only the sentence that says so.
    bar_->setVisible(!artifact.unavailable);
    bar_->setFraction(artifact.fraction);
    caption_->setText(artifact.captionLine());
    caption_->setToolTip(QString::fromStdString(artifact.caption));
    caption_->setColor(artifact.failed ? Theme::bad() : launchCaptionInk());
}

void LaunchDownloadRow::buildControl()
{
    // A button may be the one whose click led here: the old controls go once the click is over.
    for (auto* old : controlBox_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        controlLayout_->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    buttons_.clear();
    readyMark_ = nullptr;
    built_ = control_;
    builtPausable_ = artifact_.pausable;
    builtFailed_ = artifact_.failed;
    switch (control_) {
    case LaunchArtifact::Control::readyMark:
        readyMark_ = launchFixedText(QStringLiteral("Ready \u2713"), Theme::ok(), controlBox_);
        controlLayout_->addWidget(readyMark_);
        break;
    case LaunchArtifact::Control::none:
        break;
    case LaunchArtifact::Control::pauseCancel:
        if (artifact_.pausable) {
            addButton(QStringLiteral("Pause"), false, &LaunchDownloadRow::runPause);
        }
        addButton(QStringLiteral("Cancel"), false, &LaunchDownloadRow::runCancel);
        break;
    case LaunchArtifact::Control::resumeCancel:
        addButton(artifact_.failed ? QStringLiteral("Retry") : QStringLiteral("Resume"), true,
            &LaunchDownloadRow::runResume);
        addButton(QStringLiteral("Cancel"), false, &LaunchDownloadRow::runCancel);
        break;
    }
}

void LaunchDownloadRow::addButton(const QString& title, bool filled, void (LaunchDownloadRow::*run)())
{
    auto* button = new LaunchTextButton(title, filled, controlBox_);
    connect(button, &LaunchTextButton::clicked, this, run);
    controlLayout_->addWidget(button, 0, Qt::AlignVCenter);
    buttons_.push_back(button);
}

void LaunchDownloadRow::runPause()
{
    if (artifact_.pause) {
        artifact_.pause();
    }
}

void LaunchDownloadRow::runCancel()
{
    if (artifact_.cancel) {
        artifact_.cancel();
    }
}

void LaunchDownloadRow::runResume()
{
    if (artifact_.resume) {
        artifact_.resume();
    }
}

std::vector<LaunchTextButton*> LaunchDownloadRow::buttons() const
{
    return buttons_;
}

bool LaunchDownloadRow::showsReadyMark() const
{
    return readyMark_ != nullptr;
}

bool LaunchDownloadRow::showsProgress() const
{
    return !progress_->isHidden();
}

double LaunchDownloadRow::barFraction() const
{
    return bar_->fraction();
}

QString LaunchDownloadRow::sizeText() const
{
    return size_ != nullptr ? size_->text() : QString();
}

QString LaunchDownloadRow::captionText() const
{
    return caption_->text();
}

QString LaunchDownloadRow::captionHelp() const
{
    return caption_->toolTip();
}

bool LaunchDownloadRow::captionIsError() const
{
    return caption_->look().color == Theme::bad();
}

bool LaunchDownloadRow::showsRequired() const
{
    return required_ != nullptr && !required_->isHidden();
}

} // namespace tessary
