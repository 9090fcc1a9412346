#pragma once

#include "Components/SelChip.h"

#include <QString>

#include <functional>
#include <vector>

class QMenu;

namespace tessary {

class KitText;

// A chip showing a current value and "▾" that opens a menu of the options, the current one marked with a
// check mark. Choosing an entry calls `onSelect` with it; each press also calls `onOpen`, so the owner can
// refresh the options. With no options the menu offers the current value alone; a current value that is
// not among the options is still shown on the chip, and no entry is marked.
class ValueChipMenu : public SelChip {
    Q_OBJECT

public:
    ValueChipMenu(QString current, std::vector<QString> options, std::function<void()> onOpen,
        std::function<void(const QString&)> onSelect, QWidget* parent = nullptr);

    void setCurrent(QString current);
    void setOptions(std::vector<QString> options);
    const QString& current() const { return current_; }
    // The entries the menu offers now.
    std::vector<QString> entries() const;
    // The menu, rebuilt from the entries each time it opens.
    QMenu& menu() const { return *menu_; }

private:
    void rebuildMenu();
    void open();

    QString current_;
    std::vector<QString> options_;
    std::function<void()> onOpen_;
    std::function<void(const QString&)> onSelect_;
    KitText* valueText_;
    QMenu* menu_;
};

} // namespace tessary
