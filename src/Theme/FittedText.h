#pragma once

#include <QFont>
#include <QString>

namespace tessary {

// Text made to fit a width: first the font shrinks, down to a smallest scale, then the text is elided.
struct FittedText {
    QFont font;
    QString text;

    static FittedText fit(const QString& text, const QFont& font, double width, double minimumScale = 0.8);
};

} // namespace tessary
