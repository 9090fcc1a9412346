#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

namespace tessary {

// A transcript's file name on one line: shortened with an ellipsis in its middle when it does not fit, so
// both the start of the name and its extension stay readable. It gives way before its neighbours.
class TranscriptNameLabel final : public QWidget {
    Q_OBJECT

public:
    TranscriptNameLabel(QString text, QFont font, QColor color, QWidget* parent = nullptr);

    void setText(QString text);
    const QString& text() const { return text_; }
    // The text as drawn at the current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QFont font_;
    QColor color_;
};

} // namespace tessary
