#pragma once

#include "Components/RowActionChrome.h"

namespace tessary {

class WMIcon;

// A 29-pixel square row button showing a line icon, muted at rest and ink under the pointer.
class RowIconButton final : public RowActionChrome {
    Q_OBJECT

public:
    RowIconButton(FrameTicker& ticker, const WMIcon& icon, double iconSize, const QString& accessibilityLabel,
        const QString& help, std::function<void()> action, QWidget* parent = nullptr);

    const WMIcon& icon() const { return icon_; }

protected:
    double labelWidth() const override { return iconSize_; }
    void paintLabel(QPainter& painter, const QRectF& plaque, const QColor& color) const override;

private:
    const WMIcon& icon_;
    double iconSize_;
};

} // namespace tessary
