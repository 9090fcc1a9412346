#pragma once

#include <QString>

class QHBoxLayout;
class QVBoxLayout;
class QWidget;

namespace tessary {

class AppState;

// The layout the Vocabulary and Replacements pages share, built into the page's own column: the pane header,
// then a card holding the empty-state text (shown while the list is empty), the rows and the add row, which
// the page fills with its fields and button.
struct LibraryListCard {
    QWidget* emptyHolder = nullptr;
    QHBoxLayout* addRow = nullptr;

    static LibraryListCard build(QVBoxLayout& column, const AppState& state, const QString& title,
        const QString& subtitle, QWidget* empty, QWidget* rows);
};

} // namespace tessary
