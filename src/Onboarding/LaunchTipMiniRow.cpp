#include "Onboarding/LaunchTipMiniRow.h"

#include "Onboarding/OnboardingText.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace tessary {

namespace {

using Family = Typography::Family;

QString percentText(double fraction)
{
    return QString::number(static_cast<int>(std::floor(std::clamp(fraction, 0.0, 1.0) * 100)))
        + QLatin1Char('%');
}

} // namespace

// The status cell: a label, or a plain button when the row offers to resume or retry.
class LaunchTipMiniRow::Cell final : public QAbstractButton {
public:
    explicit Cell(QWidget* parent)
        : QAbstractButton(parent)
    {
        setFixedSize(statusWidth, rowHeight);
    }

    void present(const Status& status, const QString& rowName)
    {
        status_ = status;
        setFont(Typography::font(Family::inter, 10.5, status.button ? 600 : 500));
        const auto textWidth = QFontMetricsF(font()).horizontalAdvance(status.text);
        setFixedWidth(std::max(statusWidth, static_cast<int>(std::ceil(textWidth))));
        setText(status.text);
        setEnabled(status.button);
        setCursor(status.button ? Qt::PointingHandCursor : Qt::ArrowCursor);
        setAccessibleName(status.button ? status.text + QLatin1Char(' ') + rowName : status.text);
        update();
    }

    const Status& status() const { return status_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(status_.color);
        painter.drawText(rect(), Qt::AlignRight | Qt::AlignVCenter, status_.text);
    }

private:
    Status status_;
};

LaunchTipMiniRow::Status LaunchTipMiniRow::status(const LaunchArtifact& artifact, bool started)
{
    if (artifact.failed) {
        return { QStringLiteral("Retry"), Theme::bad(), true };
    }
    // Nothing to resume: the model page said why, and the Models page offers it later.
    if (artifact.unavailable && !artifact.installed) {
        return { QStringLiteral("Not available now"), OnboardingText::secondary(), false };
    }
    if (!started || artifact.installed || artifact.running) {
        if (artifact.ready) {
            return { QString::fromUtf8("\u2713 Ready"), Theme::ok(), false };
        }
        const QString text = artifact.running || artifact.installed ? percentText(artifact.fraction)
                                                                    : QStringLiteral("Waiting");
        return { text, OnboardingText::secondary(), false };
    }
    return { QStringLiteral("Resume"), OnboardingText::secondary(), true };
}

LaunchTipMiniRow::LaunchTipMiniRow(QWidget* parent)
    : QWidget(parent)
    , cell_(new Cell(this))
{
    setFixedHeight(rowHeight);
    connect(cell_, &QAbstractButton::clicked, this, [this] {
        if (artifact_.resume) {
            artifact_.resume();
        }
    });
}

void LaunchTipMiniRow::present(const LaunchArtifact& artifact, bool started)
{
    artifact_ = artifact;
    cell_->present(status(artifact, started), artifact.name);
    placeCell();
    setToolTip(QString::fromStdString(artifact.caption));
    update();
}

QAbstractButton* LaunchTipMiniRow::statusCell() const
{
    return cell_;
}

QColor LaunchTipMiniRow::barColor() const
{
    return artifact_.ready ? Theme::ok() : Theme::accent();
}

double LaunchTipMiniRow::barFraction() const
{
    return std::clamp(artifact_.fraction, 0.0, 1.0);
}

void LaunchTipMiniRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeCell();
}

void LaunchTipMiniRow::placeCell()
{
    cell_->move(width() - cell_->width(), 0);
}

void LaunchTipMiniRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(Typography::font(Family::inter, 11.5, 600));
    painter.setPen(Theme::ink());
    painter.drawText(QRectF(0, 0, nameWidth, rowHeight), Qt::AlignLeft | Qt::AlignVCenter, artifact_.name);

    const double left = nameWidth + 10;
    const double right = width() - cell_->width() - 10;
    const QRectF track(left, (rowHeight - barHeight) / 2, std::max(right - left, 0.0), barHeight);
    QColor trackColor = Theme::accent();
    trackColor.setAlphaF(0.13f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(trackColor);
    painter.drawRoundedRect(track, barHeight / 2, barHeight / 2);
    const QRectF filled(track.left(), track.top(), track.width() * barFraction(), barHeight);
    if (filled.width() > 0) {
        painter.setBrush(barColor());
        painter.drawRoundedRect(filled, barHeight / 2, barHeight / 2);
    }
}

} // namespace tessary
