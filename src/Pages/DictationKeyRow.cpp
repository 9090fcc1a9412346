#include "Pages/DictationKeyRow.h"

#include "Components/KitText.h"
#include "Theme/Theme.h"
#include "Theme/ThemeMetrics.h"
#include "Theme/Typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

namespace tessary {

DictationKeyRow::DictationKeyRow(std::vector<QWidget*> controls, QWidget* parent)
    : KitContainer(parent)
    , label_(new KitText({}, Typography::font(Typography::Family::inter, 13.5, 600, 0.2), Theme::ink(),
          KitText::Lines::wrap))
    , sub_(new QLabel)
{
    using M = Theme::Metrics;
    sub_->setFont(Typography::font(Typography::Family::inter, 11.5, Typography::regular, 0.2));
    QPalette palette = sub_->palette();
    palette.setColor(QPalette::WindowText, Theme::muted());
    sub_->setPalette(palette);
    sub_->setWordWrap(true);
    sub_->setTextFormat(Qt::RichText);
    sub_->setTextInteractionFlags(Qt::NoTextInteraction);

    auto* column = new QWidget;
    auto* texts = new QVBoxLayout(column);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(static_cast<int>(M::srowSubGap));
    texts->addWidget(label_);
    texts->addWidget(sub_);

    auto* group = new QWidget;
    auto* controlsLayout = new QHBoxLayout(group);
    controlsLayout->setContentsMargins(0, 0, 0, 0);
    controlsLayout->setSpacing(static_cast<int>(Theme::s8));
    for (QWidget* control : controls)
        controlsLayout->addWidget(control, 0, Qt::AlignVCenter);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, static_cast<int>(M::srowPadV), 0, static_cast<int>(M::srowPadV));
    row->setSpacing(static_cast<int>(M::srowGap));
    row->addWidget(column, 1, Qt::AlignVCenter);
    row->addWidget(group, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void DictationKeyRow::setLabel(const QString& label)
{
    label_->setText(label);
}

void DictationKeyRow::setSub(const QString& sub)
{
    sub_->setText(sub.toHtmlEscaped());
}

void DictationKeyRow::setSubPieces(const std::vector<QString>& pieces)
{
    QString html;
    for (std::size_t index = 0; index < pieces.size(); ++index) {
        const QString piece = pieces[index].toHtmlEscaped();
        html += index % 2 == 1 ? QStringLiteral("<b>%1</b>").arg(piece) : piece;
    }
    sub_->setText(html);
}

QString DictationKeyRow::subText() const
{
    return QTextDocumentFragment::fromHtml(sub_->text()).toPlainText();
}

void DictationKeyRow::paintBackground(QPainter& painter)
{
    painter.fillRect(QRectF(0, height() - dividerHeight, width(), dividerHeight), Theme::line());
}

} // namespace tessary
