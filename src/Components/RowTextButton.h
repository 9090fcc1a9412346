#pragma once

#include "Components/RowActionChrome.h"

namespace tessary {

// A 29-pixel square row button showing a text glyph ("⋯", "↩"), muted at rest and ink under the pointer.
class RowTextButton final : public RowActionChrome {
    Q_OBJECT

public:
    RowTextButton(FrameTicker& ticker, const QString& glyph, const QString& accessibilityLabel,
        const QString& help, std::function<void()> action, QWidget* parent = nullptr);

    const QString& glyph() const { return glyph_; }

protected:
    double labelWidth() const override;
    void paintLabel(QPainter& painter, const QRectF& plaque, const QColor& color) const override;

private:
    static QFont glyphFont();

    QString glyph_;
};

} // namespace tessary
