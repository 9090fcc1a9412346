#pragma once

#include "Components/ToyCard.h"
#include "Theme/AnimatedValue.h"

#include <QWidget>

#include <array>
#include <memory>

namespace tessary {

class AppState;
class AudioExtractor;
class DictationRow;
class FrameTicker;

// The history demo: the kit's card titled "Today" over the three sample history rows, real rows without
// their actions. Rows after the first come in, fading and rising 5 points, as the script reaches them.
class LaunchTipHistoryReplay final : public ToyCard {
    Q_OBJECT

public:
    static constexpr double arrivalSeconds = 0.3;
    static constexpr double arrivalDrop = 5;

    // Ticker, state and extractor must outlive the card.
    LaunchTipHistoryReplay(FrameTicker& ticker, AppState& state, AudioExtractor& extractor, int rows,
        bool reduceMotion, QWidget* parent = nullptr);
    ~LaunchTipHistoryReplay() override;

    // Shows the first `rows` rows; a row shown anew comes in unless motion is reduced.
    void showRows(int rows);
    int shownRows() const { return shown_; }
    DictationRow* row(int index) const;

private:
    class Slot;

    bool reduceMotion_;
    int shown_ = 0;
    std::array<Slot*, 3> slots_ {};
};

} // namespace tessary
