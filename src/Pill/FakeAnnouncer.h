#pragma once

#include "Pill/Announcer.h"

#include <string>
#include <vector>

namespace tessary {

// Keeps every announcement, for tests.
class FakeAnnouncer final : public Announcer {
public:
    void announce(const std::string& text) override { announcements_.push_back(text); }

    const std::vector<std::string>& announcements() const { return announcements_; }
    void clear() { announcements_.clear(); }

private:
    std::vector<std::string> announcements_;
};

} // namespace tessary
