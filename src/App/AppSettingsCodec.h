#pragma once

#include "App/AppSettings.h"
#include "Foundation/SettingsStore.h"

namespace tessary {

// Reads the settings from the user-defaults store and writes them back, under the keys "wm." + name.
namespace AppSettingsCodec {

// Reads every setting present in the store over `initial`, ignoring values of the wrong type or outside the
// known values. Writes back only what loading itself decides: the microphone with its one-time migration
// flag, the microphone-ready switch (always off after a start) and the active tier when it was replaced.
AppSettings load(SettingsStore& store, AppSettings initial);

// Writes every setting in one batch, in a fixed order; optional settings that are absent are removed.
void persist(const AppSettings& settings, SettingsStore& store);

} // namespace AppSettingsCodec

} // namespace tessary
