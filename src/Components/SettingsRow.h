#pragma once

#include "Components/KitContainer.h"

#include <optional>

namespace tessary {

class AppState;
class KitText;

// One row of a settings card: a translated label (and optional explanation) on the left, the caller's
// control on the right, and a divider over the bottom edge unless it is the card's last row.
class SettingsRow : public KitContainer {
    Q_OBJECT

public:
    static constexpr double dividerHeight = 1.5;

    // The row takes the control as its child.
    SettingsRow(const AppState& state, QString label, std::optional<QString> sub, bool isLast,
        QWidget* control, QWidget* parent = nullptr);

    bool hasDivider() const { return !isLast_; }
    QRectF dividerRect() const;
    const KitText& labelText() const { return *labelText_; }
    // None without an explanation.
    const KitText* subText() const { return subText_; }
    QWidget& control() const { return *control_; }

protected:
    void paintBackground(QPainter& painter) override;

private:
    void translate();

    const AppState& state_;
    QString label_;
    std::optional<QString> sub_;
    bool isLast_;
    KitText* labelText_;
    KitText* subText_ = nullptr;
    QWidget* control_;
};

} // namespace tessary
