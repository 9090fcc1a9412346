#include "Pill/PanelAnnouncer.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace tessary {

namespace {

// The status element: a widget that draws nothing and takes no input, described as a status bar.
class AnnouncementStatus final : public QWidget {
public:
    explicit AnnouncementStatus(QWidget& panel)
        : QWidget(&panel)
    {
        setObjectName(QLatin1String(name));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(0, 0, 1, 1);
        show();
    }

    static constexpr const char* name = "PillAnnouncement";

    // Qt asks with each class name of the object's hierarchy; this class has no meta-object of its own, so
    // it is recognised by its object name.
    static QAccessibleInterface* describe(const QString& className, QObject* object)
    {
        if (className == QLatin1String("QWidget") && object->objectName() == QLatin1String(name)) {
            return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::StatusBar);
        }
        return nullptr;
    }
};

} // namespace

void PanelAnnouncer::attach(QWidget& panel)
{
    if (status_) {
        return;
    }
    static const bool installed = [] {
        QAccessible::installFactory(&AnnouncementStatus::describe);
        return true;
    }();
    (void)installed;
    status_ = new AnnouncementStatus(panel);
}

void PanelAnnouncer::announce(const std::string& text)
{
    if (!status_) {
        return;
    }
    // The same text twice must be spoken twice: clear the name first, so the second is a change too.
    const QString name = QString::fromStdString(text);
    if (status_->accessibleName() == name) {
        status_->setAccessibleName(QString());
    }
    status_->setAccessibleName(name);
}

} // namespace tessary
