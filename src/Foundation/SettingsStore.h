#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tessary {

using Bytes = std::vector<std::uint8_t>;
using SettingScalar = std::variant<bool, std::int64_t, double, std::string>;
// A dictionary of plain values stored under one key; readers check the type of every entry.
using SettingDictionary = std::map<std::string, SettingScalar, std::less<>>;
using SettingValue = std::variant<bool, std::int64_t, double, std::string, std::vector<std::string>, Bytes,
    SettingDictionary>;

// The user-defaults domain: typed values under string keys. A value keeps the type it was stored with, so
// readers can decode defensively (a value of the wrong type reads as absent).
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    virtual std::optional<SettingValue> value(std::string_view key) const = 0;
    virtual void setValue(std::string_view key, SettingValue value) = 0;
    virtual void remove(std::string_view key) = 0;
    virtual void removeAll() = 0;
    virtual std::vector<std::string> keys() const = 0;

    bool contains(std::string_view key) const { return value(key).has_value(); }

    std::optional<bool> boolean(std::string_view key) const;
    std::optional<std::int64_t> integer(std::string_view key) const;
    // An integer value reads as a double too.
    std::optional<double> real(std::string_view key) const;
    std::optional<std::string> string(std::string_view key) const;
    std::optional<std::vector<std::string>> stringArray(std::string_view key) const;
    std::optional<Bytes> bytes(std::string_view key) const;
    std::optional<SettingDictionary> dictionary(std::string_view key) const;

    void set(std::string_view key, bool value) { setValue(key, value); }
    void set(std::string_view key, int value) { setValue(key, std::int64_t(value)); }
    void set(std::string_view key, std::int64_t value) { setValue(key, value); }
    void set(std::string_view key, double value) { setValue(key, value); }
    void set(std::string_view key, const char* value) { setValue(key, std::string(value)); }
    void set(std::string_view key, std::string_view value) { setValue(key, std::string(value)); }
    void set(std::string_view key, std::string value) { setValue(key, std::move(value)); }
    void set(std::string_view key, std::vector<std::string> value) { setValue(key, std::move(value)); }
    void set(std::string_view key, Bytes value) { setValue(key, std::move(value)); }
    void set(std::string_view key, SettingDictionary value) { setValue(key, std::move(value)); }

    // Groups many changes into one write of the backing file.
    class Batch {
    public:
        explicit Batch(SettingsStore& store)
            : store_(store)
        {
            store_.beginBatch();
        }
        ~Batch() { store_.endBatch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        SettingsStore& store_;
    };

protected:
    virtual void beginBatch() { }
    virtual void endBatch() { }
};

} // namespace tessary
