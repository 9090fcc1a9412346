#pragma once

#include "Components/KitContainer.h"
#include "Data/VocabRow.h"

#include <QString>

#include <string_view>

namespace tessary {

class AppState;
class Clock;
class FrameTicker;
class KitText;
class LibraryRowStack;
class ToyButton;
class VocabStore;
class WMTextField;

// The editor of the user's vocabulary: the store's words in order, an add field and a remove button per
// word behind a confirmation. Every edit goes to the store first; then the matching command runs, which
// reads the store.
class VocabularyView final : public KitContainer {
    Q_OBJECT

public:
    VocabularyView(
        FrameTicker& ticker, AppState& state, VocabStore& store, Clock& clock, QWidget* parent = nullptr);

    // Equal ignoring letter case only (full case folding); accents and every other character count.
    static bool sameWord(std::string_view a, std::string_view b);

    const QString& draft() const { return draft_; }
    void setDraft(QString draft);
    // Adds the trimmed draft: a blank draft is kept and nothing happens, a word already listed is refused.
    void add();
    // Asks to remove the row as it is now.
    void requestDelete(const VocabRow& row);

    WMTextField& field() const { return *field_; }
    ToyButton& addButton() const { return *addButton_; }
    const LibraryRowStack& rows() const { return *rows_; }
    // Shown while the store has no words.
    const KitText& emptyText() const { return *empty_; }

Q_SIGNALS:
    void draftChanged();

private:
    void showRows();
    // The press of a row's remove button: asks about the row the store holds now.
    void requestDeleteOf(const QUuid& id);

    AppState& state_;
    VocabStore& store_;
    Clock& clock_;
    FrameTicker& ticker_;
    QString draft_;
    KitText* empty_;
    LibraryRowStack* rows_;
    WMTextField* field_;
    ToyButton* addButton_;
};

} // namespace tessary
