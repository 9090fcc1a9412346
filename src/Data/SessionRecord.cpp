#include "Data/SessionRecord.h"

#include "Data/JSONDate.h"
#include "Data/JSONFields.h"
#include "Data/JSONText.h"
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

namespace {

// Members in the sorted order of the keys, each on its own line four spaces in.
class NestedObject {
public:
    explicit NestedObject(std::string& out)
        : out_(out)
    {
        out_ += '{';
    }
    NestedObject(const NestedObject&) = delete;
    NestedObject& operator=(const NestedObject&) = delete;

    void close() { out_ += "\n  }"; }

    std::string& key(std::string_view name)
    {
        out_ += first_ ? "\n    \"" : ",\n    \"";
        first_ = false;
        out_ += name;
        out_ += "\": ";
        return out_;
    }

private:
    std::string& out_;
    bool first_ = true;
};

} // namespace

void appendNestedText(std::string& text, const SessionRecord& record)
{
    NestedObject object(text);
    JSONText::appendString(object.key("date"), JSONDate::format(record.date));
    JSONText::appendNumber(object.key("durationSec"), record.durationSec);
    JSONText::appendString(object.key("id"), JSONUuid::format(record.id));
    JSONText::appendBoolean(object.key("isRawBorn"), record.isRawBorn);
    if (record.polishPath) {
        JSONText::appendString(object.key("polishPath"), *record.polishPath);
    }
    JSONText::appendString(object.key("polished"), record.polished);
    JSONText::appendString(object.key("raw"), record.raw);
    if (record.source) {
        JSONText::appendString(object.key("source"), *record.source);
    }
    JSONText::appendBoolean(object.key("starred"), record.starred);
    if (record.storageID) {
        JSONText::appendString(object.key("storageID"), *record.storageID);
    }
    JSONText::appendInteger(object.key("wordCount"), record.wordCount);
    object.close();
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
