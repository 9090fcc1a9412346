#include "Foundation/IniSettingsStore.h"

#include "Foundation/AtomicFile.h"

#include <boost/beast/core/detail/base64.hpp>
#include <nlohmann/json.hpp>

#include <chrono>
#include <sstream>

namespace tessary {

namespace {

constexpr std::string_view section = "[defaults]";
constexpr std::string_view bytesKey = "base64";
constexpr std::string_view dictionaryKey = "dictionary";

std::string encodeBase64(const Bytes& bytes)
{
    namespace base64 = boost::beast::detail::base64;
    std::string out(base64::encoded_size(bytes.size()), '\0');
    out.resize(base64::encode(out.data(), bytes.data(), bytes.size()));
    return out;
}

std::optional<Bytes> decodeBase64(const std::string& text)
{
    namespace base64 = boost::beast::detail::base64;
    Bytes out(base64::decoded_size(text.size()));
    auto [written, read] = base64::decode(out.data(), text.data(), text.size());
    // The decoder stops at the padding; anything else left over means the text is not base64.
    if (text.find_first_not_of('=', read) != std::string::npos) {
        return std::nullopt;
    }
    out.resize(written);
    return out;
}

nlohmann::json encodeDictionary(const SettingDictionary& dictionary)
{
    auto entries = nlohmann::json::object();
    for (const auto& [key, value] : dictionary) {
        entries[key] = std::visit([](const auto& v) { return nlohmann::json(v); }, value);
    }
    return nlohmann::json { { dictionaryKey, std::move(entries) } };
}

nlohmann::json encode(const SettingValue& value)
{
    return std::visit(
        [](const auto& v) -> nlohmann::json {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, Bytes>) {
                return nlohmann::json { { bytesKey, encodeBase64(v) } };
            } else if constexpr (std::is_same_v<V, SettingDictionary>) {
                return encodeDictionary(v);
            } else {
                return v;
            }
        },
        value);
}

std::optional<SettingScalar> decodeScalar(const nlohmann::json& json)
{
    switch (json.type()) {
    case nlohmann::json::value_t::boolean:
        return SettingScalar(json.get<bool>());
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
        return SettingScalar(json.get<std::int64_t>());
    case nlohmann::json::value_t::number_float:
        return SettingScalar(json.get<double>());
    case nlohmann::json::value_t::string:
        return SettingScalar(json.get<std::string>());
    default:
        return std::nullopt;
    }
}

std::optional<SettingValue> decodeDictionary(const nlohmann::json& entries)
{
    if (!entries.is_object()) {
        return std::nullopt;
    }
    SettingDictionary dictionary;
    for (const auto& [key, item] : entries.items()) {
        auto value = decodeScalar(item);
        if (!value) {
            return std::nullopt;
        }
        dictionary.emplace(key, std::move(*value));
    }
    return SettingValue(std::move(dictionary));
}

std::optional<SettingValue> decodeStringArray(const nlohmann::json& json)
{
    std::vector<std::string> items;
    for (const auto& item : json) {
        if (!item.is_string()) {
            return std::nullopt;
        }
        items.push_back(item.get<std::string>());
    }
    return SettingValue(std::move(items));
}

std::optional<SettingValue> decodeObject(const nlohmann::json& json)
{
    if (json.size() == 1 && json.contains(bytesKey) && json[bytesKey].is_string()) {
        if (auto bytes = decodeBase64(json[bytesKey].get<std::string>())) {
            return SettingValue(std::move(*bytes));
        }
    }
    if (json.size() == 1 && json.contains(dictionaryKey)) {
        return decodeDictionary(json[dictionaryKey]);
    }
    return std::nullopt;
}

std::optional<SettingValue> decode(const nlohmann::json& json)
{
    if (auto scalar = decodeScalar(json)) {
        return std::visit([](auto&& v) { return SettingValue(std::move(v)); }, std::move(*scalar));
    }
    if (json.is_array()) {
        return decodeStringArray(json);
    }
    if (json.is_object()) {
        return decodeObject(json);
    }
    return std::nullopt;
}

void validateKey(std::string_view key)
{
    if (key.empty() || key.find_first_of("=\n\r[") != std::string_view::npos) {
        throw std::invalid_argument("settings key not storable: " + std::string(key));
    }
}

// Parses the whole file or nothing: any malformed line makes the file damaged.
std::optional<std::map<std::string, SettingValue, std::less<>>> parse(const std::string& text)
{
    std::map<std::string, SettingValue, std::less<>> values;
    std::istringstream lines(text);
    std::string line;
    bool inSection = false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line[0] == '#' || line[0] == ';') {
            continue;
        }
        if (line[0] == '[') {
            inSection = line == section;
            if (!inSection) {
                return std::nullopt;
            }
            continue;
        }
        auto equals = line.find('=');
        if (!inSection || equals == std::string::npos || equals == 0) {
            return std::nullopt;
        }
        auto json = nlohmann::json::parse(line.substr(equals + 1), nullptr, false);
        if (json.is_discarded()) {
            return std::nullopt;
        }
        auto value = decode(json);
        if (!value) {
            return std::nullopt;
        }
        values.insert_or_assign(line.substr(0, equals), std::move(*value));
    }
    return values;
}

} // namespace

IniSettingsStore::IniSettingsStore(std::filesystem::path file)
    : file_(std::move(file))
{
    load();
}

void IniSettingsStore::load()
{
    std::optional<std::string> text;
    try {
        text = AtomicFile::read(file_);
    } catch (const std::system_error& error) {
        log_.error("settings: cannot read file={} error={}", file_.string(), error.what());
        return;
    }
    if (!text) {
        return;
    }
    auto values = parse(*text);
    if (values) {
        std::lock_guard lock(mutex_);
        values_ = std::move(*values);
        return;
    }
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch())
                     .count();
    auto aside = file_;
    aside += ".damaged-" + std::to_string(stamp);
    std::error_code error;
    std::filesystem::rename(file_, aside, error);
    log_.error("settings: damaged file kept aside file={} aside={} moved={}", file_.string(), aside.string(),
        error ? "no" : "yes");
}

void IniSettingsStore::setValue(std::string_view key, SettingValue value)
{
    validateKey(key);
    MemorySettingsStore::setValue(key, std::move(value));
    saveIfNotBatched();
}

void IniSettingsStore::remove(std::string_view key)
{
    MemorySettingsStore::remove(key);
    saveIfNotBatched();
}

void IniSettingsStore::removeAll()
{
    MemorySettingsStore::removeAll();
    saveIfNotBatched();
}

void IniSettingsStore::beginBatch()
{
    std::lock_guard lock(mutex_);
    ++batchDepth_;
}

void IniSettingsStore::endBatch()
{
    bool write = false;
    {
        std::lock_guard lock(mutex_);
        write = --batchDepth_ == 0 && dirty_;
    }
    if (write) {
        save();
    }
}

void IniSettingsStore::saveIfNotBatched()
{
    {
        std::lock_guard lock(mutex_);
        dirty_ = true;
        if (batchDepth_ > 0) {
            return;
        }
    }
    save();
}

void IniSettingsStore::save()
{
    std::string text;
    {
        std::lock_guard lock(mutex_);
        dirty_ = false;
        text = std::string(section) + "\n";
        for (const auto& [key, value] : values_) {
            text += key + "=" + encode(value).dump() + "\n";
        }
    }
    try {
        AtomicFile::write(file_, text);
    } catch (const std::system_error& error) {
        log_.error("settings: cannot write file={} error={}", file_.string(), error.what());
    }
}

} // namespace tessary
