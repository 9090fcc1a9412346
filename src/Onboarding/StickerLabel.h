#pragma once

#include <QFont>
#include <QSize>
#include <QString>
#include <QWidget>

namespace tessary {

// A small tilted capsule label shown above page titles: the text in capitals on a card-coloured capsule
// with an ink outline and a hard ink shadow, turned 1.5° counter-clockwise. Always at its ideal size.
class StickerLabel final : public QWidget {
    Q_OBJECT

public:
    static constexpr double tiltDegrees = -1.5;
    static constexpr double shadowOffset = 2.5;
    static constexpr int verticalPadding = 4;
    static constexpr int horizontalPadding = 12;
    static constexpr double borderWidth = 2;

    explicit StickerLabel(const QString& text, QWidget* parent = nullptr);

    QString shownText() const { return shown_; }
    // The capsule before the tilt, without the shadow.
    QSize capsuleSize() const;
    QSize sizeHint() const override;
    static QFont labelFont();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString shown_;
};

} // namespace tessary
