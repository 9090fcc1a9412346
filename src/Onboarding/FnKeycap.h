#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

namespace tessary {

// A drawing of a keyboard key standing on a dark base: a rounded face with an ink outline, its label at the
// bottom leading corner and an optional symbol at the top trailing corner. Every metric scales with the
// key's height against a 52-point reference; the outline stays 2 points.
class FnKeycap final : public QWidget {
    Q_OBJECT

public:
    static constexpr double reference = 52;
    static constexpr double borderWidth = 2;
    // The label shrinks to this share of its size before it is elided.
    static constexpr double minimumLabelScale = 0.45;

    struct Look {
        double size = 52;
        QColor fill;
        // How far the base shows below the face.
        double drop = 4;
        QString label;
        std::optional<double> width;
        // A symbol name of the shared symbol set.
        std::optional<QString> symbol;
    };

    struct Metrics {
        double labelPointSize;
        bool labelBold;
        double cornerRadius;
        double leadingInset;
        double trailingInset;
        double bottomInset;
        double symbolPointSize;
        double symbolTrailingInset;
        double symbolTopInset;
    };

    explicit FnKeycap(Look look, QWidget* parent = nullptr);

    static Metrics metrics(double size, bool withSymbol);
    const Look& look() const { return look_; }
    // Repaints the face in another colour.
    void setFill(const QColor& fill);
    double keyWidth() const { return look_.width.value_or(look_.size); }
    // The label's font as drawn in the key's width (shrunk when needed) and its shown text.
    QFont shownLabelFont() const;
    QString shownLabel() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double labelWidth() const;

    Look look_;
};

} // namespace tessary
