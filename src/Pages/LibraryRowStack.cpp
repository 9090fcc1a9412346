#include "Pages/LibraryRowStack.h"

#include "Components/AppearEffect.h"
#include "Theme/AnimatedValue.h"
#include "Theme/Animation.h"

#include <QVBoxLayout>

#include <algorithm>

namespace tessary {

namespace {

Animation libraryRowCurve(double duration)
{
    return Animation::timingCurve(0.34, 1.56, 0.64, 1, duration);
}

} // namespace

// How far one row has appeared, 0 to 1 (overshooting on the way), drawn through its appear effect.
class LibraryRowMotion {
public:
    LibraryRowMotion(FrameTicker& ticker, QWidget* row, double from)
        : progress_(ticker, from)
        , effect_(new AppearEffect([this] { return progress_.value(); }, row))
    {
        row->setGraphicsEffect(effect_);
    }

    void moveTo(double target, double duration) { progress_.animateTo(target, libraryRowCurve(duration)); }
    bool isMoving() const { return progress_.isAnimating(); }
    double target() const { return progress_.target(); }
    void redraw() const { effect_->update(); }

private:
    AnimatedValue<double> progress_;
    AppearEffect* effect_;
};

LibraryRowStack::LibraryRowStack(FrameTicker& ticker, QWidget* parent)
    : KitContainer(parent)
    , ticker_(ticker)
    , layout_(new QVBoxLayout(this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    connect(&ticker_, &FrameTicker::frame, this, [this] {
        for (auto& [row, motion] : motions_) {
            motion->redraw();
        }
        dropLeft();
    });
}

LibraryRowStack::~LibraryRowStack() = default;

void LibraryRowStack::place(const std::vector<QUuid>& ids, const Make& make, const Update& update)
{
    std::map<QUuid, QWidget*> previous(shown_.begin(), shown_.end());
    std::vector<std::pair<QUuid, QWidget*>> next;
    for (std::size_t index = 0; index < ids.size(); ++index) {
        auto found = previous.find(ids[index]);
        QWidget* widget = nullptr;
        if (found != previous.end()) {
            widget = found->second;
            previous.erase(found);
            update(widget, index);
        } else {
            widget = make(index);
            if (placed_) {
                auto motion = std::make_unique<LibraryRowMotion>(ticker_, widget, 0.0);
                motion->moveTo(1.0, insertDuration);
                motions_[widget] = std::move(motion);
            }
        }
        next.emplace_back(ids[index], widget);
    }
    for (auto& [id, widget] : previous) {
        leave(widget);
    }
    for (const auto& [id, widget] : shown_) {
        layout_->removeWidget(widget);
    }
    for (const auto& [id, widget] : next) {
        layout_->addWidget(widget);
        widget->show();
    }
    // Leaving rows stay below the kept ones until they have faded.
    for (QWidget* widget : leaving_) {
        layout_->removeWidget(widget);
        layout_->addWidget(widget);
    }
    shown_ = std::move(next);
    placed_ = true;
}

QWidget* LibraryRowStack::row(const QUuid& id) const
{
    auto found
        = std::find_if(shown_.begin(), shown_.end(), [&id](const auto& shown) { return shown.first == id; });
    return found == shown_.end() ? nullptr : found->second;
}

std::vector<QWidget*> LibraryRowStack::rows() const
{
    std::vector<QWidget*> widgets;
    for (const auto& [id, widget] : shown_) {
        widgets.push_back(widget);
    }
    return widgets;
}

void LibraryRowStack::leave(QWidget* row)
{
    row->setEnabled(false);
    auto& motion = motions_[row];
    if (!motion) {
        motion = std::make_unique<LibraryRowMotion>(ticker_, row, 1.0);
    }
    motion->moveTo(0.0, removeDuration);
    leaving_.push_back(row);
}

void LibraryRowStack::dropLeft()
{
    for (auto it = motions_.begin(); it != motions_.end();) {
        if (it->second->isMoving()) {
            ++it;
            continue;
        }
        QWidget* row = it->first;
        bool left = it->second->target() == 0.0;
        // A row that has grown in is drawn plainly again.
        row->setGraphicsEffect(nullptr);
        it = motions_.erase(it);
        if (left) {
            leaving_.erase(std::remove(leaving_.begin(), leaving_.end(), row), leaving_.end());
            layout_->removeWidget(row);
            row->hide();
            row->deleteLater();
        }
    }
}

} // namespace tessary
