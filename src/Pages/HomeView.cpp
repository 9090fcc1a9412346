#include "Pages/HomeView.h"

#include "App/AppState.h"
#include "Components/Binding.h"
#include "Components/CardTitle.h"
#include "Components/GroupHeader.h"
#include "Components/KitText.h"
#include "Components/PaneHeader.h"
#include "Components/SegControl.h"
#include "Components/StatBand.h"
#include "Components/ToyCard.h"
#include "Data/DayGrouping.h"
#include "Data/ICUDate.h"
#include "Foundation/Clock.h"
#include "Foundation/MainExecutor.h"
#include "Pages/CleanupOffChip.h"
#include "Pages/DictationRowList.h"
#include "Pages/HistoryDayOffsets.h"
#include "Theme/Theme.h"
#include "Theme/ThemeMetrics.h"
#include "Theme/Typography.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <unicode/calendar.h>
#include <unicode/decimfmt.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/smpdtfmt.h>

#include <algorithm>
#include <memory>

namespace tessary {

namespace {

std::unique_ptr<icu::Calendar> homeCalendarAt(HomeView::Time time)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(status));
    if (U_FAILURE(status)) {
        return nullptr;
    }
    calendar->setTime(ICUDate::fromTime(time), status);
    return U_SUCCESS(status) ? std::move(calendar) : nullptr;
}

std::string homeDayLabel(int offset, HomeView::Time now, HomeView::Time current)
{
    if (offset == 0) {
        return "TODAY";
    }
    if (offset == 1) {
        return "YESTERDAY";
    }
    return DayGrouping::label(DayGrouping::startOfDayBefore(offset, now).value_or(now), current);
}

bool homeInRange(int rangeIndex, int offset)
{
    switch (rangeIndex) {
    case 0:
        return offset < 1;
    case 1:
        return offset < 7;
    default:
        return true;
    }
}

QString homeText(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

HomeView::HomeView(
    FrameTicker& ticker, AppState& state, Clock& clock, AudioExtractor& extractor, QWidget* parent)
    : KitContainer(parent)
    , ticker_(ticker)
    , state_(state)
    , wall_(clock)
    , extractor_(extractor)
    , clock_(clock.wallNow())
    , column_(new QVBoxLayout(this))
    , chipHolder_(new KitContainer)
{
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    showHeader();
    auto* chipRow = new QHBoxLayout(chipHolder_);
    chipRow->setContentsMargins(0, 0, 0, static_cast<int>(Theme::s12));
    chipRow->addStretch(1);
    column_->addWidget(chipHolder_);
    showChip();
    showFigures();

    using M = Theme::Metrics;
    auto* card = new ToyCard(ToyCard::defaultPadding(), static_cast<int>(Theme::s16));
    auto* body = new KitContainer;
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, static_cast<int>(M::cardTitleGap));
    titleRow->setSpacing(static_cast<int>(Theme::s8));
    titleRow->addWidget(new CardTitle(QStringLiteral("Your dictations")), 0, Qt::AlignVCenter);
    titleRow->addStretch(1);
    range_ = new SegControl(ticker_,
        { QStringLiteral("Today"), QStringLiteral("7 days"), QStringLiteral("All") },
        Binding<int>::of(
            this, &HomeView::rangeIndex, &HomeView::setRangeIndex, &HomeView::rangeIndexChanged));
    titleRow->addWidget(range_, 0, Qt::AlignVCenter);
    bodyLayout->addLayout(titleRow);
    listHolder_ = new KitContainer;
    list_ = new QVBoxLayout(listHolder_);
    list_->setContentsMargins(0, 0, 0, 0);
    list_->setSpacing(static_cast<int>(M::hbubbleGap));
    bodyLayout->addWidget(listHolder_);
    card->addContent(body);
    column_->addWidget(card);
    column_->addStretch(1);

    connect(&state_.sessions(), &SessionStore::entriesChanged, this, [this] {
        showFigures();
        showRows();
    });
    connect(&state_.sessions(), &SessionStore::keystrokesSavedChanged, this, &HomeView::showFigures);
    connect(&state_, &AppState::polishEnabledChanged, this, &HomeView::showChip);
    showRows();
    ticks_ = spawn(mainExecutor(), [self = QPointer<HomeView>(this), &clock]() -> Async<void> {
        while (self) {
            co_await clock.sleepFor(tickInterval);
            if (self) {
                self->tick(clock.wallNow());
            }
        }
    });
}

HomeView::~HomeView()
{
    ticks_.cancel();
}

std::string HomeView::greeting(Time date)
{
    auto calendar = homeCalendarAt(date);
    UErrorCode status = U_ZERO_ERROR;
    int hour = calendar ? calendar->get(UCAL_HOUR_OF_DAY, status) : 0;
    if (hour >= 5 && hour <= 11) {
        return "Good morning";
    }
    if (hour >= 12 && hour <= 16) {
        return "Good afternoon";
    }
    return "Good evening";
}

std::string HomeView::subtitle(Time date, const icu::Locale& locale)
{
    static const std::string sentence = ". Everything you said stayed on this computer.";
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status)) {
        return sentence.substr(2);
    }
    icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(u"EEEEMMMMd"), status);
    icu::SimpleDateFormat format(pattern, locale, status);
    if (U_FAILURE(status)) {
        return sentence.substr(2);
    }
    icu::UnicodeString text;
    format.format(ICUDate::fromTime(date), text);
    return ICUDate::utf8(text) + sentence;
}

std::string HomeView::thousands(std::int64_t value, const icu::Locale& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createInstance(locale, status));
    auto* decimal = dynamic_cast<icu::DecimalFormat*>(format.get());
    if (U_FAILURE(status) || !decimal) {
        return std::to_string(value);
    }
    icu::DecimalFormatSymbols symbols(*decimal->getDecimalFormatSymbols());
    symbols.setSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol, icu::UnicodeString(u","));
    decimal->setDecimalFormatSymbols(symbols);
    icu::UnicodeString text;
    decimal->format(static_cast<int64_t>(value), text);
    return text.isEmpty() ? std::to_string(value) : ICUDate::utf8(text);
}

std::string HomeView::thousands(std::int64_t value)
{
    return thousands(value, icu::Locale::getDefault());
}

std::vector<HomeView::Row> HomeView::rows(
    std::span<const DictationEntry> entries, int rangeIndex, Time now, Time current)
{
    HistoryDayOffsets offsets(now);
    std::vector<Row> result;
    result.reserve(entries.size());
    int previous = 0;
    bool first = true;
    for (const DictationEntry& entry : entries) {
        int offset = offsets.offset(entry.date);
        if (!homeInRange(rangeIndex, offset)) {
            continue;
        }
        std::optional<std::string> label;
        if (rangeIndex != 0 && (first || offset != previous)) {
            label = homeDayLabel(offset, now, current);
        }
        result.push_back({ entry, std::move(label) });
        first = false;
        previous = offset;
    }
    return result;
}

bool HomeView::sameHour(Time a, Time b)
{
    auto first = homeCalendarAt(a);
    auto second = homeCalendarAt(b);
    if (!first || !second) {
        return true;
    }
    UErrorCode status = U_ZERO_ERROR;
    for (UCalendarDateFields field : { UCAL_ERA, UCAL_YEAR, UCAL_MONTH, UCAL_DATE, UCAL_HOUR_OF_DAY }) {
        if (first->get(field, status) != second->get(field, status)) {
            return false;
        }
    }
    return true;
}

const char* HomeView::emptyNote(int rangeIndex)
{
    switch (rangeIndex) {
    case 0:
        return "Nothing yet today. Hold Right Ctrl and say something.";
    case 1:
        return "Nothing in the last seven days. Hold Right Ctrl and say something.";
    default:
        return "No dictations yet. Hold Right Ctrl, talk, and your words land here.";
    }
}

void HomeView::setRangeIndex(int index)
{
    rangeIndex_ = index;
    Q_EMIT rangeIndexChanged();
    showRows();
}

void HomeView::tick(Time now)
{
    if (sameHour(now, clock_)) {
        return;
    }
    clock_ = now;
    showHeader();
    showRows();
}

std::vector<const GroupHeader*> HomeView::dayHeaders() const
{
    std::vector<const GroupHeader*> headers;
    for (const Run& run : runs_) {
        if (run.header) {
            headers.push_back(run.header);
        }
    }
    return headers;
}

std::vector<const DictationRowList*> HomeView::rowLists() const
{
    std::vector<const DictationRowList*> lists;
    for (const Run& run : runs_) {
        lists.push_back(run.list);
    }
    return lists;
}

void HomeView::showHeader()
{
    auto* header = new PaneHeader(
        state_, homeText(greeting(clock_)), homeText(subtitle(clock_, icu::Locale::getDefault())));
    if (header_) {
        delete column_->replaceWidget(header_, header);
        header_->deleteLater();
    } else {
        column_->insertWidget(0, header);
    }
    header_ = header;
}

void HomeView::showChip()
{
    bool off = !state_.polishEnabled();
    if (off && !chip_) {
        chip_ = new CleanupOffChip(ticker_, [this] { state_.setPane(Pane::style); });
        static_cast<QHBoxLayout*>(chipHolder_->layout())->insertWidget(0, chip_);
    } else if (!off && chip_) {
        chip_->hide();
        chip_->deleteLater();
        chip_ = nullptr;
    }
    chipHolder_->setVisible(off);
}

void HomeView::showFigures()
{
    const SessionStore& sessions = state_.sessions();
    auto average = sessions.wpmAverage();
    auto* figures = new StatBand({
        { homeText(thousands(sessions.totalWords())), QStringLiteral("WORDS SPOKEN"), false },
        { average ? homeText(thousands(*average)) : QStringLiteral("\u2014"), QStringLiteral("WPM AVERAGE"),
            true },
        { homeText(thousands(static_cast<std::int64_t>(sessions.entries().size()))),
            QStringLiteral("SESSIONS"), false },
        { homeText(thousands(sessions.keystrokesSaved())), QStringLiteral("KEYSTROKES SAVED"), false },
    });
    if (figures_) {
        delete column_->replaceWidget(figures_, figures);
        figures_->deleteLater();
    } else {
        column_->addWidget(figures);
    }
    figures_ = figures;
}

void HomeView::showRows()
{
    std::vector<std::pair<std::optional<std::string>, std::vector<DictationEntry>>> runs;
    for (Row& row : rows(state_.sessions().entries(), rangeIndex_, clock_, wall_.wallNow())) {
        if (runs.empty() || row.dayLabel) {
            runs.emplace_back(std::move(row.dayLabel), std::vector<DictationEntry>());
        }
        runs.back().second.push_back(std::move(row.entry));
    }
    bool sameShape = !runs.empty() && runs.size() == runs_.size()
        && std::equal(runs.begin(), runs.end(), runs_.begin(),
            [](const auto& run, const Run& shown) { return run.first == shown.label; });
    if (!sameShape) {
        rebuildRuns(std::move(runs));
        return;
    }
    for (std::size_t index = 0; index < runs.size(); ++index) {
        runs_[index].list->setEntries(std::move(runs[index].second));
    }
}

void HomeView::rebuildRuns(
    std::vector<std::pair<std::optional<std::string>, std::vector<DictationEntry>>> runs)
{
    // A row may still be handling the click that changed the store, so old widgets go once it returns.
    while (QLayoutItem* item = list_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    runs_.clear();
    note_ = nullptr;
    if (runs.empty()) {
        note_ = new KitText(QString::fromUtf8(emptyNote(rangeIndex_)),
            Typography::font(Typography::Family::inter, 12, Typography::regular, 0.2), Theme::muted(),
            KitText::Lines::wrap);
        auto* holder = new KitContainer;
        auto* padding = new QVBoxLayout(holder);
        padding->setContentsMargins(0, static_cast<int>(Theme::s24), 0, static_cast<int>(Theme::s24));
        padding->addWidget(note_);
        list_->addWidget(holder);
        return;
    }
    for (auto& [label, entries] : runs) {
        GroupHeader* header = nullptr;
        if (label) {
            header = new GroupHeader(homeText(*label), std::nullopt);
            list_->addWidget(header);
        }
        auto* list = new DictationRowList(ticker_, state_, extractor_, AIButtonVariant::wide);
        list->setEntries(std::move(entries));
        list_->addWidget(list);
        runs_.push_back({ label, header, list });
    }
}

} // namespace tessary
