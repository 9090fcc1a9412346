#pragma once

#include <QAccessibleWidget>

namespace tessary {

class LaunchTipDemo;

// A tip demo for assistive technology: one animation element named by the demo's label, with none of the
// pieces it is drawn from (keys, pill, history rows) as children.
class LaunchTipDemoAccessible final : public QAccessibleWidget {
public:
    explicit LaunchTipDemoAccessible(LaunchTipDemo& demo);

    // Makes Qt describe every LaunchTipDemo through this interface.
    static void install();

    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
};

} // namespace tessary
