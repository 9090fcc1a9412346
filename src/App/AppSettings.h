#pragma once

#include "App/AppCategory.h"
#include "App/InsertMethod.h"
#include "App/PolishTier.h"
#include "App/WritingStyle.h"
#include "Data/RecordingRetention.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

// Every user setting with its initial value.
struct AppSettings {
    // The microphone name that stands for the system's default input.
    static constexpr std::string_view automaticMicrophone = "Automatic (system input)";

    static std::map<AppCategory, WritingStyle> generalForEveryCategory();

    std::string pushToTalkKey = "fn";
    bool selectionPolishEnabled = true;
    std::string selectionPolishKey = "left-opt";
    std::string lockKey = "space";
    bool lockKeyEnabled = true;
    std::string microphone = std::string(automaticMicrophone);
    // Recorded on every new file transcription.
    std::string language = "English";
    bool pillVisible = true;
    bool pillRestHidden = false;
    bool keepMicrophoneReady = false;
    bool soundsEnabled = true;
    // Stored as the identifier of the active row.
    std::vector<PolishTier> polishTiers = shippedPolishTiers();
    bool polishEnabled = true;
    WritingStyle defaultStyle = WritingStyle::general;
    std::map<AppCategory, WritingStyle> categoryStyles = generalForEveryCategory();
    InsertMethod insertMethod = InsertMethod::paste;
    bool launchAtLogin = false;
    bool showDockIcon = true;
    // The language of the sidebar and settings labels.
    std::string appLanguage = "English";
    bool byAppStylesEnabled = true;
    bool saveRecordings = false;
    RecordingRetention recordingRetention = RecordingRetention::months(3);
    // The last finite retention count chosen, 1 to 12.
    std::optional<int> lastFiniteRetentionCount;

    friend bool operator==(const AppSettings&, const AppSettings&) = default;
};

} // namespace tessary
