#include "Foundation/SettingsStore.h"

namespace tessary {

namespace {
template <typename T> std::optional<T> typed(const std::optional<SettingValue>& value)
{
    if (value && std::holds_alternative<T>(*value)) {
        return std::get<T>(*value);
    }
    return std::nullopt;
}
} // namespace

std::optional<bool> SettingsStore::boolean(std::string_view key) const
{
    return typed<bool>(value(key));
}

std::optional<std::int64_t> SettingsStore::integer(std::string_view key) const
{
    return typed<std::int64_t>(value(key));
}

std::optional<double> SettingsStore::real(std::string_view key) const
{
    auto stored = value(key);
    if (stored && std::holds_alternative<std::int64_t>(*stored)) {
        return double(std::get<std::int64_t>(*stored));
    }
    return typed<double>(stored);
}

std::optional<std::string> SettingsStore::string(std::string_view key) const
{
    return typed<std::string>(value(key));
}

std::optional<std::vector<std::string>> SettingsStore::stringArray(std::string_view key) const
{
    return typed<std::vector<std::string>>(value(key));
}

std::optional<Bytes> SettingsStore::bytes(std::string_view key) const
{
    return typed<Bytes>(value(key));
}

std::optional<SettingDictionary> SettingsStore::dictionary(std::string_view key) const
{
    return typed<SettingDictionary>(value(key));
}

} // namespace tessary
