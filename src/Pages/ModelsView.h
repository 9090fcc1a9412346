#pragma once

#include "Components/KitContainer.h"
#include "Delivery/TierManifest.h"
#include "Pages/ModelsPageServices.h"
#include "Pages/TierControlPlan.h"
#include "Pages/TierDownloadStarter.h"
#include "Pages/TierManifestReloads.h"
#include "Pages/TierPhaseWatch.h"
#include "Speech/RunningSpeechModel.h"

#include <QPointer>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QVBoxLayout;

namespace tessary {

class AppState;
class CardNote;
class DownloadBar;
class FrameTicker;
struct SpeechCardPlan;

// The Models page: the speech model card and the cleanup model card side by side, then a card for each
// newly offered tier and, in review builds, an example one. On opening it reads the installed-tier manifest
// and the speech model's presence off the main thread, and fetches the remote manifest; every change of a
// tier's download phase (not a mere progress tick) reads the manifest again and refreshes the model diff.
class ModelsView : public KitContainer {
    Q_OBJECT

public:
    static constexpr const char* subtitle = "Speech becomes text, then a small on-device model cleans it up. "
                                            "Your audio and writing stay on this computer.";
    static constexpr double cardMinimumHeight = 192;

    ModelsView(FrameTicker& ticker, AppState& state, ModelsPageServices services, QWidget* parent = nullptr);
    ~ModelsView() override;

    // The manifest under the build's model root, creating the root and its llm folder; none when the file
    // is missing or does not decode. Reads the disk.
    static std::optional<TierManifest> loadManifest(const BuildInfo& build);

    const std::optional<TierManifest>& manifest() const { return reloads_.manifest(); }
    const TierPhaseWatch& phases() const { return watch_; }
    // The appearance task has run to its end.
    bool hasAppeared() const { return appeared_; }

    bool isDeployed(const PolishTier& tier) const;
    bool isUpdatable(const PolishTier& tier) const;
    std::string tierStatus(const PolishTier& tier) const;

private:
    Async<void> appear();
    // Reloads the manifest and refreshes the diff when the tiers' phases changed.
    void reactToStates();
    void reloadManifest();
    // Moves the shown progress in place when only progress changed, else builds the cards anew: a control
    // under the pointer stays, so a press on Pause or Cancel survives the download's ticks.
    void refresh();
    bool followProgress();
    void rebuild();
    // Reads the speech model on disk again and rebuilds when another one runs now (a download replaced it).
    void rereadRunningSpeech();

    QWidget* speechCard();
    QWidget* polishCard();
    QWidget* polishRow(const PolishTier& tier, bool isLast);
    QWidget* polishControl(
        const PolishTier& tier, bool deployed, bool updatable, const std::string& downloadTitle);
    QWidget* newModelCard(const PolishTier& tier);
    QWidget* newModelPreviewCard();
    QWidget* newModelCardFrame(
        const QString& name, const QString& detail, const QString& size, bool preview, QWidget* control);
    SpeechCardPlan speechPlan() const;
    TierControlPlan tierPlan(
        const PolishTier& tier, bool deployed, bool updatable, const std::string& downloadTitle) const;
    QWidget* speechControl(const SpeechCardPlan& plan, DownloadBar*& bar);
    QString polishNote() const;
    void setPolishOn(bool on);

    FrameTicker& ticker_;
    AppState& state_;
    ModelsPageServices services_;
    // The speech model the page names, read with each reload.
    RunningSpeechModel runningSpeech_;
    // Why the last fetch of the maker's manifest failed, shown on the cleanup card.
    std::optional<std::string> manifestFailure_;
    TierDownloadStarter starter_;
    TierManifestReloads reloads_;
    TierPhaseWatch watch_;
    QVBoxLayout* cards_;
    QWidget* content_ = nullptr;
    QPointer<CardNote> note_;
    // Replaced cards waiting for their deletion; they refer to the page, so they go with it at the latest.
    std::vector<QPointer<QWidget>> retired_;
    // One per shown progress: takes the current state in place, or answers false when the cards must change.
    std::vector<std::function<bool()>> followers_;
    bool appeared_ = false;
};

} // namespace tessary
