#pragma once

#include "Platform/Hotkeys/ModifierFlags.h"

namespace tessary::modifier_names {

// Short names of the modifier flags, for the tables of key events in the tests.
inline const auto none = platform::ModifierFlags();
inline const auto fn = platform::ModifierFlags::function;
inline const auto shift = platform::ModifierFlags::shift;
inline const auto ctrl = platform::ModifierFlags::control;
inline const auto opt = platform::ModifierFlags::option;
inline const auto cmd = platform::ModifierFlags::command;
inline const auto caps = platform::ModifierFlags::capsLock;

} // namespace tessary::modifier_names
