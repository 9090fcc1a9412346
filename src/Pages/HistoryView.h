#pragma once

#include "Components/KitContainer.h"
#include "Pages/HistoryDayGroup.h"
#include "Pages/HistoryFilter.h"

#include <QString>

#include <chrono>
#include <map>
#include <vector>

class QVBoxLayout;

namespace tessary {

class AppState;
class AudioExtractor;
class CardNote;
class Clock;
class DictationRowList;
class FrameTicker;
class HistoryCard;
class WMTextField;

// The History page: every dictation in one card per calendar day, the latest day first, narrowed live by
// a search over the clean and the exact texts. An empty history shows only its empty card. Redraws on every
// change of the history and of the query; day titles are taken against the clock's wall time then.
class HistoryView final : public KitContainer {
    Q_OBJECT

public:
    HistoryView(FrameTicker& ticker, AppState& state, Clock& clock, AudioExtractor& extractor,
        QWidget* parent = nullptr);

    static QString noMatchesText(const QString& trimmedQuery);

    const QString& query() const { return query_; }
    void setQuery(QString query);
    // Derives the cards afresh from the store, the query and the wall time now.
    void refresh();

    WMTextField& searchField() const { return *searchField_; }
    const HistoryCard& emptyCard() const { return *emptyCard_; }
    const HistoryCard& noMatchesCard() const { return *noMatchesCard_; }
    const CardNote& noMatchesNote() const { return *noMatchesNote_; }
    // The shown day cards from top to bottom.
    std::vector<const HistoryCard*> dayCards() const;
    // The row list of the card of a day offset, or none.
    const DictationRowList* dayList(int offset) const;

Q_SIGNALS:
    void queryChanged();

private:
    struct DayCard {
        HistoryCard* card;
        DictationRowList* list;
    };

    void placeDayCards(std::vector<HistoryDayGroup> groups, std::chrono::system_clock::time_point now);
    DayCard makeDayCard();
    void clearDayCards();

    FrameTicker& ticker_;
    AppState& state_;
    Clock& clock_;
    AudioExtractor& extractor_;
    HistoryFilter filter_;
    QString query_;
    HistoryCard* emptyCard_;
    QWidget* searchHolder_;
    WMTextField* searchField_;
    HistoryCard* noMatchesCard_;
    CardNote* noMatchesNote_;
    QVBoxLayout* days_;
    std::vector<std::pair<int, DayCard>> dayCards_;
};

} // namespace tessary
