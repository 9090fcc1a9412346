#pragma once

#include "Components/KitContainer.h"
#include "Theme/AnimatedValue.h"

#include <QList>
#include <QUrl>

#include <functional>

namespace tessary {

class FrameTicker;
class ToyButton;

// The drop zone of the Transcribe page: the tray icon, "Drop audio or video here", a "Browse files…" button
// and the format chips on a pale rounded field with a dashed ink border. The field turns to the drop-hover
// colour while the pointer or a drag is over it. A click anywhere on it, or on its button, browses; a drop
// hands its links to `onDrop`, which answers whether it took them.
class TranscribeDropTarget final : public KitContainer {
    Q_OBJECT

public:
    static constexpr double radius = 16;

    TranscribeDropTarget(FrameTicker& ticker, std::function<void()> onBrowse,
        std::function<bool(const QList<QUrl>&)> onDrop, QWidget* parent = nullptr);

    bool isHovering() const { return hovering_; }
    void setHovering(bool hovering);
    // The field's colour now, as the hover animation stands.
    QColor fieldColor() const;
    ToyButton& browseButton() const { return *browse_; }

protected:
    bool paintsOwnBackground() const override { return true; }
    void paintBackground(QPainter& painter) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    std::function<void()> onBrowse_;
    std::function<bool(const QList<QUrl>&)> onDrop_;
    bool hovering_ = false;
    AnimatedValue<double> hover_;
    ToyButton* browse_;
};

} // namespace tessary
