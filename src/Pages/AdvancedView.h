#pragma once

#include "Components/KitContainer.h"
#include "Data/RecordingRetention.h"
#include "Pages/AdvancedPageServices.h"
#include "Platform/Notifications/NotificationAuthorization.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class QLabel;
class QWidget;

namespace tessary {

class AppState;
class FrameTicker;
class MiniSpinner;
class QuickPolishChordChip;
class SegControl;
class SelChip;
class ToyButton;
class ValueChipMenu;
class WMToggle;

// The main window's Advanced page: insertion, launch at login, the taskbar icon and the label language;
// the Quick Polish switch and chord; recordings and how long they are kept; desktop notifications for
// notices; erasing and resetting; and the third-party notices. Each control writes its setting on the state,
// then calls the matching command. Shortening the recordings window, erasing and resetting ask first.
class AdvancedView : public KitContainer {
    Q_OBJECT

public:
    struct Chord {
        std::string_view name;
        std::string_view label;
    };
    static constexpr std::array<Chord, 4> chords { { { "left-opt", "Left Alt" }, { "right-opt", "Right Alt" },
        { "ctrl+opt", "Ctrl+Alt" }, { "cmd+opt", "Super+Alt" } } };
    static constexpr std::array<std::string_view, 5> languages { "English", "Svenska", "Deutsch", "Français",
        "Español" };
    static constexpr std::string_view noticesEnabledKey = platform::noticeNotificationsEnabledKey;
    static constexpr double changingLoginOpacity = 0.6;

    AdvancedView(
        FrameTicker& ticker, AppState& state, AdvancedPageServices services, QWidget* parent = nullptr);

    // The chord's label; "Left Alt" for a name outside the four.
    static QString polishKeyLabel(std::string_view name);
    // The bundled notices document.
    static QString noticesDocument();

    bool noticeBannersEnabled() const { return noticeBannersEnabled_; }
    void setNoticeBannersEnabled(bool enabled);
    bool showingThirdPartyLicenses() const { return showingThirdPartyLicenses_; }
    std::optional<int> lastFiniteRetentionCount() const { return lastFiniteRetentionCount_; }

    SegControl& insertMethodControl() const { return *insertMethod_; }
    WMToggle& launchToggle() const { return *launchToggle_; }
    MiniSpinner& launchSpinner() const { return *launchSpinner_; }
    WMToggle& taskbarToggle() const { return *taskbarToggle_; }
    ValueChipMenu& languageChip() const { return *languageChip_; }
    WMToggle& quickPolishToggle() const { return *quickPolishToggle_; }
    QuickPolishChordChip& chordChip() const { return *chordChip_; }
    WMToggle& saveRecordingsToggle() const { return *saveRecordingsToggle_; }
    ValueChipMenu& countChip() const { return *countChip_; }
    SegControl& unitControl() const { return *unitControl_; }
    SelChip& openFolderChip() const { return *openFolderChip_; }
    WMToggle& notificationsToggle() const { return *notificationsToggle_; }
    ToyButton& eraseButton() const { return *eraseButton_; }
    ToyButton& resetButton() const { return *resetButton_; }
    ToyButton& noticesButton() const { return *noticesButton_; }
    QLabel& noticesText() const { return *noticesText_; }

    // The card's actions, as its controls call them.
    void applyRetention(const RecordingRetention& window);
    void commitRetention(const RecordingRetention& window);
    void requestDeleteAll();
    void requestResetLocal();
    void openRecordingsFolder();

Q_SIGNALS:
    void noticeBannersEnabledChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildGeneralCard();
    QWidget* buildQuickPolishCard();
    QWidget* buildRecordingsCard();
    QWidget* buildNotificationsCard();
    QWidget* buildStorageCard();
    QWidget* buildNoticesCard();

    void chooseInsertMethod(int segment);
    void chooseLanguage(const QString& language);
    bool chordConflicts(std::string_view chord) const;
    void switchQuickPolish(bool enabled);
    void chooseChord(int index);
    void chooseUnit(int segment);
    void chooseCount(const QString& count);
    void switchNotifications(bool enabled);
    void answerNotifications(bool granted);
    void toggleNotices();
    void appear();
    void showLoginChange();
    void showRetention();

    FrameTicker& ticker_;
    AppState& state_;
    AdvancedPageServices services_;
    bool showingThirdPartyLicenses_ = false;
    bool noticeBannersEnabled_;
    std::optional<int> lastFiniteRetentionCount_;
    // Counts flips of the notification switch; an answer to an older flip is dropped.
    std::uint64_t noticeRequestGeneration_ = 0;

    SegControl* insertMethod_ = nullptr;
    MiniSpinner* launchSpinner_ = nullptr;
    WMToggle* launchToggle_ = nullptr;
    WMToggle* taskbarToggle_ = nullptr;
    ValueChipMenu* languageChip_ = nullptr;
    WMToggle* quickPolishToggle_ = nullptr;
    QuickPolishChordChip* chordChip_ = nullptr;
    WMToggle* saveRecordingsToggle_ = nullptr;
    ValueChipMenu* countChip_ = nullptr;
    SegControl* unitControl_ = nullptr;
    SelChip* openFolderChip_ = nullptr;
    WMToggle* notificationsToggle_ = nullptr;
    ToyButton* eraseButton_ = nullptr;
    ToyButton* resetButton_ = nullptr;
    ToyButton* noticesButton_ = nullptr;
    QLabel* noticesText_ = nullptr;
};

} // namespace tessary
