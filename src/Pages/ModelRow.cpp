#include "Pages/ModelRow.h"

#include "Components/KitText.h"
#include "Components/MBadge.h"
#include "Theme/Theme.h"
#include "Theme/ThemeMetrics.h"
#include "Theme/Typography.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace tessary {

namespace {

QFont modelRowStatusFont()
{
    return Typography::font(Typography::Family::inter, 9.5, Typography::bold);
}

// The status line: one line, shortened in the middle when it does not fit.
class ModelRowStatusLine final : public QWidget {
public:
    explicit ModelRowStatusLine(const QString& text)
        : text_(text)
    {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }

    void setText(const QString& text)
    {
        text_ = text;
        updateGeometry();
        update();
    }
    QString shown() const
    {
        return QFontMetricsF(modelRowStatusFont()).elidedText(text_, Qt::ElideMiddle, width());
    }
    QSize sizeHint() const override
    {
        QFontMetricsF metrics(modelRowStatusFont());
        return { static_cast<int>(std::ceil(metrics.horizontalAdvance(text_))),
            static_cast<int>(std::ceil(metrics.height())) };
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(modelRowStatusFont());
        painter.setPen(Theme::muted());
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown());
    }

private:
    QString text_;
};

} // namespace

ModelRow::ModelRow(QString initial, const WMIcon* icon, bool active, QString name, QString descriptor,
    QString status, bool isLast, QWidget* trailing, QWidget* parent)
    : QWidget(parent)
    , badge_(new MBadge(std::move(initial), icon, active))
    , status_(std::move(status))
    , statusLine_(new ModelRowStatusLine(status_))
    , isLast_(isLast)
    , trailing_(trailing)
{
    double padding = std::max(Theme::Metrics::modelrowPadV, verticalPadding);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, static_cast<int>(padding), 0, static_cast<int>(padding));
    column->setSpacing(12);

    auto* top = new QHBoxLayout;
    top->setSpacing(static_cast<int>(Theme::Metrics::modelrowGap));
    top->addWidget(badge_, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(static_cast<int>(Theme::Metrics::titleSubGap));
    texts->addWidget(new KitText(std::move(name),
        Typography::font(Typography::Family::inter, 14, Typography::bold, 0.2), Theme::ink()));
    texts->addWidget(new KitText(std::move(descriptor),
        Typography::font(Typography::Family::inter, 11.5, Typography::regular, 0.2), Theme::muted(),
        KitText::Lines::wrap));
    texts->addWidget(statusLine_);
    top->addLayout(texts, 1);
    column->addLayout(top);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    if (trailing_) {
        bottom->addWidget(trailing_, 0, Qt::AlignVCenter);
    }
    column->addLayout(bottom);
}

void ModelRow::setStatus(QString status)
{
    status_ = std::move(status);
    static_cast<ModelRowStatusLine*>(statusLine_)->setText(status_);
}

QString ModelRow::shownStatus() const
{
    return static_cast<const ModelRowStatusLine*>(statusLine_)->shown();
}

void ModelRow::paintEvent(QPaintEvent*)
{
    if (isLast_) {
        return;
    }
    QPainter painter(this);
    painter.fillRect(QRectF(0, height() - 1.5, width(), 1.5), Theme::line());
}

} // namespace tessary
