#pragma once

#include <QAccessibleWidget>

#include <vector>

namespace tessary {

class PillView;

// The pill for assistive technology: one element named by the pill's state, with its controls as children.
class PillAccessible final : public QAccessibleWidget {
public:
    explicit PillAccessible(PillView& view);
    ~PillAccessible() override;

    // Makes Qt describe every PillView through this interface.
    static void install();

    QString text(QAccessible::Text kind) const override;
    // Marked as changing often (AT-SPI's "animated" state): the label follows every state of the pill.
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

private:
    PillView& view_;
    mutable std::vector<QAccessible::Id> children_;
};

} // namespace tessary
