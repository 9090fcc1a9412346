#pragma once

#include "Components/KitContainer.h"
#include "Data/DictationEntry.h"
#include "Foundation/Task.h"

#include <unicode/uversion.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class QVBoxLayout;

U_NAMESPACE_BEGIN
class Locale;
U_NAMESPACE_END

namespace tessary {

class AppState;
class AudioExtractor;
class CleanupOffChip;
class Clock;
class DictationRowList;
class FrameTicker;
class GroupHeader;
class KitText;
class PaneHeader;
class SegControl;
class StatBand;

// The page the main window opens on: a greeting over today's date, the cleanup-off chip while cleanup is
// off, the figures of the whole history and the latest dictations of a range (Today, 7 days, All). The
// page's notion of now moves only when a 60-second tick finds the hour changed, so the greeting, the date
// and the range's day boundaries change at most once an hour.
class HomeView final : public KitContainer {
    Q_OBJECT

public:
    using Time = std::chrono::system_clock::time_point;

    static constexpr std::chrono::seconds tickInterval { 60 };

    // One listed dictation; the label sits above the first row of a day in the 7 days and All ranges.
    struct Row {
        DictationEntry entry;
        std::optional<std::string> dayLabel;
    };

    HomeView(FrameTicker& ticker, AppState& state, Clock& clock, AudioExtractor& extractor,
        QWidget* parent = nullptr);
    ~HomeView() override;

    static std::string greeting(Time date);
    // The locale's weekday, month and day for `date`, then the page's sentence.
    static std::string subtitle(Time date, const icu::Locale& locale);
    // The number in the locale's decimal digits and group sizes, always grouped with ",".
    static std::string thousands(std::int64_t value, const icu::Locale& locale);
    static std::string thousands(std::int64_t value);
    // The rows of a range seen from `now`, the page's clock; date labels are taken against `current`.
    static std::vector<Row> rows(
        std::span<const DictationEntry> entries, int rangeIndex, Time now, Time current);
    static bool sameHour(Time a, Time b);
    static const char* emptyNote(int rangeIndex);

    Time pageClock() const { return clock_; }
    int rangeIndex() const { return rangeIndex_; }
    void setRangeIndex(int index);
    // What the 60-second tick does with the wall time it read.
    void tick(Time now);

    const PaneHeader& header() const { return *header_; }
    // None while cleanup is on.
    CleanupOffChip* chip() const { return chip_; }
    const StatBand& figures() const { return *figures_; }
    SegControl& rangeControl() const { return *range_; }
    // The day headers of the list, top to bottom, and the rows' lists, one per day run.
    std::vector<const GroupHeader*> dayHeaders() const;
    std::vector<const DictationRowList*> rowLists() const;
    // The note of an empty range, or none.
    const KitText* emptyRangeNote() const { return note_; }

Q_SIGNALS:
    void rangeIndexChanged();

private:
    struct Run {
        std::optional<std::string> label;
        GroupHeader* header;
        DictationRowList* list;
    };

    void showHeader();
    void showChip();
    void showFigures();
    void showRows();
    void rebuildRuns(std::vector<std::pair<std::optional<std::string>, std::vector<DictationEntry>>> runs);

    FrameTicker& ticker_;
    AppState& state_;
    Clock& wall_;
    AudioExtractor& extractor_;
    Time clock_;
    int rangeIndex_ = 0;
    QVBoxLayout* column_;
    PaneHeader* header_ = nullptr;
    QWidget* chipHolder_;
    CleanupOffChip* chip_ = nullptr;
    StatBand* figures_ = nullptr;
    SegControl* range_ = nullptr;
    QWidget* listHolder_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    std::vector<Run> runs_;
    KitText* note_ = nullptr;
    Task<void> ticks_;
};

} // namespace tessary
