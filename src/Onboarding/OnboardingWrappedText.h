#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

class QTextLayout;

namespace tessary {

// A text of the setup pages that wraps at word boundaries and takes the height its width asks for; with a
// line limit, the last allowed line ends in an ellipsis when more text follows.
class OnboardingWrappedText : public QWidget {
    Q_OBJECT

public:
    struct Look {
        QFont font;
        QColor color;
        bool centered = false;
        // Extra space between lines.
        double lineSpacing = 0;
        // 0: as many lines as needed.
        int maxLines = 0;
    };

    OnboardingWrappedText(QString text, Look look, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    void setText(QString text);
    const Look& look() const { return look_; }
    void setColor(QColor color);
    // The lines the text takes at a width, within the limit.
    int lineCount(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Lays the text out at the width; the result is the height of the lines kept.
    double layOut(QTextLayout& layout, double width) const;

    QString text_;
    Look look_;
};

} // namespace tessary
