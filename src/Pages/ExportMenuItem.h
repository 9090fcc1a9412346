#pragma once

#include <QAbstractButton>

#include <functional>

namespace tessary {

// One row of the export menu: its label at the leading edge, stretched across the menu; while hovered a
// pale plaque with an ink outline lies behind it. A click runs its action.
class ExportMenuItem final : public QAbstractButton {
    Q_OBJECT

public:
    ExportMenuItem(QString label, bool enabled, std::function<void()> action, QWidget* parent = nullptr);

    const QString& label() const { return label_; }
    bool isOffered() const { return offered_; }
    bool isHovering() const { return hovering_; }
    QColor labelColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    static QFont labelFont();

    QString label_;
    bool offered_;
    bool hovering_ = false;
};

} // namespace tessary
