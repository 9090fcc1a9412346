#include "Data/SessionRecord.h"

#include "Data/JSONDate.h"
#include "Data/JSONFields.h"
#include "Data/JSONUuid.h"

namespace tessary {

SessionRecord SessionRecord::of(const DictationEntry& entry)
{
    return { entry.id, entry.storageID, entry.date, entry.durationSec, entry.raw, entry.polished,
        entry.wordCount(), entry.starred, entry.isRawBorn, entry.polishPath, entry.source };
}

DictationEntry SessionRecord::entry() const
{
    DictationEntry entry;
    entry.id = id;
    entry.storageID = storageID;
    entry.date = date;
    entry.durationSec = durationSec;
    entry.polished = polished;
    entry.raw = raw;
    entry.isRawBorn = isRawBorn;
    entry.starred = starred;
    entry.wordCountStored = wordCount;
    entry.polishPath = polishPath;
    entry.source = source;
    return entry;
}

void to_json(nlohmann::json& json, const SessionRecord& record)
{
    json = { { "id", record.id }, { "date", record.date }, { "durationSec", record.durationSec },
        { "raw", record.raw }, { "polished", record.polished }, { "wordCount", record.wordCount },
        { "starred", record.starred }, { "isRawBorn", record.isRawBorn } };
    for (const auto& [key, value] : { std::pair { "storageID", &record.storageID },
             std::pair { "polishPath", &record.polishPath }, std::pair { "source", &record.source } }) {
        if (*value) {
            json[key] = **value;
        }
    }
}

void from_json(const nlohmann::json& json, SessionRecord& record)
{
    JSONFields::required(json, "id").get_to(record.id);
    record.storageID = JSONFields::optionalString(json, "storageID");
    JSONFields::required(json, "date").get_to(record.date);
    record.durationSec = JSONFields::number(json, "durationSec");
    record.raw = JSONFields::string(json, "raw");
    record.polished = JSONFields::string(json, "polished");
    record.wordCount = JSONFields::integer(json, "wordCount");
    record.starred = JSONFields::boolean(json, "starred");
    record.isRawBorn = JSONFields::boolean(json, "isRawBorn");
    record.polishPath = JSONFields::optionalString(json, "polishPath");
    record.source = JSONFields::optionalString(json, "source");
}

} // namespace tessary
