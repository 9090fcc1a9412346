#pragma once

#include "Components/KitContainer.h"
#include "Data/ReplacementRow.h"

#include <QString>

namespace tessary {

class AppState;
class FrameTicker;
class KitText;
class LibraryRowStack;
class ReplacementStore;
class ToyButton;
class WMTextField;

// The editor of the text replacement rules: the store's rules in order, each with its switch and a remove
// button behind a confirmation, and two fields that add a rule. The page calls no command: dictation reads
// the rules from the store at every take.
class ReplacementsView final : public KitContainer {
    Q_OBJECT

public:
    ReplacementsView(
        FrameTicker& ticker, AppState& state, ReplacementStore& store, QWidget* parent = nullptr);

    const QString& trigger() const { return trigger_; }
    void setTrigger(QString trigger);
    const QString& expansion() const { return expansion_; }
    void setExpansion(QString expansion);
    // Adds a rule from the trimmed drafts; a blank trigger does nothing.
    void add();
    // Inverts the stored rule with the row's id.
    void toggle(const ReplacementRow& row);
    // Asks to remove the row as it is now.
    void requestDelete(const ReplacementRow& row);

    WMTextField& triggerField() const { return *triggerField_; }
    WMTextField& expansionField() const { return *expansionField_; }
    ToyButton& addButton() const { return *addButton_; }
    const LibraryRowStack& rows() const { return *rows_; }
    const KitText& emptyText() const { return *empty_; }

Q_SIGNALS:
    void triggerChanged();
    void expansionChanged();

private:
    void showRows();
    const ReplacementRow* stored(const QUuid& id) const;

    AppState& state_;
    ReplacementStore& store_;
    FrameTicker& ticker_;
    QString trigger_;
    QString expansion_;
    KitText* empty_;
    LibraryRowStack* rows_;
    WMTextField* triggerField_;
    WMTextField* expansionField_;
    ToyButton* addButton_;
};

} // namespace tessary
