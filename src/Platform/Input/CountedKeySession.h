#pragma once

#include "Platform/Input/SyntheticKeySession.h"
#include "Platform/Input/SyntheticSessionCount.h"

#include <memory>

namespace tessary::platform {

// A synthetic key session that counts as open from its start until the session it wraps has ended.
class CountedKeySession final : public SyntheticKeySession {
public:
    CountedKeySession(
        std::shared_ptr<SyntheticSessionCount> count, std::unique_ptr<SyntheticKeySession> session);
    ~CountedKeySession() override;

    void keyDown(const KeyChord& chord) override { session_->keyDown(chord); }
    void keyUp(const KeyChord& chord) override { session_->keyUp(chord); }
    void typeText(std::string_view text) override { session_->typeText(text); }

private:
    std::shared_ptr<SyntheticSessionCount> count_;
    std::unique_ptr<SyntheticKeySession> session_;
};

} // namespace tessary::platform
