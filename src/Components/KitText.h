#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

namespace tessary {

// A kit text: one line that first shrinks to a smallest scale and is then elided, or a text that wraps and
// keeps its full height. Always in the kit's own colours.
class KitText : public QWidget {
    Q_OBJECT

public:
    enum class Lines { one, wrap };

    KitText(QString text, QFont font, QColor color, Lines lines = Lines::one, double minimumScale = 1,
        QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    void setText(QString text);
    const QFont& font() const { return font_; }
    const QColor& color() const { return color_; }
    void setColor(QColor color);
    Lines lines() const { return lines_; }
    // The font and text as drawn at the current width (shrunk and elided for one line).
    QString shownText() const;
    QFont shownFont() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return lines_ == Lines::wrap; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int lineHeight() const;

    QString text_;
    QFont font_;
    QColor color_;
    Lines lines_;
    double minimumScale_;
};

} // namespace tessary
