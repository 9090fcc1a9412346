#pragma once

#include "Data/TranscriptItem.h"

#include <QWidget>

#include <functional>

namespace tessary {

class DoneChip;
class FrameTicker;
class KitText;
class MiniProgressBar;
class RowDeleteButton;
class TranscriptNameLabel;

// One line of the transcript list: the file name, its status line and, for a finished transcript, the done
// mark, a delete button while the pointer is over the row and a chevron; for a running job, its progress
// bar and a stop button. Only a finished row highlights and opens when clicked. It keeps nothing but its
// hover flag: everything else follows the item it was last given.
class TranscriptRowView final : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> onOpen;
        std::function<void()> onDelete;
        std::function<void()> onCancel;
    };

    TranscriptRowView(
        FrameTicker& ticker, TranscriptItem item, bool isLast, Actions actions, QWidget* parent = nullptr);

    void setItem(TranscriptItem item, bool isLast);
    const TranscriptItem& item() const { return item_; }
    bool isLast() const { return isLast_; }
    bool isHovering() const { return hovering_; }
    bool isHighlighted() const { return hovering_ && item_.done; }
    // What the row announces: "Open transcript <name>" or "Transcribing <name>".
    QString accessibleLabel() const;
    // Opens a finished transcript; the click and the accessible press both come here.
    void activate();

    TranscriptNameLabel& nameLabel() const { return *name_; }
    KitText& metaText() const { return *meta_; }
    DoneChip& doneChip() const { return *done_; }
    RowDeleteButton& deleteButton() const { return *delete_; }
    RowDeleteButton& stopButton() const { return *stop_; }
    MiniProgressBar& progressBar() const { return *progress_; }
    bool showsRule() const { return !isLast_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void refresh();

    FrameTicker& ticker_;
    TranscriptItem item_;
    bool isLast_;
    Actions actions_;
    bool hovering_ = false;
    TranscriptNameLabel* name_;
    KitText* meta_;
    DoneChip* done_;
    RowDeleteButton* delete_;
    KitText* chevron_;
    MiniProgressBar* progress_;
    RowDeleteButton* stop_;
};

} // namespace tessary
