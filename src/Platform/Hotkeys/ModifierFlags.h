#pragma once

#include <cstdint>

namespace tessary::platform {

// A set of modifier-key flags in the application's key code space: caps lock bit 16, shift 17, control 18,
// option (Alt) 19, command (Super) 20 and function (Right Ctrl on Linux) 23. Other bits of an event's flags
// are carried along and never looked at.
class ModifierFlags {
public:
    static const ModifierFlags capsLock;
    static const ModifierFlags shift;
    static const ModifierFlags control;
    static const ModifierFlags option;
    static const ModifierFlags command;
    static const ModifierFlags function;

    constexpr ModifierFlags() = default;
    constexpr explicit ModifierFlags(std::uint32_t bits)
        : bits_(bits)
    {
    }

    constexpr std::uint32_t bits() const { return bits_; }
    constexpr bool empty() const { return bits_ == 0; }
    // Every flag of `other` is in this set.
    constexpr bool contains(ModifierFlags other) const { return (bits_ & other.bits_) == other.bits_; }
    // At least one flag of `other` is in this set.
    constexpr bool intersects(ModifierFlags other) const { return (bits_ & other.bits_) != 0; }
    constexpr ModifierFlags operator|(ModifierFlags other) const
    {
        return ModifierFlags(bits_ | other.bits_);
    }
    constexpr ModifierFlags& operator|=(ModifierFlags other)
    {
        bits_ |= other.bits_;
        return *this;
    }

    bool operator==(const ModifierFlags&) const = default;

private:
    std::uint32_t bits_ = 0;
};

inline constexpr ModifierFlags ModifierFlags::capsLock { 1u << 16 };
inline constexpr ModifierFlags ModifierFlags::shift { 1u << 17 };
inline constexpr ModifierFlags ModifierFlags::control { 1u << 18 };
inline constexpr ModifierFlags ModifierFlags::option { 1u << 19 };
inline constexpr ModifierFlags ModifierFlags::command { 1u << 20 };
inline constexpr ModifierFlags ModifierFlags::function { 1u << 23 };

} // namespace tessary::platform
