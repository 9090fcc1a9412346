#pragma once

#include "Components/KitContainer.h"
#include "Data/ReplacementRow.h"

#include <QString>

#include <functional>

namespace tessary {

class FrameTicker;
class IconButton;
class WMToggle;

// One rule of the Replacements page on one line: the trigger, "→", the expansion, its switch and a remove
// button, with a divider below unless it is the last row. When the line is short the expansion gives way
// first, elided in its middle; only then is the trigger elided at its end.
class ReplacementRowView final : public KitContainer {
    Q_OBJECT

public:
    ReplacementRowView(FrameTicker& ticker, std::function<void()> onToggle, std::function<void()> onDelete,
        QWidget* parent = nullptr);

    void setRow(const ReplacementRow& row, bool isLast);

    // The texts as drawn at the current width.
    QString shownTrigger() const;
    QString shownExpansion() const;
    WMToggle& toggle() const { return *toggle_; }
    IconButton& removeButton() const { return *remove_; }
    bool isLast() const { return isLast_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void enabledChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Widths {
        double trigger;
        double expansion;
    };

    Widths textWidths() const;
    double controlsWidth() const;
    void placeControls();

    ReplacementRow row_;
    bool isLast_ = true;
    WMToggle* toggle_;
    IconButton* remove_;
};

} // namespace tessary
