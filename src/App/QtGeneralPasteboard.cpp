#include "App/QtGeneralPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

namespace tessary {

void QtGeneralPasteboard::setPlainText(const std::string& text)
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        log_.error("clipboard: no desktop session, copy dropped");
        return;
    }
    QGuiApplication::clipboard()->setText(QString::fromStdString(text), QClipboard::Clipboard);
}

} // namespace tessary
