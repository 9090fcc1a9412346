#include "Data/VocabRow.h"

#include "Data/ICUDate.h"
#include "Data/JSONDate.h"
#include "Data/JSONFields.h"
#include "Data/JSONUuid.h"

#include <unicode/calendar.h>
#include <unicode/reldatefmt.h>

#include <memory>

namespace tessary {

namespace {

struct UnitStep {
    UCalendarDateFields field;
    URelativeDateTimeUnit unit;
};

// From the largest unit down: the description names the first unit in which the dates differ.
constexpr UnitStep unitSteps[] = {
    { UCAL_YEAR, UDAT_REL_UNIT_YEAR },
    { UCAL_MONTH, UDAT_REL_UNIT_MONTH },
    { UCAL_WEEK_OF_YEAR, UDAT_REL_UNIT_WEEK },
    { UCAL_DATE, UDAT_REL_UNIT_DAY },
    { UCAL_HOUR_OF_DAY, UDAT_REL_UNIT_HOUR },
    { UCAL_MINUTE, UDAT_REL_UNIT_MINUTE },
    { UCAL_SECOND, UDAT_REL_UNIT_SECOND },
};

std::string relativeDescription(
    std::chrono::system_clock::time_point date, std::chrono::system_clock::time_point now)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(status));
    icu::RelativeDateTimeFormatter formatter(
        icu::Locale::getDefault(), nullptr, UDAT_STYLE_SHORT, UDISPCTX_CAPITALIZATION_NONE, status);
    if (U_FAILURE(status)) {
        return "earlier";
    }
    calendar->setTime(ICUDate::fromTime(date), status);
    auto target = ICUDate::fromTime(now);
    double amount = 0;
    auto unit = UDAT_REL_UNIT_SECOND;
    for (const auto& step : unitSteps) {
        auto difference = calendar->fieldDifference(target, step.field, status);
        if (U_SUCCESS(status) && difference != 0) {
            amount = difference;
            unit = step.unit;
            break;
        }
    }
    icu::UnicodeString text;
    formatter.formatNumeric(-amount, unit, text, status);
    return ICUDate::utf8(text);
}

} // namespace

std::string VocabRow::ageText(std::chrono::system_clock::time_point now) const
{
    if (!addedAt) {
        return "added earlier";
    }
    if (now - *addedAt < std::chrono::seconds(90)) {
        return "just now";
    }
    return "added " + relativeDescription(*addedAt, now);
}

void to_json(nlohmann::json& json, const VocabRow& row)
{
    json = { { "id", row.id }, { "word", row.word } };
    if (row.addedAt) {
        json["addedAt"] = *row.addedAt;
    }
}

void from_json(const nlohmann::json& json, VocabRow& row)
{
    row.word = JSONFields::string(json, "word");
    const auto* id = JSONFields::present(json, "id");
    auto parsedID = id && id->is_string() ? JSONUuid::parse(id->get_ref<const std::string&>()) : std::nullopt;
    row.id = parsedID.value_or(QUuid::createUuid());
    const auto* addedAt = JSONFields::present(json, "addedAt");
    row.addedAt = addedAt && addedAt->is_string() ? JSONDate::parse(addedAt->get_ref<const std::string&>())
                                                  : std::nullopt;
    row.aliases.clear();
}

} // namespace tessary
