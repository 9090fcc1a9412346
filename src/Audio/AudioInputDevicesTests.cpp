#include "Audio/AudioInputDevices.h"
#include "Platform/Audio/FakeAudioPlatform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tessary {
namespace {

using platform::AudioDeviceID;
using platform::AudioDeviceInfo;
using ::testing::ElementsAre;

class AudioInputDevicesTest : public ::testing::Test {
protected:
    void add(
        AudioDeviceID id, std::string name, std::uint32_t inputs, std::vector<AudioDeviceID> members = {})
    {
        fake.addDevice(AudioDeviceInfo { id, name, "uid-" + std::to_string(id), inputs, std::move(members) });
    }

    platform::FakeAudioPlatform fake;
    AudioInputDevices devices { fake };
};

TEST_F(AudioInputDevicesTest, ListsInputDevicesWithNamesInSystemOrder)
{
    add(3, "Built-in Microphone", 2);
    add(1, "Speakers", 0);
    add(7, "", 1);
    add(5, "USB Mic", 1);
    add(9, "USB Mic", 1);

    EXPECT_THAT(devices.list(),
        ElementsAre(AudioInputDevice { 3, "Built-in Microphone" }, AudioInputDevice { 5, "USB Mic" },
            AudioInputDevice { 9, "USB Mic" }));
}

TEST_F(AudioInputDevicesTest, PickerOffersAutomaticFirstAndNeverTheLegacyName)
{
    EXPECT_THAT(AudioInputDevices::pickerNames({}), ElementsAre("Automatic (system input)"));
    EXPECT_THAT(AudioInputDevices::pickerNames(
                    { "USB Mic", "System default", "Automatic (system input)", "Headset" }),
        ElementsAre("Automatic (system input)", "USB Mic", "Headset"));
}

TEST_F(AudioInputDevicesTest, CurrentIDResolvesExactNamesAndLeavesAutomaticToTheDefault)
{
    add(5, "USB Mic", 1);
    add(9, "USB Mic", 1);
    add(4, "Line Out", 0);
    fake.setDefaultInput(9);

    EXPECT_EQ(devices.currentID("USB Mic"), AudioDeviceID(5)) << "the first in system order";
    EXPECT_EQ(devices.currentID("usb mic"), std::nullopt);
    EXPECT_EQ(devices.currentID("Line Out"), std::nullopt) << "not an input";
    for (const char* automatic : { "Automatic (system input)", "System default", "" }) {
        EXPECT_EQ(devices.currentID(automatic), std::nullopt) << automatic;
    }
    EXPECT_EQ(devices.defaultInputID(), AudioDeviceID(9));
}

TEST_F(AudioInputDevicesTest, DefaultInputAndUniqueIdentifierAreAbsentWhenTheSystemHasNone)
{
    EXPECT_EQ(devices.defaultInputID(), std::nullopt);
    fake.setDefaultInput(0);
    EXPECT_EQ(devices.defaultInputID(), std::nullopt);
    add(5, "USB Mic", 1);
    EXPECT_EQ(devices.deviceUID(5), "uid-5");
    EXPECT_EQ(devices.deviceUID(6), std::nullopt);
}

struct Route {
    const char* label;
    std::optional<AudioDeviceID> actual;
    std::optional<AudioDeviceID> desired;
    bool contains;

    friend void PrintTo(const Route& route, std::ostream* out) { *out << route.label; }
};

// 1 and 2 are microphones, 3 an output-only device; 10-13 virtual devices over others; 20-29 a chain of
// ten nested virtual devices ending at microphone 1; 30 and 31 contain each other.
class AudioInputDevicesRoute : public AudioInputDevicesTest, public ::testing::WithParamInterface<Route> {
protected:
    void SetUp() override
    {
        add(1, "Built-in Microphone", 1);
        add(2, "USB Mic", 1);
        add(3, "Speakers", 0);
        add(10, "Both Mics", 3, { 1, 2 });
        add(11, "Mic and Speakers", 1, { 1, 3 });
        add(12, "Nested", 1, { 11 });
        add(13, "Remap", 1, { 2 });
        for (AudioDeviceID id = 20; id < 30; ++id) {
            add(id, "Chain", 1, { id == 29 ? AudioDeviceID(1) : id + 1 });
        }
        add(30, "Loop A", 1, { 31 });
        add(31, "Loop B", 1, { 30 });
    }
};

TEST_P(AudioInputDevicesRoute, ContainsTheWantedInput)
{
    EXPECT_EQ(devices.routeContainsInput(GetParam().actual, GetParam().desired), GetParam().contains);
}

INSTANTIATE_TEST_SUITE_P(Routes, AudioInputDevicesRoute,
    ::testing::Values(Route { "sameDevice", 1, 1, true }, Route { "sameDeviceWithoutInputs", 3, 3, true },
        Route { "zeroIsNoDevice", 0, 0, false }, Route { "absentActual", std::nullopt, 1, false },
        Route { "absentDesired", 1, std::nullopt, false }, Route { "otherDevice", 2, 1, false },
        Route { "aggregateOfTwoMicsIsNeither", 10, 1, false },
        Route { "aggregateOfTwoMicsIsNeitherB", 10, 2, false },
        Route { "aggregateWithOutputOnly", 11, 1, true }, Route { "nestedAggregate", 12, 1, true },
        Route { "remapToMaster", 13, 2, true }, Route { "masterIsNotTheRemap", 2, 13, false },
        Route { "sevenNestedLevels", 23, 1, true }, Route { "eightNestedLevels", 22, 1, false },
        Route { "tenNestedLevels", 20, 1, false }, Route { "cycle", 30, 31, false }),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace tessary
