#include "Dictation/MicrophoneNotice.h"

#include <gtest/gtest.h>

#include <vector>

namespace tessary {
namespace {

using platform::MicrophoneAuthorization;

const MicrophoneNotice privacySettings {
    "Allow Tessary to use the microphone in your desktop\u2019s privacy settings", "allow microphone access"
};
const MicrophoneNotice noMicrophone {
    "No microphone found \u2014 choose one in your desktop\u2019s sound settings", "no microphone"
};

struct RefusalCase {
    MicrophoneAuthorization readAfterwards;
    MicrophoneNotice expected;
};

TEST(MicrophoneNotice, ARefusalNamesAMissingMicrophoneRatherThanThePrivacySettings)
{
    const std::vector<RefusalCase> cases {
        { MicrophoneAuthorization::noInput, noMicrophone },
        { MicrophoneAuthorization::denied, privacySettings },
        { MicrophoneAuthorization::restricted, privacySettings },
        { MicrophoneAuthorization::notDetermined, privacySettings },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MicrophoneNotice::forRefusal(c.readAfterwards), c.expected)
            << MicrophoneNotice::logNumber(c.readAfterwards);
    }
}

} // namespace
} // namespace tessary
