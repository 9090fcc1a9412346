#include "App/AppSettingsCodec.h"

#include "App/PolishModelCatalog.h"

#include <algorithm>
#include <variant>

namespace tessary::AppSettingsCodec {

namespace {

namespace Key {
constexpr std::string_view pushToTalkKey = "wm.pushToTalkKey";
constexpr std::string_view selectionPolishEnabled = "wm.selectionPolishEnabled";
constexpr std::string_view selectionPolishKey = "wm.selectionPolishKey";
constexpr std::string_view lockKey = "wm.lockKey";
constexpr std::string_view lockKeyEnabled = "wm.lockKeyEnabled";
constexpr std::string_view microphone = "wm.microphone";
constexpr std::string_view automaticInputMigration = "wm.automaticInputMigrationV1";
constexpr std::string_view keepMicrophoneReady = "wm.keepMicrophoneReady";
constexpr std::string_view language = "wm.language";
constexpr std::string_view pillVisible = "wm.pillVisible";
constexpr std::string_view pillRestHidden = "wm.pillRestHidden";
constexpr std::string_view soundsEnabled = "wm.soundsEnabled";
constexpr std::string_view polishEnabled = "wm.polishEnabled";
constexpr std::string_view defaultStyle = "wm.defaultStyle";
constexpr std::string_view insertMethod = "wm.insertMethod";
constexpr std::string_view launchAtLogin = "wm.launchAtLogin";
constexpr std::string_view showDockIcon = "wm.showDockIcon";
constexpr std::string_view appLanguage = "wm.appLanguage";
constexpr std::string_view categoryStyles = "wm.categoryStyles";
constexpr std::string_view saveRecordings = "wm.saveRecordings";
constexpr std::string_view recordingRetention = "wm.recordingRetention";
constexpr std::string_view lastFiniteRetentionCount = "wm.lastFiniteRetentionCount";
constexpr std::string_view byAppStylesEnabled = "wm.byAppStylesEnabled";
constexpr std::string_view activeTierID = "wm.activeTierID";
} // namespace Key

// Names that earlier versions stored for the default input, replaced by the automatic choice.
constexpr std::string_view systemDefaultMicrophone = "System default";
constexpr std::string_view builtInMicrophone = "MacBook Pro Microphone";

constexpr int largestFiniteRetentionCount = 12;

void readText(const SettingsStore& store, std::string_view key, std::string& field)
{
    if (auto text = store.string(key)) {
        field = std::move(*text);
    }
}

void readBool(const SettingsStore& store, std::string_view key, bool& field)
{
    if (auto value = store.boolean(key)) {
        field = *value;
    }
}

template <typename E> void readRawValue(const SettingsStore& store, std::string_view key, E& field)
{
    if (auto text = store.string(key)) {
        if (auto value = fromRawValue<E>(*text)) {
            field = *value;
        }
    }
}

std::string resolvedMicrophone(const std::optional<std::string>& stored, bool migrated)
{
    if (!stored || stored->empty() || *stored == systemDefaultMicrophone
        || (!migrated && *stored == builtInMicrophone)) {
        return std::string(AppSettings::automaticMicrophone);
    }
    return *stored;
}

std::string migrateMicrophone(SettingsStore& store)
{
    auto name = resolvedMicrophone(
        store.string(Key::microphone), store.boolean(Key::automaticInputMigration).value_or(false));
    store.set(Key::microphone, name);
    store.set(Key::automaticInputMigration, true);
    return name;
}

// A stored dictionary with any entry that is not text is ignored as a whole; entries naming an unknown
// category or style are dropped one by one.
void readCategoryStyles(const SettingsStore& store, std::map<AppCategory, WritingStyle>& field)
{
    auto stored = store.dictionary(Key::categoryStyles);
    if (!stored) {
        return;
    }
    std::map<AppCategory, WritingStyle> styles;
    for (const auto& [categoryName, value] : *stored) {
        const auto* styleName = std::get_if<std::string>(&value);
        if (!styleName) {
            return;
        }
        auto category = fromRawValue<AppCategory>(categoryName);
        auto style = fromRawValue<WritingStyle>(*styleName);
        if (category && style) {
            styles[*category] = *style;
        }
    }
    field = std::move(styles);
}

void readRetention(const SettingsStore& store, RecordingRetention& field)
{
    if (auto text = store.string(Key::recordingRetention)) {
        if (auto retention = RecordingRetention::fromRawValue(*text)) {
            field = *retention;
        }
    }
}

void readRetentionCount(const SettingsStore& store, std::optional<int>& field)
{
    auto count = store.integer(Key::lastFiniteRetentionCount);
    if (!count) {
        return;
    }
    if (*count < 1) {
        field = std::nullopt;
    } else {
        field = int(std::min<std::int64_t>(*count, largestFiniteRetentionCount));
    }
}

// Marks the stored tier active when it is offered, else the default tier, and stores the choice when it
// differs from what was stored.
void readActiveTier(SettingsStore& store, std::vector<PolishTier>& tiers)
{
    auto stored = store.string(Key::activeTierID);
    auto chosen = stored && PolishModelCatalog::isAvailable(*stored) ? *stored : std::string(defaultTierID);
    for (auto& tier : tiers) {
        tier.active = tier.id == chosen;
    }
    if (stored != chosen) {
        store.set(Key::activeTierID, chosen);
    }
}

SettingDictionary encodedCategoryStyles(const std::map<AppCategory, WritingStyle>& styles)
{
    SettingDictionary encoded;
    for (const auto& [category, style] : styles) {
        encoded.emplace(std::string(rawValue(category)), std::string(rawValue(style)));
    }
    return encoded;
}

template <typename T>
void setOrRemove(SettingsStore& store, std::string_view key, const std::optional<T>& value)
{
    if (value) {
        store.set(key, *value);
    } else {
        store.remove(key);
    }
}

std::optional<std::string> activeTierID(const std::vector<PolishTier>& tiers)
{
    auto active
        = std::find_if(tiers.begin(), tiers.end(), [](const PolishTier& tier) { return tier.active; });
    return active == tiers.end() ? std::nullopt : std::optional<std::string>(active->id);
}

} // namespace

AppSettings load(SettingsStore& store, AppSettings initial)
{
    auto settings = std::move(initial);
    SettingsStore::Batch batch(store);
    readText(store, Key::pushToTalkKey, settings.pushToTalkKey);
    readBool(store, Key::selectionPolishEnabled, settings.selectionPolishEnabled);
    readText(store, Key::selectionPolishKey, settings.selectionPolishKey);
    readText(store, Key::lockKey, settings.lockKey);
    readBool(store, Key::lockKeyEnabled, settings.lockKeyEnabled);
    settings.microphone = migrateMicrophone(store);
    readText(store, Key::language, settings.language);
    readBool(store, Key::pillVisible, settings.pillVisible);
    readBool(store, Key::pillRestHidden, settings.pillRestHidden);
    settings.keepMicrophoneReady = false;
    store.set(Key::keepMicrophoneReady, false);
    readBool(store, Key::soundsEnabled, settings.soundsEnabled);
    readBool(store, Key::polishEnabled, settings.polishEnabled);
    readRawValue(store, Key::defaultStyle, settings.defaultStyle);
    readRawValue(store, Key::insertMethod, settings.insertMethod);
    readBool(store, Key::launchAtLogin, settings.launchAtLogin);
    readBool(store, Key::showDockIcon, settings.showDockIcon);
    readText(store, Key::appLanguage, settings.appLanguage);
    readCategoryStyles(store, settings.categoryStyles);
    readBool(store, Key::saveRecordings, settings.saveRecordings);
    readRetention(store, settings.recordingRetention);
    readRetentionCount(store, settings.lastFiniteRetentionCount);
    readBool(store, Key::byAppStylesEnabled, settings.byAppStylesEnabled);
    readActiveTier(store, settings.polishTiers);
    return settings;
}

void persist(const AppSettings& settings, SettingsStore& store)
{
    SettingsStore::Batch batch(store);
    store.set(Key::pushToTalkKey, settings.pushToTalkKey);
    store.set(Key::selectionPolishEnabled, settings.selectionPolishEnabled);
    store.set(Key::selectionPolishKey, settings.selectionPolishKey);
    store.set(Key::lockKey, settings.lockKey);
    store.set(Key::lockKeyEnabled, settings.lockKeyEnabled);
    store.set(Key::microphone, settings.microphone);
    store.set(Key::keepMicrophoneReady, settings.keepMicrophoneReady);
    store.set(Key::language, settings.language);
    store.set(Key::pillVisible, settings.pillVisible);
    store.set(Key::pillRestHidden, settings.pillRestHidden);
    store.set(Key::soundsEnabled, settings.soundsEnabled);
    store.set(Key::polishEnabled, settings.polishEnabled);
    store.set(Key::defaultStyle, rawValue(settings.defaultStyle));
    store.set(Key::insertMethod, rawValue(settings.insertMethod));
    store.set(Key::launchAtLogin, settings.launchAtLogin);
    store.set(Key::showDockIcon, settings.showDockIcon);
    store.set(Key::appLanguage, settings.appLanguage);
    store.set(Key::categoryStyles, encodedCategoryStyles(settings.categoryStyles));
    store.set(Key::saveRecordings, settings.saveRecordings);
    store.set(Key::recordingRetention, settings.recordingRetention.rawValue());
    setOrRemove(store, Key::lastFiniteRetentionCount, settings.lastFiniteRetentionCount);
    store.set(Key::byAppStylesEnabled, settings.byAppStylesEnabled);
    setOrRemove(store, Key::activeTierID, activeTierID(settings.polishTiers));
}

} // namespace tessary::AppSettingsCodec
