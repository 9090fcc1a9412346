#pragma once

#include "Components/Binding.h"
#include "Components/KitDecoration.h"
#include "Theme/AnimatedValue.h"

#include <QWidget>

#include <functional>

class QLineEdit;

namespace tessary {

class WMIcon;

// The kit's single-line text field: an outlined box with an optional leading symbol, a muted placeholder
// and a yellow focus ring 3 pixels outside the box that takes no layout space. A press anywhere on the box
// focuses it; Return calls `onSubmit` when one is given. The text lives in the caller's binding.
class WMTextField : public QWidget, public KitDecoration {
    Q_OBJECT

public:
    static constexpr double ringWidth = 3;
    static constexpr double symbolSize = 12;

    // `symbol` names one of the kit's symbols; none, or an unknown name, shows no symbol.
    WMTextField(FrameTicker& ticker, QString placeholder, Binding<QString> text,
        std::function<void()> onSubmit = {}, QString symbol = {}, QWidget* parent = nullptr);

    QLineEdit& editor() const { return *editor_; }
    bool isFocused() const { return focused_; }
    // The focus ring's opacity now.
    double ringOpacity() const { return ring_.value(); }
    // The symbol's frame, or an empty rectangle without one.
    QRectF symbolRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void paintDecoration(QPainter& painter) const override;
    QRectF decorationRect() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void focusChanged(bool focused);
    void showBinding();

    Binding<QString> text_;
    std::function<void()> onSubmit_;
    const WMIcon* symbol_;
    QLineEdit* editor_;
    bool focused_ = false;
    AnimatedValue<double> ring_;
};

} // namespace tessary
