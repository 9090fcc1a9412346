#pragma once

#include "Components/KitContainer.h"
#include "Data/DictationEntry.h"
#include "Pages/AIButtonVariant.h"

#include <QPointer>
#include <QUuid>

#include <map>
#include <optional>
#include <utility>
#include <vector>

class QScrollArea;

namespace tessary {

class AppState;
class AudioExtractor;
class DictationRow;
class FrameTicker;

// Rows for a list of entries, 12 pixels apart, each with its actions. Only the rows near the visible part of
// the enclosing scroll area are built; the others are only measured, from their text layout, so the list
// has its full height. Rows are keyed by entry id: a changed entry updates its row in place.
class DictationRowList final : public KitContainer {
    Q_OBJECT

public:
    // How far beyond the visible part rows are built, in viewport heights.
    static constexpr double buildMargin = 1.0;

    DictationRowList(FrameTicker& ticker, AppState& state, AudioExtractor& extractor,
        AIButtonVariant aiButton, QWidget* parent = nullptr);

    void setEntries(std::vector<DictationEntry> entries);
    const std::vector<DictationEntry>& entries() const { return entries_; }

    std::size_t builtRowCount() const { return rows_.size(); }
    DictationRow* rowFor(const QUuid& id) const;
    // The top of each entry's row, in the list's coordinates.
    const std::vector<int>& rowTops() const { return tops_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Measure {
        int height;
        std::vector<int> tops;
    };

    // The rows measured at the width; the last width asked for is remembered, as layouts ask repeatedly.
    const Measure& measure(int width) const;
    void remeasure();
    void watchScrollArea();
    // The part of the list to build rows for, in its own coordinates.
    std::pair<int, int> buildSpan() const;
    void buildNearVisible();

    FrameTicker& ticker_;
    AppState& state_;
    AudioExtractor& extractor_;
    AIButtonVariant aiButton_;
    std::vector<DictationEntry> entries_;
    mutable std::optional<std::pair<int, Measure>> lastMeasure_;
    std::vector<int> heights_;
    std::vector<int> tops_;
    int measuredWidth_ = -1;
    std::map<QUuid, DictationRow*> rows_;
    QPointer<QScrollArea> scrollArea_;
};

} // namespace tessary
