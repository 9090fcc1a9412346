#include "Pages/TierControl.h"

#include "Components/ActiveTag.h"
#include "Components/DownloadBar.h"
#include "Components/ToyButton.h"
#include "Components/WarmingTag.h"
#include "Pages/ModelsDownloadControl.h"
#include "Pages/TierFailureText.h"
#include "Theme/Theme.h"

#include <QBoxLayout>

namespace tessary {

namespace {

void tierControlRun(const std::function<void()>& action)
{
    if (action) {
        action();
    }
}

QBoxLayout* tierControlColumn(QWidget* owner, int spacing)
{
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    column->setSizeConstraint(QLayout::SetFixedSize);
    return column;
}

ToyButton* tierControlButton(
    FrameTicker& ticker, const QString& title, ToyButtonKind kind, const std::function<void()>& action)
{
    auto* button = new ToyButton(ticker, title, kind);
    QObject::connect(button, &ToyButton::clicked, button, [action] { tierControlRun(action); });
    return button;
}

} // namespace

TierControl::TierControl(FrameTicker& ticker, const TierControlPlan& plan, const std::string& tierID,
    Actions actions, QWidget* parent)
    : QWidget(parent)
    , plan_(plan)
    , actions_(std::move(actions))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    switch (plan_.kind) {
    case TierControlPlan::Kind::failure:
        buildFailure(ticker);
        break;
    case TierControlPlan::Kind::paused:
        buildPaused(tierID);
        break;
    case TierControlPlan::Kind::downloading:
    case TierControlPlan::Kind::preparing:
        buildProgress(ticker, plan_.kind == TierControlPlan::Kind::downloading);
        break;
    case TierControlPlan::Kind::idleCaption:
        bar_ = new DownloadBar(ticker, 0, QString::fromStdString(plan_.caption), barWidth);
        tierControlColumn(this, 6)->addWidget(bar_, 0, Qt::AlignRight);
        break;
    case TierControlPlan::Kind::restingDeployed:
        buildResting(ticker);
        break;
    case TierControlPlan::Kind::restingMissing:
        buildRestingMissing(ticker);
        break;
    }
}

bool TierControl::follow(const TierControlPlan& plan)
{
    TierControlPlan moved = plan_;
    moved.progress = plan.progress;
    moved.caption = plan.caption;
    if (moved != plan) {
        return false;
    }
    plan_ = plan;
    if (bar_) {
        bar_->setFraction(plan_.progress);
        bar_->setCaption(QString::fromStdString(plan_.caption));
    }
    return true;
}

QWidget* TierControl::capsule(const QString& title, const std::function<void()>& action)
{
    auto* button = new ModelsDownloadControl(title);
    connect(button, &ModelsDownloadControl::clicked, this, [action] { tierControlRun(action); });
    return button;
}

void TierControl::buildFailure(FrameTicker& ticker)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(static_cast<int>(Theme::s8));
    row->setSizeConstraint(QLayout::SetFixedSize);
    row->addWidget(new TierFailureText(QString::fromStdString(plan_.message)), 0, Qt::AlignVCenter);
    row->addWidget(
        tierControlButton(ticker, "Retry", ToyButtonKind::lite, actions_.download), 0, Qt::AlignVCenter);
    row->addWidget(
        tierControlButton(ticker, "Report issue", ToyButtonKind::lite, actions_.report), 0, Qt::AlignVCenter);
}

void TierControl::buildPaused(const std::string& tierID)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->setSizeConstraint(QLayout::SetFixedSize);
    QWidget* resume = capsule("Resume", actions_.download);
    resume->setObjectName(QString::fromStdString("models.resume." + tierID));
    row->addWidget(resume, 0, Qt::AlignVCenter);
    row->addWidget(capsule("Cancel", actions_.discard), 0, Qt::AlignVCenter);
}

void TierControl::buildProgress(FrameTicker& ticker, bool pausable)
{
    auto* column = tierControlColumn(this, 6);
    bar_ = new DownloadBar(ticker, plan_.progress, QString::fromStdString(plan_.caption), barWidth);
    column->addWidget(bar_, 0, Qt::AlignRight);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    if (pausable) {
        buttons->addWidget(capsule("Pause", actions_.pause), 0, Qt::AlignVCenter);
    }
    buttons->addWidget(capsule("Cancel", actions_.discard), 0, Qt::AlignVCenter);
    column->addLayout(buttons);
    column->setAlignment(buttons, Qt::AlignRight);
}

void TierControl::buildResting(FrameTicker& ticker)
{
    auto* column = tierControlColumn(this, 8);
    if (plan_.offersUpdate) {
        column->addWidget(
            tierControlButton(ticker, "Download update", ToyButtonKind::primary, actions_.update), 0,
            Qt::AlignRight);
    }
    switch (plan_.tag) {
    case TierControlPlan::Tag::warming:
        column->addWidget(new WarmingTag(ticker), 0, Qt::AlignRight);
        break;
    case TierControlPlan::Tag::active:
        column->addWidget(new ActiveTag("ACTIVE"), 0, Qt::AlignRight);
        break;
    case TierControlPlan::Tag::makeActive: {
        auto* button = tierControlButton(ticker, "Make active", ToyButtonKind::lite, actions_.makeActive);
        button->setEnabled(plan_.makeActiveEnabled);
        column->addWidget(button, 0, Qt::AlignRight);
        break;
    }
    }
}

void TierControl::buildRestingMissing(FrameTicker& ticker)
{
    auto* column = tierControlColumn(this, 8);
    column->addWidget(tierControlButton(ticker, QString::fromStdString(plan_.mainTitle),
                          ToyButtonKind::primary, actions_.download),
        0, Qt::AlignRight);
    if (plan_.offersCancel) {
        column->addWidget(capsule("Cancel", actions_.discard), 0, Qt::AlignRight);
    }
}

} // namespace tessary
