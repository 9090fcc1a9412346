#pragma once

#include <string_view>

namespace tessary {

// One of the application's line icons. Each icon of the set is built once, on first use.
class WMIcon {
public:
    static const WMIcon& home();
    static const WMIcon& dictation();
    static const WMIcon& models();
    static const WMIcon& transcribe();
    static const WMIcon& vocabulary();
    static const WMIcon& replacements();
    static const WMIcon& history();
    static const WMIcon& cleanup();
    static const WMIcon& modes();
    static const WMIcon& advanced();
    static const WMIcon& updates();
    static const WMIcon& bug();

    std::string_view name() const { return name_; }

    friend bool operator==(const WMIcon&, const WMIcon&) = default;

private:
    explicit WMIcon(std::string_view name)
        : name_(name)
    {
    }

    std::string_view name_;
};

} // namespace tessary
