#pragma once

#include <QString>
#include <QWidget>

#include <string>

namespace tessary {

class OnboardingBadge;

// One permission of the permissions page on a raised card: its symbol on an outlined tile, title and
// detail, and the "On ✓" badge once it is granted.
class LaunchPermissionCard final : public QWidget {
    Q_OBJECT

public:
    static constexpr int tileSize = 46;
    static constexpr double tileRadius = 12;

    LaunchPermissionCard(const std::string& symbol, const QString& title, const QString& detail, bool granted,
        QWidget* parent = nullptr);

    void setGranted(bool granted);
    bool showsBadge() const;

private:
    OnboardingBadge* badge_;
};

} // namespace tessary
