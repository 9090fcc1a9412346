#include "Dictation/HotkeyStatusNotification.h"

namespace tessary {

HotkeyStatusNotification& HotkeyStatusNotification::shared()
{
    static HotkeyStatusNotification notification;
    return notification;
}

void HotkeyStatusNotification::post()
{
    Q_EMIT posted();
}

} // namespace tessary
