#include "Pages/TranscribeDropTarget.h"

#include "App/WMIcon.h"
#include "Components/KitPaint.h"
#include "Components/KitText.h"
#include "Components/ToyButton.h"
#include "Pages/TranscribeFormats.h"
#include "Theme/ContinuousRoundedRect.h"
#include "Theme/FrameTicker.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"
#include "Theme/WMIconView.h"

#include <QDropEvent>
#include <QFontMetricsF>
#include <QMimeData>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace tessary {

namespace {

class DropTargetTrayIcon final : public QWidget {
public:
    DropTargetTrayIcon()
    {
        setFixedSize(36, 36);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        WMIconView { WMIcon::dropTray(), 36, Theme::ink() }.paint(painter);
    }
};

// The format chips, 6 apart: each label on a card plaque with a thin ink border.
class DropTargetFormatChips final : public QWidget {
public:
    DropTargetFormatChips()
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(sizeHint());
    }

    QSize sizeHint() const override
    {
        double width = 0;
        for (const QRectF& chip : chips()) {
            width = chip.right();
        }
        return { static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(chipHeight())) };
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(chipFont());
        painter.setPen(Theme::ink());
        auto rects = chips();
        for (std::size_t i = 0; i < rects.size(); ++i) {
            KitPaint::plaque(painter, rects[i], 6, Theme::card(), Theme::ink(), 1.5);
            painter.setPen(Theme::ink());
            auto label = TranscribeFormats::labels[i];
            painter.drawText(rects[i], Qt::AlignCenter, QString::fromLatin1(label.data(), label.size()));
        }
    }

private:
    static QFont chipFont() { return Typography::font(Typography::Family::inter, 8.5, Typography::bold); }
    static double chipHeight() { return QFontMetricsF(chipFont()).height() + 4; }

    static std::vector<QRectF> chips()
    {
        QFontMetricsF metrics(chipFont());
        std::vector<QRectF> rects;
        double x = 0;
        for (auto label : TranscribeFormats::labels) {
            double width = metrics.horizontalAdvance(QString::fromLatin1(label.data(), label.size())) + 14;
            rects.emplace_back(x, 0, width, chipHeight());
            x += width + 6;
        }
        return rects;
    }
};

} // namespace

TranscribeDropTarget::TranscribeDropTarget(FrameTicker& ticker, std::function<void()> onBrowse,
    std::function<bool(const QList<QUrl>&)> onDrop, QWidget* parent)
    : KitContainer(parent)
    , onBrowse_(std::move(onBrowse))
    , onDrop_(std::move(onDrop))
    , hover_(ticker, 0.0)
{
    setAcceptDrops(true);
    setCursor(Qt::PointingHandCursor);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 36, 20, 36);
    column->setSpacing(9);
    column->addWidget(new DropTargetTrayIcon, 0, Qt::AlignHCenter);
    column->addWidget(
        new KitText(QStringLiteral("Drop audio or video here"),
            Typography::font(Typography::Family::bricolage, 16, Typography::bold, 0.55), Theme::ink()),
        0, Qt::AlignHCenter);
    column->addWidget(
        new KitText(QStringLiteral("or"),
            Typography::font(Typography::Family::inter, 12, Typography::regular, 0.2), Theme::muted()),
        0, Qt::AlignHCenter);
    browse_ = new ToyButton(ticker, QStringLiteral("Browse files…"), ToyButtonKind::lite);
    connect(browse_, &QAbstractButton::clicked, this, [this] { onBrowse_(); });
    column->addWidget(browse_, 0, Qt::AlignHCenter);
    column->addSpacing(4);
    column->addWidget(new DropTargetFormatChips, 0, Qt::AlignHCenter);
    connect(&ticker, &FrameTicker::frame, this, [this] {
        if (hover_.isAnimating()) {
            update();
        }
    });
}

void TranscribeDropTarget::setHovering(bool hovering)
{
    if (hovering == hovering_) {
        return;
    }
    hovering_ = hovering;
    hover_.animateTo(hovering ? 1.0 : 0.0, Theme::hover());
    update();
}

QColor TranscribeDropTarget::fieldColor() const
{
    return KitPaint::mix(Theme::alt(), Theme::dropHover(), hover_.value());
}

void TranscribeDropTarget::paintBackground(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF bounds(rect());
    KitPaint::fill(painter, bounds, radius, fieldColor());
    QPen dashes(Theme::ink(), 2.5, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    dashes.setMiterLimit(10);
    // Dash lengths are in pen widths: 7 on, 5 off.
    dashes.setDashPattern({ 7 / 2.5, 5 / 2.5 });
    dashes.setDashOffset(0);
    painter.setPen(dashes);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(
        ContinuousRoundedRect { bounds.adjusted(1.25, 1.25, -1.25, -1.25), radius - 1.25 }.path());
}

void TranscribeDropTarget::enterEvent(QEnterEvent* event)
{
    KitContainer::enterEvent(event);
    setHovering(true);
}

void TranscribeDropTarget::leaveEvent(QEvent* event)
{
    KitContainer::leaveEvent(event);
    setHovering(false);
}

void TranscribeDropTarget::mousePressEvent(QMouseEvent* event)
{
    event->setAccepted(event->button() == Qt::LeftButton);
}

void TranscribeDropTarget::mouseReleaseEvent(QMouseEvent* event)
{
    QPainterPath field = ContinuousRoundedRect { QRectF(rect()), radius }.path();
    if (event->button() == Qt::LeftButton && field.contains(event->position())) {
        onBrowse_();
    }
}

void TranscribeDropTarget::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
        setHovering(true);
    }
}

void TranscribeDropTarget::dragMoveEvent(QDragMoveEvent* event)
{
    event->acceptProposedAction();
}

void TranscribeDropTarget::dragLeaveEvent(QDragLeaveEvent* event)
{
    KitContainer::dragLeaveEvent(event);
    setHovering(false);
}

void TranscribeDropTarget::dropEvent(QDropEvent* event)
{
    bool taken = onDrop_(event->mimeData()->urls());
    if (taken) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
    setHovering(false);
}

} // namespace tessary
