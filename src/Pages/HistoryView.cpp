#include "Pages/HistoryView.h"

#include "App/AppState.h"
#include "Components/Binding.h"
#include "Components/CardNote.h"
#include "Components/CardTitle.h"
#include "Components/PaneHeader.h"
#include "Components/WMTextField.h"
#include "Data/DayGrouping.h"
#include "Foundation/Clock.h"
#include "Foundation/Strings.h"
#include "Pages/DictationRowList.h"
#include "Pages/HistoryCard.h"
#include "Theme/Theme.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <span>

namespace tessary {

HistoryView::HistoryView(
    FrameTicker& ticker, AppState& state, Clock& clock, AudioExtractor& extractor, QWidget* parent)
    : KitContainer(parent)
    , ticker_(ticker)
    , state_(state)
    , clock_(clock)
    , extractor_(extractor)
    , emptyCard_(new HistoryCard(QStringLiteral("Your dictations")))
    , searchHolder_(new KitContainer)
    , noMatchesCard_(new HistoryCard(QStringLiteral("No matches")))
    , noMatchesNote_(new CardNote(QString()))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new PaneHeader(
        state_, QStringLiteral("History"), QStringLiteral("Stored locally, searchable, yours.")));
    emptyCard_->addNote(new CardNote(
        QStringLiteral("Nothing here yet. Your dictations land here the moment you finish your first one.")));
    column->addWidget(emptyCard_);

    auto* search = new QVBoxLayout(searchHolder_);
    search->setContentsMargins(0, 0, 0, static_cast<int>(Theme::s16));
    searchField_ = new WMTextField(
        ticker_, QStringLiteral("Search your dictations"),
        Binding<QString>::of(this, &HistoryView::query, &HistoryView::setQuery, &HistoryView::queryChanged),
        [] {}, QStringLiteral("magnifyingglass"));
    searchField_->editor().setAccessibleName(QStringLiteral("Search your dictations"));
    search->addWidget(searchField_);
    column->addWidget(searchHolder_);

    noMatchesCard_->addNote(noMatchesNote_);
    column->addWidget(noMatchesCard_);

    auto* days = new KitContainer;
    days_ = new QVBoxLayout(days);
    days_->setContentsMargins(0, 0, 0, 0);
    days_->setSpacing(0);
    column->addWidget(days);
    column->addStretch(1);

    connect(&state_.sessions(), &SessionStore::entriesChanged, this, &HistoryView::refresh);
    refresh();
}

QString HistoryView::noMatchesText(const QString& trimmedQuery)
{
    return QStringLiteral("Nothing here contains \u201C") + trimmedQuery
        + QStringLiteral("\u201D. Try a shorter word \u2014 the search looks at both the cleaned-up text and "
                         "the exact transcription.");
}

void HistoryView::setQuery(QString query)
{
    if (query == query_) {
        return;
    }
    query_ = std::move(query);
    Q_EMIT queryChanged();
    refresh();
}

void HistoryView::refresh()
{
    std::span<const DictationEntry> entries = state_.sessions().entries();
    bool empty = entries.empty();
    emptyCard_->setVisible(empty);
    searchHolder_->setVisible(!empty);
    if (empty) {
        noMatchesCard_->setVisible(false);
        clearDayCards();
        return;
    }
    auto now = clock_.wallNow();
    std::string query = query_.toStdString();
    auto groups = filter_.groups(entries, query, now);
    noMatchesCard_->setVisible(groups.empty());
    if (groups.empty()) {
        noMatchesNote_->setText(noMatchesText(QString::fromStdString(trimmed(query))));
    }
    placeDayCards(std::move(groups), now);
}

std::vector<const HistoryCard*> HistoryView::dayCards() const
{
    std::vector<const HistoryCard*> cards;
    for (const auto& [offset, day] : dayCards_) {
        cards.push_back(day.card);
    }
    return cards;
}

const DictationRowList* HistoryView::dayList(int offset) const
{
    auto found = std::find_if(
        dayCards_.begin(), dayCards_.end(), [offset](const auto& day) { return day.first == offset; });
    return found == dayCards_.end() ? nullptr : found->second.list;
}

void HistoryView::placeDayCards(
    std::vector<HistoryDayGroup> groups, std::chrono::system_clock::time_point now)
{
    std::map<int, DayCard> previous;
    for (auto& [offset, day] : dayCards_) {
        days_->removeWidget(day.card);
        previous.emplace(offset, day);
    }
    dayCards_.clear();
    for (HistoryDayGroup& group : groups) {
        auto reused = previous.find(group.offset);
        DayCard day = reused != previous.end() ? reused->second : makeDayCard();
        if (reused != previous.end()) {
            previous.erase(reused);
        }
        day.card->title().setText(QString::fromStdString(DayGrouping::label(group.offset, now)));
        day.list->setEntries(std::move(group.entries));
        days_->addWidget(day.card);
        day.card->show();
        dayCards_.emplace_back(group.offset, day);
    }
    // A card can go while one of its rows is still handling the click that deleted its entry.
    for (auto& [offset, day] : previous) {
        day.card->hide();
        day.card->deleteLater();
    }
}

HistoryView::DayCard HistoryView::makeDayCard()
{
    auto* card = new HistoryCard(QString());
    auto* list = new DictationRowList(ticker_, state_, extractor_, AIButtonVariant::wide);
    card->addBody(list);
    return { card, list };
}

void HistoryView::clearDayCards()
{
    placeDayCards({}, clock_.wallNow());
}

} // namespace tessary
