#include "App/QtGeneralPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

namespace tessary {

bool QtGeneralPasteboard::setPlainText(const std::string& text)
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        log_.error("clipboard: no desktop session, copy dropped");
        return false;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QString::fromStdString(text), QClipboard::Clipboard);
    if (!clipboard->ownsClipboard()) {
        log_.error("clipboard: the desktop did not take the copy");
        return false;
    }
    return true;
}

} // namespace tessary
