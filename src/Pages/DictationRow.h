#pragma once

#include "Components/KitContainer.h"
#include "Data/DictationEntry.h"
#include "Pages/AIButtonVariant.h"

#include <QRectF>

#include <vector>

class QLabel;

namespace tessary {

class AppState;
class AudioExtractor;
class FrameTicker;
class RawFlipButton;
class RowIconButton;
class RowTextButton;
struct MoreMenuItem;

// The shared view of one history entry: a bordered card with the text block, the meta line and, when it
// shows actions, the copy, flip and more buttons. It keeps no text of its own: everything is derived from the
// entry it was last given, and every action goes through the command table, the audio extractor or the
// state's menu and confirmation requests.
class DictationRow final : public KitContainer {
    Q_OBJECT

public:
    DictationRow(FrameTicker& ticker, DictationEntry entry, AIButtonVariant aiButton, bool showsActions,
        AppState& state, AudioExtractor& extractor, QWidget* parent = nullptr);

    // The row's height at `width`, computed from its text layout without building a row.
    static int heightFor(const DictationEntry& entry, AIButtonVariant aiButton, bool showsActions, int width);

    const DictationEntry& entry() const { return entry_; }
    // Shows the entry as it is now (after a flip, a retry or any other change in the store).
    void setEntry(DictationEntry entry);

    RowIconButton* copyButton() const { return copy_; }
    RawFlipButton* flipButton() const { return flip_; }
    RowTextButton* compactFlipButton() const { return compactFlip_; }
    RowTextButton* moreButton() const { return more_; }
    QLabel& metaLine() const { return *meta_; }
    // The more button's last laid-out frame in the window's coordinates.
    const QRectF& anchor() const { return anchor_; }

    // The pop-up menu's items for the entry.
    std::vector<MoreMenuItem> moreItems() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    bool paintsOwnBackground() const override { return true; }
    void paintBackground(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void buildActions(FrameTicker& ticker);
    void refresh();
    void layoutContent();
    void openMoreMenu();
    double textWidth() const;

    DictationEntry entry_;
    AIButtonVariant aiButton_;
    bool showsActions_;
    AppState& state_;
    AudioExtractor& extractor_;
    QLabel* meta_ = nullptr;
    RowIconButton* copy_ = nullptr;
    RawFlipButton* flip_ = nullptr;
    RowTextButton* compactFlip_ = nullptr;
    RowTextButton* more_ = nullptr;
    QRectF anchor_;
};

} // namespace tessary
