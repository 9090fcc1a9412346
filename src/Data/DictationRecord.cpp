#include "Data/DictationRecord.h"

#include "Data/JSONDate.h"

#include <nlohmann/json.hpp>

namespace tessary {

namespace {

using Json = nlohmann::json;

// Thrown inside decoding when the object does not have the record's shape.
struct WrongShape { };

const Json& required(const Json& object, const char* key)
{
    auto found = object.find(key);
    if (found == object.end()) {
        throw WrongShape();
    }
    return *found;
}

std::string text(const Json& object, const char* key)
{
    const auto& value = required(object, key);
    if (!value.is_string()) {
        throw WrongShape();
    }
    return value.get<std::string>();
}

double number(const Json& object, const char* key)
{
    const auto& value = required(object, key);
    if (!value.is_number()) {
        throw WrongShape();
    }
    return value.get<double>();
}

bool flag(const Json& object, const char* key)
{
    const auto& value = required(object, key);
    if (!value.is_boolean()) {
        throw WrongShape();
    }
    return value.get<bool>();
}

// An optional key: absent or null gives none, any other value must be of the type.
template <typename T>
std::optional<T> optional(const Json& object, const char* key, bool (Json::*isType)() const)
{
    auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return std::nullopt;
    }
    if (!((*found).*isType)()) {
        throw WrongShape();
    }
    return found->get<T>();
}

Json toJson(const DictationRecord& record)
{
    Json object = {
        { "timestamp", JSONDate::format(record.timestamp) },
        { "durationSec", record.durationSec },
        { "appBundleID", record.appBundleID },
        { "appName", record.appName },
        { "windowTitle", record.windowTitle },
        { "mode", record.mode },
        { "style", record.style },
        { "cleanup", record.cleanup },
        { "polishEnabled", record.polishEnabled },
        { "modeOverrideActive", record.modeOverrideActive },
        { "detectedLanguage", record.detectedLanguage },
        { "modelRan", record.modelRan },
        { "polishPath", record.polishPath },
        { "tier", record.tier },
        { "loadWasCold", record.loadWasCold },
        { "loadMs", record.loadMs },
        { "generateMs", record.generateMs },
        { "transcribeMs", record.transcribeMs },
        { "raw", record.raw },
        { "polished", record.polished },
    };
    if (record.storageID) {
        object["storageID"] = *record.storageID;
    }
    if (record.wavFile) {
        object["wavFile"] = *record.wavFile;
    }
    if (record.textRedacted) {
        object["textRedacted"] = *record.textRedacted;
    }
    return object;
}

DictationRecord fromJson(const Json& object)
{
    if (!object.is_object()) {
        throw WrongShape();
    }
    auto timestamp = JSONDate::parse(text(object, "timestamp"));
    if (!timestamp) {
        throw WrongShape();
    }
    DictationRecord record;
    record.timestamp = *timestamp;
    record.storageID = optional<std::string>(object, "storageID", &Json::is_string);
    record.wavFile = optional<std::string>(object, "wavFile", &Json::is_string);
    record.durationSec = number(object, "durationSec");
    record.appBundleID = text(object, "appBundleID");
    record.appName = text(object, "appName");
    record.windowTitle = text(object, "windowTitle");
    record.mode = text(object, "mode");
    record.style = text(object, "style");
    record.cleanup = text(object, "cleanup");
    record.polishEnabled = flag(object, "polishEnabled");
    record.modeOverrideActive = flag(object, "modeOverrideActive");
    record.detectedLanguage = text(object, "detectedLanguage");
    record.modelRan = flag(object, "modelRan");
    record.polishPath = text(object, "polishPath");
    record.tier = text(object, "tier");
    record.loadWasCold = flag(object, "loadWasCold");
    record.loadMs = number(object, "loadMs");
    record.generateMs = number(object, "generateMs");
    record.transcribeMs = number(object, "transcribeMs");
    record.raw = text(object, "raw");
    record.polished = text(object, "polished");
    record.textRedacted = optional<bool>(object, "textRedacted", &Json::is_boolean);
    return record;
}

// Text that is not valid UTF-8 is written with replacement characters rather than failing the record.
std::string dumped(const Json& object, int indent)
{
    return object.dump(indent, ' ', false, Json::error_handler_t::replace);
}

} // namespace

DictationRecord DictationRecord::redacted() const
{
    auto copy = *this;
    copy.raw.clear();
    copy.polished.clear();
    copy.windowTitle.clear();
    copy.textRedacted = true;
    return copy;
}

std::string DictationRecord::prettyJSON() const
{
    return dumped(toJson(*this), 2);
}

std::string DictationRecord::lineJSON() const
{
    return dumped(toJson(*this), -1);
}

std::optional<DictationRecord> DictationRecord::decode(std::string_view json)
{
    auto object = Json::parse(json, nullptr, false);
    if (object.is_discarded()) {
        return std::nullopt;
    }
    try {
        return fromJson(object);
    } catch (const WrongShape&) {
        return std::nullopt;
    }
}

} // namespace tessary
