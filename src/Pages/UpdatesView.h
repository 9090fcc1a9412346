#pragma once

#include "Components/KitContainer.h"

#include <QString>

#include <string>

class QVBoxLayout;

namespace tessary {

class AppState;
class CardNote;
class FrameTicker;
class SettingsRow;
class ToyButton;
class UpdateController;
class WMToggle;

// The main window's Updates page: the installed version with the state of the application update and a
// check (or download) on demand, the switch for automatic downloads, and under the card the note of a
// review build's preview. Everything it shows is read from the update controller and redrawn on each of its
// changes; its controls act only through the controller.
class UpdatesView final : public KitContainer {
    Q_OBJECT

public:
    static constexpr const char* subtitleText = "Tessary checks for new versions in the background. Install "
                                                "them with your package manager or from the download page.";
    static constexpr const char* previewNoteText
        = "App update preview \u2014 your installed app stays unchanged.";

    // `version`: the installed version; empty shows an em dash.
    UpdatesView(FrameTicker& ticker, AppState& state, UpdateController& updates, std::string version,
        QWidget* parent = nullptr);

    // The version row's subtitle for the controller's state now.
    static QString statusText(const UpdateController& updates);
    // The label of the version row's button; none when the row shows "Ready" instead.
    static QString buttonLabel(const UpdateController& updates);

    SettingsRow& versionRow() const { return *versionRow_; }
    // None while the row shows "Ready".
    ToyButton* checkButton() const { return checkButton_; }
    SettingsRow& automaticRow() const { return *automaticRow_; }
    WMToggle& automaticToggle() const { return *automaticToggle_; }
    // None outside a preview.
    CardNote* previewNote() const { return previewNote_; }

private:
    SettingsRow* buildVersionRow();
    void showStatus();

    FrameTicker& ticker_;
    AppState& state_;
    UpdateController& updates_;
    QString version_;
    QVBoxLayout* card_ = nullptr;
    SettingsRow* versionRow_ = nullptr;
    ToyButton* checkButton_ = nullptr;
    SettingsRow* automaticRow_ = nullptr;
    WMToggle* automaticToggle_ = nullptr;
    CardNote* previewNote_ = nullptr;
};

} // namespace tessary
