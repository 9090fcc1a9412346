#include "Pages/TranscriptPdf.h"

#include "Pages/ExportError.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

namespace tessary::TranscriptPdf {

namespace {

// At 72 dots per inch one unit of the painter is one PDF point.
constexpr int resolution = 72;
const QRectF textArea(margin, margin, pageWidth - 2 * margin, pageHeight - 2 * margin);

QFont font(bool bold, qreal points)
{
    auto result = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    result.setBold(bold);
    result.setPointSizeF(points);
    return result;
}

// The title, two line feeds and the body. A line feed, a carriage return and the pair of both each end one
// line: they become line separators, which QTextLayout breaks at (the carriage return of a pair stays and
// draws nothing). Each is one UTF-16 unit, so positions in the text stay those of the original.
QString documentText(std::string_view title, std::string_view body, int& titleLength)
{
    auto text = QString::fromUtf8(title.data(), qsizetype(title.size())) + QStringLiteral("\n\n");
    titleLength = int(text.size());
    text += QString::fromUtf8(body.data(), qsizetype(body.size()));
    for (qsizetype index = 0; index < text.size(); ++index) {
        auto c = text[index];
        bool pairedReturn = c == u'\r' && index + 1 < text.size() && text[index + 1] == u'\n';
        if (c == u'\n' || (c == u'\r' && !pairedReturn)) {
            text[index] = QChar::LineSeparator;
        }
    }
    return text;
}

QTextCharFormat format(const QFont& font)
{
    QTextCharFormat result;
    result.setFont(font);
    result.setForeground(Qt::black);
    return result;
}

// Breaks the whole text into lines of the text area's width, once.
void layOut(QTextLayout& layout, int titleLength)
{
    layout.setFormats({
        { 0, titleLength, format(font(true, 18)) },
        { titleLength, int(layout.text().size()) - titleLength, format(font(false, 12)) },
    });
    layout.beginLayout();
    qreal y = 0;
    for (auto line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(textArea.width());
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
}

// Draws the lines from `first` that fit in the text area; returns how many UTF-16 units they show and moves
// `first` past them.
int drawPage(QPainter& painter, const QTextLayout& layout, int& first)
{
    if (first >= layout.lineCount()) {
        return 0;
    }
    const qreal top = layout.lineAt(first).y();
    int shown = 0;
    for (; first < layout.lineCount(); ++first) {
        auto line = layout.lineAt(first);
        if (line.y() + line.height() - top > textArea.height()) {
            break;
        }
        line.draw(&painter, QPointF(textArea.left(), textArea.top() - top));
        shown += line.textLength();
    }
    return shown;
}

void drawPages(QPdfWriter& writer, const QTextLayout& layout)
{
    QPainter painter;
    if (!painter.begin(&writer)) {
        throw ExportError::pdfRenderingFailed();
    }
    painter.setPen(Qt::black);
    const auto length = int(layout.text().size());
    int position = 0;
    int line = 0;
    while (position < length) {
        if (position > 0 && !writer.newPage()) {
            throw ExportError::pdfRenderingFailed();
        }
        auto shown = drawPage(painter, layout, line);
        if (shown == 0) {
            break;
        }
        position += shown;
    }
    painter.end();
}

} // namespace

std::string render(std::string_view title, std::string_view body)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) {
        throw ExportError::pdfRenderingFailed();
    }
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(resolution);
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(pageWidth, pageHeight), QPageSize::Point),
            QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        int titleLength = 0;
        QTextLayout layout(documentText(title, body, titleLength), font(false, 12), &writer);
        layOut(layout, titleLength);
        drawPages(writer, layout);
    }
    buffer.close();
    if (bytes.isEmpty()) {
        throw ExportError::pdfRenderingFailed();
    }
    return bytes.toStdString();
}

} // namespace tessary::TranscriptPdf
