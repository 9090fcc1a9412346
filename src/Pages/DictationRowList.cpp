#include "Pages/DictationRowList.h"

#include "Pages/DictationRow.h"
#include "Theme/ThemeMetrics.h"

#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <set>

namespace tessary {

DictationRowList::DictationRowList(FrameTicker& ticker, AppState& state, AudioExtractor& extractor,
    AIButtonVariant aiButton, QWidget* parent)
    : KitContainer(parent)
    , ticker_(ticker)
    , state_(state)
    , extractor_(extractor)
    , aiButton_(aiButton)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void DictationRowList::setEntries(std::vector<DictationEntry> entries)
{
    entries_ = std::move(entries);
    std::set<QUuid> present;
    for (const auto& entry : entries_) {
        present.insert(entry.id);
    }
    for (auto it = rows_.begin(); it != rows_.end();) {
        if (present.contains(it->first)) {
            ++it;
        } else {
            it->second->hide();
            it->second->deleteLater();
            it = rows_.erase(it);
        }
    }
    for (const auto& entry : entries_) {
        if (auto* row = rowFor(entry.id); row && !(row->entry() == entry)) {
            row->setEntry(entry);
        }
    }
    lastMeasure_.reset();
    measuredWidth_ = -1;
    remeasure();
}

DictationRow* DictationRowList::rowFor(const QUuid& id) const
{
    auto found = rows_.find(id);
    return found == rows_.end() ? nullptr : found->second;
}

const DictationRowList::Measure& DictationRowList::measure(int width) const
{
    if (lastMeasure_ && lastMeasure_->first == width) {
        return lastMeasure_->second;
    }
    Measure result { 0, {} };
    result.tops.reserve(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (i > 0) {
            result.height += static_cast<int>(Theme::Metrics::hbubbleGap);
        }
        result.tops.push_back(result.height);
        result.height += DictationRow::heightFor(entries_[i], aiButton_, true, width);
    }
    lastMeasure_.emplace(width, std::move(result));
    return lastMeasure_->second;
}

int DictationRowList::heightForWidth(int width) const
{
    if (width == measuredWidth_ && !tops_.empty()) {
        return tops_.back() + heights_.back();
    }
    return measure(width).height;
}

QSize DictationRowList::sizeHint() const
{
    return { width(), heightForWidth(width()) };
}

void DictationRowList::remeasure()
{
    if (width() <= 0) {
        // Not laid out yet: nothing is measured or built until the list has its width.
        tops_.clear();
        heights_.clear();
        measuredWidth_ = -1;
    } else if (width() != measuredWidth_) {
        measuredWidth_ = width();
        const auto& measured = measure(measuredWidth_);
        tops_ = measured.tops;
        heights_.clear();
        for (std::size_t i = 0; i < tops_.size(); ++i) {
            int next = i + 1 < tops_.size() ? tops_[i + 1] - static_cast<int>(Theme::Metrics::hbubbleGap)
                                            : measured.height;
            heights_.push_back(next - tops_[i]);
        }
        updateGeometry();
    }
    buildNearVisible();
}

void DictationRowList::watchScrollArea()
{
    for (QWidget* parent = parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(parent)) {
            if (area != scrollArea_) {
                scrollArea_ = area;
                connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this,
                    [this] { buildNearVisible(); });
            }
            return;
        }
    }
}

std::pair<int, int> DictationRowList::buildSpan() const
{
    if (!scrollArea_) {
        return { 0, height() };
    }
    QWidget* viewport = scrollArea_->viewport();
    int top = mapFrom(viewport, QPoint(0, 0)).y();
    int margin = static_cast<int>(viewport->height() * buildMargin);
    return { top - margin, top + viewport->height() + margin };
}

void DictationRowList::buildNearVisible()
{
    auto [spanTop, spanBottom] = buildSpan();
    std::set<QUuid> wanted;
    for (std::size_t i = 0; i < entries_.size() && i < tops_.size(); ++i) {
        int top = tops_[i];
        int bottom = top + heights_[i];
        if (bottom < spanTop || top > spanBottom) {
            continue;
        }
        const auto& entry = entries_[i];
        wanted.insert(entry.id);
        DictationRow* row = rowFor(entry.id);
        if (!row) {
            row = new DictationRow(ticker_, entry, aiButton_, true, state_, extractor_, this);
            rows_.emplace(entry.id, row);
        }
        row->setGeometry(0, top, width(), heights_[i]);
        row->show();
    }
    for (auto it = rows_.begin(); it != rows_.end();) {
        if (wanted.contains(it->first)) {
            ++it;
        } else {
            it->second->deleteLater();
            it = rows_.erase(it);
        }
    }
}

void DictationRowList::resizeEvent(QResizeEvent* event)
{
    KitContainer::resizeEvent(event);
    remeasure();
}

void DictationRowList::moveEvent(QMoveEvent* event)
{
    KitContainer::moveEvent(event);
    buildNearVisible();
}

void DictationRowList::showEvent(QShowEvent* event)
{
    KitContainer::showEvent(event);
    watchScrollArea();
    buildNearVisible();
}

} // namespace tessary
