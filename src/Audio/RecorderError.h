#pragma once

#include <stdexcept>
#include <string>

namespace tessary {

// The recorder's errors. They carry diagnostic text only; callers show messages of their own.
class RecorderError : public std::runtime_error {
public:
    enum class Kind { engineFailed, noInputAvailable, permissionDenied };

    static RecorderError engineFailed(const std::string& diagnostic)
    {
        return RecorderError(Kind::engineFailed, diagnostic);
    }
    static RecorderError noInputAvailable()
    {
        return RecorderError(Kind::noInputAvailable, "no input available");
    }
    static RecorderError permissionDenied()
    {
        return RecorderError(Kind::permissionDenied, "permission denied");
    }

    Kind kind() const { return kind_; }
    // The diagnostic text (for engineFailed, the text it carries).
    std::string text() const { return what(); }

private:
    RecorderError(Kind kind, const std::string& text)
        : std::runtime_error(text)
        , kind_(kind)
    {
    }

    Kind kind_;
};

} // namespace tessary
