#include "Onboarding/LaunchTipHistoryReplay.h"

#include "Components/CardTitle.h"
#include "Onboarding/LaunchTipSamples.h"
#include "Pages/DictationRow.h"
#include "Theme/FrameTicker.h"
#include "Theme/Theme.h"

#include <QDate>
#include <QDateTime>
#include <QGraphicsOpacityEffect>
#include <QLayout>
#include <QResizeEvent>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace tessary {

namespace {

// The start of the local calendar day that holds `now`.
std::chrono::system_clock::time_point startOfDay(Clock::WallTime now)
{
    using std::chrono::milliseconds;
    const auto since = std::chrono::duration_cast<milliseconds>(now.time_since_epoch()).count();
    const QDateTime midnight = QDateTime::fromMSecsSinceEpoch(since).date().startOfDay();
    return std::chrono::system_clock::time_point(milliseconds(midnight.toMSecsSinceEpoch()));
}

} // namespace

// One row's place in the card: the row sits in it, lowered and faded while it comes in.
class LaunchTipHistoryReplay::Slot final : public QWidget {
public:
    Slot(FrameTicker& ticker, DictationRow* row, QWidget* parent)
        : QWidget(parent)
        , row_(row)
        , arrival_(ticker, 1.0)
        , effect_(new QGraphicsOpacityEffect(this))
    {
        row_->setParent(this);
        setGraphicsEffect(effect_);
        connect(&ticker, &FrameTicker::frame, this, &Slot::follow);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    DictationRow* row() const { return row_; }

    void arrive(bool animated)
    {
        if (animated) {
            arrival_.set(0);
            arrival_.animateTo(1, Animation::easeOut(arrivalSeconds));
        } else {
            arrival_.set(1);
        }
        follow();
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return row_->heightForWidth(width); }
    QSize sizeHint() const override { return { row_->sizeHint().width(), heightForWidth(width()) }; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        follow();
    }

private:
    void follow()
    {
        const double shown = arrival_.value();
        effect_->setOpacity(shown);
        row_->setGeometry(0, static_cast<int>(std::lround(arrivalDrop * (1 - shown))), width(),
            row_->heightForWidth(width()));
    }

    DictationRow* row_;
    AnimatedValue<double> arrival_;
    QGraphicsOpacityEffect* effect_;
};

LaunchTipHistoryReplay::LaunchTipHistoryReplay(FrameTicker& ticker, AppState& state,
    AudioExtractor& extractor, int rows, bool reduceMotion, QWidget* parent)
    : ToyCard(QMargins(12, 10, 12, 10), 0, parent)
    , reduceMotion_(reduceMotion)
{
    layout()->setSpacing(7);
    addContent(new CardTitle(QStringLiteral("Today")));
    const auto entries = LaunchTipSamples::history(startOfDay(ticker.clock().wallNow()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto* row = new DictationRow(ticker, entries[i], AIButtonVariant::wide, false, state, extractor);
        slots_[i] = new Slot(ticker, row, this);
        slots_[i]->setVisible(false);
        addContent(slots_[i]);
    }
    showRows(rows);
    // Rows there from the start do not come in.
    for (int i = 0; i < shown_; ++i) {
        slots_[static_cast<std::size_t>(i)]->arrive(false);
    }
}

LaunchTipHistoryReplay::~LaunchTipHistoryReplay() = default;

void LaunchTipHistoryReplay::showRows(int rows)
{
    rows = std::clamp(rows, 0, static_cast<int>(slots_.size()));
    for (int i = shown_; i < rows; ++i) {
        Slot* slot = slots_[static_cast<std::size_t>(i)];
        slot->setVisible(true);
        slot->arrive(!reduceMotion_);
    }
    for (int i = rows; i < shown_; ++i) {
        slots_[static_cast<std::size_t>(i)]->setVisible(false);
    }
    shown_ = rows;
}

DictationRow* LaunchTipHistoryReplay::row(int index) const
{
    return slots_.at(static_cast<std::size_t>(index))->row();
}

} // namespace tessary
