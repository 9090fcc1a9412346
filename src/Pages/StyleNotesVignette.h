#pragma once

#include "App/WritingStyle.h"
#include "Theme/AnimatedValue.h"

#include <QWidget>

namespace tessary {

// A sticky note holding one sample dictation in the version of a writing style, or as spoken when cleanup
// is off, followed by a caret. A change of version cross-fades the old text into the new one.
class StyleNotesVignette : public QWidget {
    Q_OBJECT

public:
    static constexpr double stripHeight = 16;
    static constexpr double bodyHeight = 204;
    static constexpr double bodyPadding = 20;
    static constexpr double cornerRadius = 12;
    static constexpr double shadowOffset = 4;

    StyleNotesVignette(FrameTicker& ticker, WritingStyle style, bool isOff, QWidget* parent = nullptr);

    void showSample(WritingStyle style, bool isOff);

    // The sample and the identity of the version it belongs to.
    static QString sample(WritingStyle style, bool isOff);
    static QString identity(WritingStyle style, bool isOff);
    // The sample followed by the caret, as drawn.
    QString text() const { return sample(style_, isOff_) + caret(); }
    QString identity() const { return identity(style_, isOff_); }
    static QString caret() { return QStringLiteral(" \u258F"); }
    // How far the current text has faded in, 0 to 1.
    double fadeIn() const { return fade_.value(); }
    QRectF noteRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintText(QPainter& painter, const QString& text, double opacity) const;

    WritingStyle style_;
    bool isOff_;
    QString previousText_;
    AnimatedValue<double> fade_;
};

} // namespace tessary
