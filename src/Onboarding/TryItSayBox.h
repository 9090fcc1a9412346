#pragma once

#include <QFont>
#include <QWidget>

namespace tessary {

// The sample sentence of the try-it page on an outlined alt-coloured box: always on one line, its type
// shrinking down to 55 % of 17 points on a narrow page rather than wrapping.
class TryItSayBox final : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* sentence
        = "\u201CLet\u2019s go there on Wednesday. Actually, Friday at 6:30 p.m.\u201D";
    static constexpr double pointSize = 17;
    static constexpr double minimumScale = 0.55;
    static constexpr int verticalPadding = 16;
    static constexpr int horizontalPadding = 20;
    static constexpr double radius = 16;
    static constexpr double borderWidth = 2;

    explicit TryItSayBox(QWidget* parent = nullptr);

    static QFont fullFont();
    // The font the sentence is drawn in at the box's width, and the text shown.
    QFont shownFont() const;
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double textWidth() const;
};

} // namespace tessary
