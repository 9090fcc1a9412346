#include "Data/TranscriptRecord.h"

#include "Data/JSONDate.h"
#include "Data/JSONFields.h"
#include "Data/JSONUuid.h"

namespace tessary {

void to_json(nlohmann::json& json, const TranscriptRecord& record)
{
    json = { { "id", record.id }, { "name", record.name }, { "date", record.date },
        { "durationSec", record.durationSec }, { "language", record.language }, { "text", record.text } };
    if (record.rawText) {
        json["rawText"] = *record.rawText;
    }
    if (record.notice) {
        json["notice"] = *record.notice;
    }
}

void from_json(const nlohmann::json& json, TranscriptRecord& record)
{
    JSONFields::required(json, "id").get_to(record.id);
    record.name = JSONFields::string(json, "name");
    JSONFields::required(json, "date").get_to(record.date);
    record.durationSec = JSONFields::number(json, "durationSec");
    record.language = JSONFields::string(json, "language");
    record.text = JSONFields::string(json, "text");
    record.rawText = JSONFields::optionalString(json, "rawText");
    record.notice = JSONFields::optionalString(json, "notice");
}

} // namespace tessary
