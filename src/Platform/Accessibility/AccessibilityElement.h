#pragma once

#include <memory>
#include <string>

namespace tessary::platform {

// A reference to one user-interface element of some process, as the accessibility service sees it. Copies
// share the backend's handle. Two elements are equal when they name the same object of the same process
// (on AT-SPI: the same bus name and object path), whichever handle they came through.
class AccessibilityElement {
public:
    AccessibilityElement(std::string identity, std::shared_ptr<void> handle = nullptr);

    const std::string& identity() const { return identity_; }
    // The backend's own handle; only the backend that made the element reads it.
    void* handle() const { return handle_.get(); }

    friend bool operator==(const AccessibilityElement& left, const AccessibilityElement& right)
    {
        return left.identity_ == right.identity_;
    }

private:
    std::string identity_;
    std::shared_ptr<void> handle_;
};

} // namespace tessary::platform
