#include "Dictation/MicrophoneNotice.h"

namespace tessary {

namespace {

using platform::MicrophoneAuthorization;

MicrophoneNotice privacySettingsNotice()
{
    return { "Allow Tessary to use the microphone in your desktop\u2019s privacy settings",
        "allow microphone access" };
}

MicrophoneNotice noMicrophoneNotice()
{
    return { "No microphone found \u2014 choose one in your desktop\u2019s sound settings", "no microphone" };
}

} // namespace

MicrophoneNotice MicrophoneNotice::forFailedStart(MicrophoneAuthorization status)
{
    switch (status) {
    case MicrophoneAuthorization::authorized:
        return { "Couldn't start recording", "mic unavailable" };
    case MicrophoneAuthorization::noInput:
        return noMicrophoneNotice();
    case MicrophoneAuthorization::notDetermined:
    case MicrophoneAuthorization::denied:
    case MicrophoneAuthorization::restricted:
        break;
    }
    return privacySettingsNotice();
}

MicrophoneNotice MicrophoneNotice::forRefusal(MicrophoneAuthorization status)
{
    return status == MicrophoneAuthorization::noInput ? noMicrophoneNotice() : privacySettingsNotice();
}

int MicrophoneNotice::logNumber(MicrophoneAuthorization status)
{
    switch (status) {
    case MicrophoneAuthorization::notDetermined:
        return 0;
    case MicrophoneAuthorization::restricted:
        return 1;
    case MicrophoneAuthorization::denied:
        return 2;
    case MicrophoneAuthorization::authorized:
        return 3;
    case MicrophoneAuthorization::noInput:
        return 4;
    }
    return 0;
}

} // namespace tessary
