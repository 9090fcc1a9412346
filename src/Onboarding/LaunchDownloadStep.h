#pragma once

#include "Components/KitContainer.h"

#include <QString>

class QShowEvent;

namespace tessary {

class FrameTicker;
class LaunchDownloadStatus;
class LaunchFooter;
class LaunchHeader;
class OnboardingModel;

// The setup page of the models step: both model rows and one button that starts the downloads, retries
// them after a failure, and moves on once they run. It fetches the maker's manifest when it appears (its
// first show: the window coming back is the controller's matter), so the sizes can switch to its figures.
class LaunchDownloadStep final : public KitContainer {
    Q_OBJECT

public:
    static constexpr const char* title = "Download your models.";
    static constexpr const char* subtitle = "Two models power Tessary. Both run on your computer.";

    // Model and ticker must outlive the page.
    LaunchDownloadStep(OnboardingModel& model, FrameTicker& ticker, QWidget* parent = nullptr);

    // "Download both models" before a start or after a failure, else "Continue".
    static QString footerTitle(const OnboardingModel& model);
    // Starts (or retries) the downloads when needed, then moves on when they were started without failure.
    static void footerAction(OnboardingModel& model);

    LaunchHeader* header() const { return header_; }
    LaunchDownloadStatus* status() const { return status_; }
    LaunchFooter* footer() const { return footer_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refreshFooter();

    OnboardingModel& model_;
    LaunchHeader* header_;
    LaunchDownloadStatus* status_;
    LaunchFooter* footer_;
    bool appeared_ = false;
};

} // namespace tessary
