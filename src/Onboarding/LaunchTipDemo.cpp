#include "Onboarding/LaunchTipDemo.h"

#include "App/WMIcon.h"
#include "Onboarding/FnKeycap.h"
#include "Onboarding/LaunchTipDemoAccessible.h"
#include "Onboarding/LaunchTipHistoryReplay.h"
#include "Onboarding/LaunchTipPill.h"
#include "Onboarding/LaunchTipSamples.h"
#include "Onboarding/LaunchTipTextBlock.h"
#include "Pill/LiveEqualizer.h"
#include "Pill/ProcessingPillIllustration.h"
#include "Theme/ContinuousRoundedRect.h"
#include "Theme/FrameTicker.h"
#include "Theme/HardShadow.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"
#include "Theme/WMIconView.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <chrono>

namespace tessary {

namespace {

using Family = Typography::Family;
using LaunchTipFrames::PillStage;
using LaunchTipFrames::Script;

constexpr double keyRowHeight = LaunchTipKeycap::size + 4;
constexpr double keySpacing = 16;

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

void fillOutlined(QPainter& painter, const QRectF& rect, double radius, const QColor& fill, const QPen& pen)
{
    // The outline lies inside the shape.
    const double inset = pen.widthF() / 2;
    painter.setPen(pen);
    painter.setBrush(fill);
    painter.drawPath(
        ContinuousRoundedRect { rect.adjusted(inset, inset, -inset, -inset), radius - inset }.path());
}

LaunchTipTextBlock paragraph(const QString& text)
{
    return { text, Typography::font(Family::inter, 13.5), 2, Theme::ink(), 0, {} };
}

Animation pillMotion(PillStage to)
{
    return to == PillStage::processing ? Animation::timingCurve(0.22, 0.7, 0.25, 1, 0.2) : Theme::pop();
}

} // namespace

LaunchTipDemo::LaunchTipDemo(
    Services services, int tip, double phase, LaunchTipKeyNames keys, bool reduceMotion, QWidget* parent)
    : QWidget(parent)
    , services_(services)
    , script_(LaunchTipFrames::script(tip))
    , phase_(phase)
    , keys_(std::move(keys))
    , reduceMotion_(reduceMotion)
    , handsFree_(LaunchTipFrames::recordingLock(phase, keys_, reduceMotion))
    , polish_(LaunchTipFrames::polish(phase, keys_, LaunchTipSamples::rawClusterCount(), reduceMotion))
    , pillSize_(services.ticker, handsFree_.pillSize)
    , cleanShown_(services.ticker, polish_.showsClean ? 1.0 : 0.0)
    , firstKey_(services.ticker)
    , secondKey_(services.ticker)
{
    LaunchTipDemoAccessible::install();
    setMinimumHeight(demoHeight);
    if (script_ == Script::historyReplay) {
        history_ = new LaunchTipHistoryReplay(services.ticker, services.state, services.extractor,
            LaunchTipFrames::historyReplay(phase).rows, reduceMotion, this);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    follow(false);
    connect(&services.ticker, &FrameTicker::frame, this, qOverload<>(&QWidget::update));
}

LaunchTipDemo::~LaunchTipDemo() = default;

void LaunchTipDemo::setPhase(double phase)
{
    const bool reachesProcessing
        = phase_ < LaunchTipFrames::processingAt && phase >= LaunchTipFrames::processingAt;
    phase_ = phase;
    if (script_ == Script::recordingLock && reachesProcessing) {
        const float level = LaunchTipFrames::level(phase);
        for (int bar = 0; bar < LiveEqualizer::maxBars; ++bar) {
            lockedHeights_[static_cast<std::size_t>(bar)]
                = LiveEqualizer::height(bar, seconds(), level, reduceMotion_);
        }
    }
    follow(!reduceMotion_);
    update();
}

void LaunchTipDemo::follow(bool animated)
{
    switch (script_) {
    case Script::recordingLock: {
        const auto next = LaunchTipFrames::recordingLock(phase_, keys_, reduceMotion_);
        if (next.stage != handsFree_.stage) {
            if (animated) {
                pillSize_.animateTo(next.pillSize, pillMotion(next.stage));
            } else {
                pillSize_.set(next.pillSize);
            }
        }
        handsFree_ = next;
        followKey(firstKey_, next.dictationKey, animated);
        followKey(secondKey_, next.lockKey, animated);
        break;
    }
    case Script::polish: {
        const auto next
            = LaunchTipFrames::polish(phase_, keys_, LaunchTipSamples::rawClusterCount(), reduceMotion_);
        if (next.showsClean != polish_.showsClean) {
            if (animated) {
                cleanShown_.animateTo(next.showsClean ? 1 : 0, Animation::easeOut(0.25));
            } else {
                cleanShown_.set(next.showsClean ? 1 : 0);
            }
        }
        polish_ = next;
        followKey(firstKey_, next.key, animated);
        break;
    }
    case Script::historyReplay: {
        const int rows = LaunchTipFrames::historyReplay(phase_).rows;
        if (rows != history_->shownRows()) {
            history_->showRows(rows);
            placeHistory();
        }
        break;
    }
    case Script::transcribe:
        break;
    }
}

void LaunchTipDemo::followKey(KeyPress& press, const LaunchTipKeycap& key, bool animated)
{
    const double target = key.pressed ? 1 : 0;
    if (press.amount.target() == target) {
        return;
    }
    if (animated) {
        press.amount.animateTo(target, Animation::spring(0.32, 0.58));
    } else {
        press.amount.set(target);
    }
}

double LaunchTipDemo::seconds() const
{
    return std::chrono::duration<double>(services_.ticker.clock().now().time_since_epoch()).count();
}

int LaunchTipDemo::heightForWidth(int width) const
{
    return history_ ? std::max(demoHeight, history_->heightForWidth(width)) : demoHeight;
}

QSize LaunchTipDemo::sizeHint() const
{
    return { QWidget::sizeHint().width(), heightForWidth(width()) };
}

void LaunchTipDemo::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeHistory();
}

void LaunchTipDemo::placeHistory()
{
    if (!history_) {
        return;
    }
    // The card grows with each arriving row, centred; the card's frame may ask for a little more room.
    updateGeometry();
    const int height = std::min(history_->heightForWidth(width()), this->height());
    history_->setGeometry(0, std::max((this->height() - height) / 2, 0), width(), height);
}

void LaunchTipDemo::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (script_) {
    case Script::transcribe:
        paintTranscribe(painter);
        break;
    case Script::recordingLock:
        paintRecordingLock(painter);
        break;
    case Script::polish:
        paintPolish(painter);
        break;
    case Script::historyReplay:
        break;
    }
}

void LaunchTipDemo::paintTranscribe(QPainter& painter) const
{
    const auto frame = LaunchTipFrames::transcribe(phase_);
    const QRectF area = rect();

    // The drop zone.
    const QRectF zone(0, area.center().y() - 90, area.width(), 180);
    painter.save();
    painter.setOpacity(frame.dropOpacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(frame.hovering ? Theme::dropHover() : Theme::alt());
    const QPainterPath zoneShape = ContinuousRoundedRect { zone.adjusted(1, 1, -1, -1), 15 }.path();
    painter.drawPath(zoneShape);
    QPen dashed(Theme::ink(), 2);
    dashed.setDashPattern({ 3.5, 2.5 });
    painter.setPen(dashed);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(zoneShape);
    const QFont heading = Typography::font(Family::bricolage, 17, Typography::bold);
    const double headingHeight = QFontMetricsF(heading).height();
    const double top = zone.center().y() - (34 + 12 + headingHeight) / 2;
    WMIconView { WMIcon::dropTray(), 34, Theme::ink() }.paint(painter, QPointF(zone.center().x() - 17, top));
    painter.setFont(heading);
    painter.setPen(Theme::ink());
    painter.drawText(QRectF(zone.left(), top + 34 + 12, zone.width(), headingHeight), Qt::AlignCenter,
        QStringLiteral("Drop audio or video here"));
    painter.restore();

    // The transcript card.
    const double inner = area.width() - 32;
    double textHeight = 0;
    for (const QString& text : LaunchTipSamples::meeting()) {
        textHeight += paragraph(text).height(inner);
    }
    textHeight += 2 * 9;
    const double cardHeight = std::max(210.0, textHeight + 32);
    const QRectF card(0, area.center().y() - cardHeight / 2, area.width(), cardHeight);
    painter.save();
    painter.setOpacity(frame.cardOpacity);
    fillOutlined(painter, card, 12, Theme::card(), QPen(Theme::line(), 1.5));
    double y = card.center().y() - textHeight / 2;
    for (std::size_t k = 0; k < 3; ++k) {
        const auto block = paragraph(LaunchTipSamples::meeting()[k]);
        const double height = block.height(inner);
        painter.save();
        painter.setOpacity(frame.cardOpacity * frame.paragraphOpacity[k]);
        block.paint(painter, QRectF(card.left() + 16, y + frame.paragraphDrop[k], inner, height));
        painter.restore();
        y += height + 9;
    }
    painter.restore();

    // The file chip, on top.
    const QFont name = Typography::font(Family::inter, 14, 600);
    const QString file = QStringLiteral("Meeting.mp3");
    const double nameWidth = QFontMetricsF(name).horizontalAdvance(file);
    const QSizeF chipSize(14 + 24 + 9 + nameWidth + 14, 14 + 24 + 14);
    const QPointF centre = area.center() + frame.chipOffset;
    const QRectF chip(centre - QPointF(chipSize.width() / 2, chipSize.height() / 2), chipSize);
    painter.save();
    painter.setOpacity(frame.chipOpacity);
    painter.translate(centre);
    painter.scale(frame.chipScale, frame.chipScale);
    painter.translate(-centre);
    HardShadow::uniform(3, Theme::ink(), 10).paint(painter, chip);
    fillOutlined(painter, chip, 10, Theme::card(), QPen(Theme::ink(), 1.5));
    WMIconView { WMIcon::transcribe(), 24, Theme::accent() }.paint(painter, chip.topLeft() + QPointF(14, 14));
    painter.setFont(name);
    painter.setPen(Theme::ink());
    painter.drawText(QRectF(chip.left() + 14 + 24 + 9, chip.top(), nameWidth + 1, chip.height()),
        Qt::AlignVCenter | Qt::AlignLeft, file);
    painter.restore();
}

void LaunchTipDemo::paintRecordingLock(QPainter& painter)
{
    const auto& frame = handsFree_;
    const double total = keyRowHeight + 40 + 38;
    const double top = (height() - total) / 2;

    // The key row: dictation key, "+", lock key, centred.
    const QFont plusFont = Typography::font(Family::bricolage, 18, Typography::heavy);
    const QString plus = QStringLiteral("+");
    const double plusWidth = QFontMetricsF(plusFont).horizontalAdvance(plus);
    const double first = frame.dictationKey.shownWidth();
    const double second = frame.lockKey.shownWidth();
    const double rowWidth = first + keySpacing + plusWidth + keySpacing + second;
    double x = (width() - rowWidth) / 2;
    const double rowCentre = top + keyRowHeight / 2;
    paintKey(painter, frame.dictationKey, firstKey_, QPointF(x + first / 2, rowCentre));
    x += first + keySpacing;
    painter.setFont(plusFont);
    painter.setPen(Theme::ink());
    painter.drawText(QRectF(x, top, plusWidth + 1, keyRowHeight), Qt::AlignCenter, plus);
    x += plusWidth + keySpacing;
    paintKey(painter, frame.lockKey, secondKey_, QPointF(x + second / 2, rowCentre));

    // The pill, in a frame 38 high so the stack stays put as it grows, shifted 12 down.
    const QSizeF size = pillSize_.value();
    const QPointF pillCentre(width() / 2.0, top + keyRowHeight + 40 + 19 + 12);
    const QRectF body(pillCentre - QPointF(size.width() / 2, size.height() / 2), size);
    LaunchTipPill { frame.stage, frame.borderWidth, frame.level, frame.processingElapsed, reduceMotion_,
        lockedHeights_ }
        .paint(painter, body, seconds());
}

void LaunchTipDemo::paintPolish(QPainter& painter)
{
    const auto& frame = polish_;
    const double boxHeight = height() - 2 - 2 - 18 - keyRowHeight;
    const QRectF box(0, 2, width(), boxHeight);
    fillOutlined(painter, box, 10, Theme::card(), QPen(Theme::line(), 1.5));
    const QRectF text = box.adjusted(14, 14, -14, -14);
    painter.save();
    painter.setClipRect(box.adjusted(1.5, 1.5, -1.5, -1.5));
    const QFont font = Typography::font(Family::inter, 13);
    const double clean = cleanShown_.value();
    if (clean < 1) {
        painter.save();
        painter.setOpacity(1 - clean);
        const QString& raw = LaunchTipSamples::raw();
        LaunchTipTextBlock { raw, font, 1.5, Theme::ink(),
            LaunchTipSamples::clusterPrefixLength(raw, frame.highlighted), withAlpha(Theme::accent(), 0.22) }
            .paint(painter, text);
        painter.restore();
    }
    if (clean > 0) {
        painter.save();
        painter.setOpacity(clean);
        LaunchTipTextBlock { LaunchTipSamples::clean(), font, 1.5, Theme::ink(), 0, {} }.paint(painter, text);
        painter.restore();
    }
    painter.restore();

    const double rowCentre = box.bottom() + 18 + keyRowHeight / 2;
    paintKey(painter, frame.key, firstKey_, QPointF(48 + frame.key.shownWidth() / 2, rowCentre));
    if (frame.pillOpacity > 0) {
        painter.save();
        painter.setOpacity(frame.pillOpacity);
        painter.translate(width() / 2.0 - 50, rowCentre - 19);
        ProcessingPillIllustration { ProcessingPillIllustration::Kind::polishing, reduceMotion_,
            frame.pillElapsed }
            .paint(painter);
        painter.restore();
    }
}

void LaunchTipDemo::paintKey(
    QPainter& painter, const LaunchTipKeycap& key, const KeyPress& press, QPointF centre)
{
    const QPixmap& picture = keyPicture(key);
    const QSizeF size = picture.deviceIndependentSize();
    const double amount = press.amount.value();
    // The squash follows the press on its way down and back up.
    LaunchTipKeycap down = key;
    down.pressed = true;
    const double scaleX = 1 + (down.scaleX() - 1) * amount;
    const double scaleY = 1 + (down.scaleY() - 1) * amount;
    painter.save();
    painter.translate(centre + QPointF(0, LaunchTipKeycap::pressedDepth * amount));
    painter.scale(scaleX, scaleY);
    painter.drawPixmap(QPointF(-size.width() / 2, -size.height() / 2), picture);
    painter.restore();
}

const QPixmap& LaunchTipDemo::keyPicture(const LaunchTipKeycap& key)
{
    auto found = keyPictures_.find({ key.text, key.pressed, key.shownWidth() });
    if (found == keyPictures_.end()) {
        FnKeycap cap(key.look());
        cap.resize(cap.sizeHint());
        found = keyPictures_.emplace(std::tuple(key.text, key.pressed, key.shownWidth()), cap.grab()).first;
    }
    return found->second;
}

} // namespace tessary
