#pragma once

#include "Onboarding/LaunchTipFrames.h"
#include "Theme/AnimatedValue.h"

#include <QPixmap>
#include <QSizeF>
#include <QWidget>

#include <array>
#include <map>
#include <memory>
#include <tuple>

namespace tessary {

class AppState;
class AudioExtractor;
class FnKeycap;
class FrameTicker;
class LaunchTipHistoryReplay;

// The animated example of the tips page's card: one of four scripts drawn from the tip number and the
// phase, the seconds into the tip. Only the moves between frames animate here (the pill's size, a key's
// press, the e-mail's cross-fade, an arriving history row); the phase itself comes from the page's clock.
class LaunchTipDemo final : public QWidget {
    Q_OBJECT

public:
    // Everything must outlive the demo.
    struct Services {
        FrameTicker& ticker;
        AppState& state;
        AudioExtractor& extractor;
    };

    static constexpr int demoHeight = 260;

    LaunchTipDemo(Services services, int tip, double phase, LaunchTipKeyNames keys, bool reduceMotion,
        QWidget* parent = nullptr);
    ~LaunchTipDemo() override;

    // The next frame of the script; the hands-free script keeps the bar heights of the moment the phase
    // reaches 5 s.
    void setPhase(double phase);

    LaunchTipFrames::Script script() const { return script_; }
    double phase() const { return phase_; }
    const LaunchTipKeyNames& keys() const { return keys_; }
    const std::array<double, 7>& lockedHeights() const { return lockedHeights_; }
    // The hands-free pill's size now, on its way to the frame's.
    QSizeF pillSize() const { return pillSize_.value(); }
    // How far the polished e-mail has faded in over the raw one, 0…1.
    double cleanShown() const { return cleanShown_.value(); }
    LaunchTipHistoryReplay* history() const { return history_; }

    // demoHeight, or the history card's height where that is taller.
    bool hasHeightForWidth() const override { return history_ != nullptr; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct KeyPress {
        explicit KeyPress(FrameTicker& ticker)
            : amount(ticker, 0.0)
        {
        }
        AnimatedValue<double> amount;
    };

    void follow(bool animated);
    void placeHistory();
    void followKey(KeyPress& press, const LaunchTipKeycap& key, bool animated);
    double seconds() const;
    void paintTranscribe(QPainter& painter) const;
    void paintRecordingLock(QPainter& painter);
    void paintPolish(QPainter& painter);
    // Paints the key centred on `centre`, then lowered and squashed by its press.
    void paintKey(QPainter& painter, const LaunchTipKeycap& key, const KeyPress& press, QPointF centre);
    const QPixmap& keyPicture(const LaunchTipKeycap& key);

    Services services_;
    LaunchTipFrames::Script script_;
    double phase_;
    LaunchTipKeyNames keys_;
    bool reduceMotion_;
    std::array<double, 7> lockedHeights_ { 2, 2, 2, 2, 2, 2, 2 };
    LaunchTipFrames::RecordingLock handsFree_;
    LaunchTipFrames::Polish polish_;
    AnimatedValue<QSizeF> pillSize_;
    AnimatedValue<double> cleanShown_;
    KeyPress firstKey_;
    KeyPress secondKey_;
    std::map<std::tuple<QString, bool, double>, QPixmap> keyPictures_;
    LaunchTipHistoryReplay* history_ = nullptr;
};

} // namespace tessary
