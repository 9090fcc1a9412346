#pragma once

#include <QString>
#include <QUuid>

namespace tessary {

// One saved vocabulary term or replacement as the setup pages list it.
struct OnboardingSavedEntry {
    QUuid id;
    QString text;

    friend bool operator==(const OnboardingSavedEntry&, const OnboardingSavedEntry&) = default;
};

} // namespace tessary
