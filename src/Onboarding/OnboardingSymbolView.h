#pragma once

#include <QColor>
#include <QSize>
#include <QWidget>

#include <string>

namespace tessary {

class WMIcon;

// One symbol of the icon set at a size and colour, centred horizontally in a box of a fixed width, with
// optional space above it.
class OnboardingSymbolView final : public QWidget {
    Q_OBJECT

public:
    // An unknown name draws nothing.
    OnboardingSymbolView(const std::string& name, double size, QColor color, int boxWidth, int above = 0,
        QWidget* parent = nullptr);

    const WMIcon* symbol() const { return symbol_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const WMIcon* symbol_;
    double size_;
    QColor color_;
    int above_;
};

} // namespace tessary
