#pragma once

#include "App/PillState.h"
#include "Foundation/Clock.h"
#include "Pill/CopyOfferTranscript.h"
#include "Pill/EqualizerLevelEasing.h"
#include "Pill/PillMotion.h"
#include "Theme/AnimatedValue.h"
#include "Theme/FrameTicker.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUuid>
#include <QWidget>

class QPainter;

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tessary {

namespace platform {
class Appearance;
}

class AudioLevelProvider;
class PillController;

// The floating pill, drawn on one surface: its capsule sized, bordered and faded by the controller's state,
// the state's contents and controls, the countdown line under a cancelled take and the copy-offer card. The
// pill stands centred on the bottom edge of the widget. Every click is forwarded to a controller operation;
// the view keeps only hover, press, the processing drawing's own timeline and the content as last painted
// (the picture that fades out when the content changes).
class PillView final : public QWidget, private FrameTicker::Mover {
    Q_OBJECT

public:
    // A control's place and meaning; a presentation-only control takes no click and has no tooltip.
    struct Control {
        QRectF rect;
        QString name;
        QString tooltip;
        std::function<void()> action;
        bool clickable = true;
        // Paints the control in its rectangle at a hover amount 0…1 and a pressed flag.
        std::function<void(QPainter&, const QRectF&, double, bool)> paint;
        // How much of the control shows, for one that fades in.
        double opacity = 1;
        // What assistive technology reads as the control's value, if anything.
        QString value;
    };

    // The recording and processing content's own timeline, kept while the pill stays in rec, lock, stt or
    // polish: when the drawing began, whether it continues a take that just ended (and a hands-free one),
    // the level bars as last drawn and the last level recorded.
    struct FlowState {
        bool alive = false;
        Clock::TimePoint began {};
        bool joining = false;
        bool wasLocked = false;
        std::array<double, 7> captured { 2, 2, 2, 2, 2, 2, 2 };
        float lastLevel = 0;
    };

    static constexpr double borderWidth = 2;
    static constexpr double restBorderWidth = 1.5;
    static constexpr double cancelLineGap = 3;
    static constexpr double cancelLineHeight = 3;

    // The level bars follow `audio`, which outlives the view.
    PillView(PillController& controller, AudioLevelProvider& audio, platform::Appearance& appearance,
        FrameTicker& ticker, QWidget* parent = nullptr);
    ~PillView() override;

    bool reduceMotion() const { return reduceMotion_; }
    // The drawn capsule at this moment, in widget coordinates.
    QRectF bodyRect() const;
    double bodyRadius() const;
    double bodyOpacity() const { return opacity_.value(); }
    double bodyBorderWidth() const;
    QColor bodyBorderColor() const;
    // The countdown line below a cancelled pill, while it shows or fades out.
    std::optional<QRectF> cancelLineRect() const;
    double cancelLineOpacity() const;
    // How far the state's content has faded in over the content it replaces, 0…1.
    double contentOpacity() const;
    // A control's hover amount, 0…1, by its name.
    double hoverOf(const QString& name) const;
    // How far a processing pill has turned from its drawing to its cancel button under the pointer, 0…1.
    double processingHover() const;
    QString accessibleStateLabel() const;
    // The controls that show now, in reading order.
    std::vector<Control> controls() const;
    PillMotion::Kind motion() const;
    // The offer's transcript, while an offer shows.
    CopyOfferTranscript* transcript() const { return transcript_; }
    const FlowState& flow() const { return flow_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    // What the body shows; a change of kind fades the old content out and the new one in.
    enum class ContentKind { none, offer, notice, prompt, flow, selectionPolish, processingRow, cancelRow };

    bool isAnimating() const override;
    ContentKind contentKind() const;
    Animation hoverAnimation() const;
    bool showingOffer() const;
    bool showingNotice() const;
    bool hiddenAtRest() const;
    bool inFlow() const;
    double seconds(Clock::TimePoint since) const;
    double secondsSinceEpoch() const;
    QColor baseBorderColor() const;
    QSizeF targetSize() const;
    double targetOpacity() const;
    bool targetLanded() const;

    void sync();
    void syncFlow(PillState previous);
    void syncContent(const std::optional<Animation>& animation);
    void syncCancelLine(PillState previous, const std::optional<Animation>& animation);
    void syncTranscript();
    void placeTranscript();
    void setReduceMotion(bool reduceMotion);
    void onFrame();
    void onLevel(float level);
    void updateHover(QPointF position);
    void setBodyHovered(bool hovered);
    void setHoveredControl(const QString& name);
    int controlAt(QPointF position) const;

    void paintBody(QPainter& painter, const QRectF& body);
    void paintContentLayers(QPainter& painter, const QRectF& body);
    void paintContent(QPainter& painter, const QRectF& body) const;
    void paintRecording(QPainter& painter, const QRectF& body, bool isLock, bool hideEqualizer, float level,
        double dotOpacity) const;
    void paintProcessing(QPainter& painter, const QRectF& body) const;
    void paintProcessingCancel(QPainter& painter, const QRectF& body, const QString& label) const;
    void paintSelectionPolish(QPainter& painter, const QRectF& body) const;
    void paintProcessingRow(QPainter& painter, const QRectF& body) const;
    void paintWarming(QPainter& painter, const QRectF& middle) const;
    void paintNotice(QPainter& painter, const QRectF& body) const;
    void paintCancelRow(QPainter& painter, const QRectF& body) const;
    void paintCopyOffer(QPainter& painter, const QRectF& body) const;
    void paintControls(QPainter& painter) const;

    PillController& controller_;
    AudioLevelProvider& audio_;
    FrameTicker& ticker_;
    bool reduceMotion_;
    AnimatedValue<QSizeF> size_;
    AnimatedValue<double> opacity_;
    AnimatedValue<double> landed_;
    AnimatedValue<double> processingHover_;
    AnimatedValue<double> cancelLine_;
    AnimatedValue<double> contentFade_;
    EqualizerLevelEasing levelEasing_;
    float equalizerLevel_ = 0;
    PillState shownState_;
    bool shownWarming_;
    bool shownRestHidden_;
    bool shownNotice_;
    bool shownOffer_;
    Clock::TimePoint stateSince_ {};
    Clock::TimePoint dotSince_ {};
    Clock::TimePoint cancelSince_ {};
    ContentKind shownContent_;
    // The content as last painted, in device pixels of the body's aligned rectangle, and the content it
    // replaces while that fades out.
    QImage contentLayer_;
    ContentKind layerKind_ = ContentKind::none;
    QImage outgoingLayer_;
    FlowState flow_;
    bool bodyHovered_ = false;
    QString hoveredControl_;
    // Each control's own hover amount, kept while its content shows.
    std::map<QString, std::unique_ptr<AnimatedValue<double>>> controlHover_;
    int pressedControl_ = -1;
    QPointer<CopyOfferTranscript> transcript_;
    QUuid transcriptOffer_;
};

} // namespace tessary
