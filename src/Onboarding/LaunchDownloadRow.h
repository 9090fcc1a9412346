#pragma once

#include "Onboarding/LaunchArtifact.h"

#include <QWidget>

#include <optional>
#include <vector>

class QHBoxLayout;

namespace tessary {

class LaunchCard;
class LaunchDownloadBar;
class LaunchTextButton;
class OnboardingBadge;
class OnboardingWrappedText;

// One model row of the download page: symbol, name, description, size and status control on a card, the
// progress bar and caption line once downloads were started, and the "Required" badge. Compact rows drop
// the descriptions, the size and the badge.
class LaunchDownloadRow final : public QWidget {
    Q_OBJECT

public:
    LaunchDownloadRow(const LaunchArtifact& artifact, bool controls, bool compact, QWidget* parent = nullptr);

    // Shows the artifact's values; started is whether the user has started the downloads.
    void present(const LaunchArtifact& artifact, bool started);

    LaunchArtifact::Control control() const { return control_; }
    // The status control's buttons, leading to trailing.
    std::vector<LaunchTextButton*> buttons() const;
    bool showsReadyMark() const;
    bool showsProgress() const;
    double barFraction() const;
    QString sizeText() const;
    QString captionText() const;
    QString captionHelp() const;
    bool captionIsError() const;
    bool showsRequired() const;

private:
    void buildControl();
    void addButton(const QString& title, bool filled, void (LaunchDownloadRow::*run)());
    void runPause();
    void runCancel();
    void runResume();

    bool controls_;
    bool compact_;
    LaunchArtifact artifact_;
    std::optional<LaunchArtifact::Control> built_;
    LaunchArtifact::Control control_ = LaunchArtifact::Control::none;
    bool builtPausable_ = false;
    bool builtFailed_ = false;
    OnboardingWrappedText* size_ = nullptr;
    QWidget* controlBox_;
    QHBoxLayout* controlLayout_;
    OnboardingWrappedText* readyMark_ = nullptr;
    std::vector<LaunchTextButton*> buttons_;
    QWidget* progress_;
    LaunchDownloadBar* bar_;
    OnboardingWrappedText* caption_;
    OnboardingBadge* required_ = nullptr;
};

} // namespace tessary
