// The game's named colours. The playfield code relies on several of these exact values.
#pragma once

#include "canvas.hpp"

namespace pondrun::art::colour {

inline constexpr Colour kBlack = 0x000000;
inline constexpr Colour kWhite = 0xFFFFFF;
inline constexpr Colour kRed = 0xFF0000;
inline constexpr Colour kYellow = 0xFFFF00;

// Frogs.
inline constexpr Colour kFrogGreen = 0x00FF00;
inline constexpr Colour kFrogOutline = 0x007524;
// The blotch colours must differ from kFrogGreen: paint_blotch recolours only pixels of exactly
// that value, so a later blotch leaves an earlier one alone.
inline constexpr Colour kFrogShade = 0x00B03B;
inline constexpr Colour kFrogOlive = 0x7DC622;
inline constexpr Colour kFrogBelly = 0xB8FF60;

// Road traffic.
inline constexpr Colour kCarBlue = 0x0000FF;
inline constexpr Colour kCarRoof = 0x2A2AFF;
inline constexpr Colour kGlass = 0xE6E6E6;
inline constexpr Colour kTyre = 0x1A1A1A;
inline constexpr Colour kHeadlamp = kYellow;
inline constexpr Colour kTailLamp = kRed;
inline constexpr Colour kVanYellow = 0xF9F400;
inline constexpr Colour kVanStripe = 0xC9C000;
inline constexpr Colour kBumper = 0x404040;
// Equal to kWhite, so a GIF using both names spends a single palette entry on them.
inline constexpr Colour kTrailerWhite = 0xFFFFFF;
inline constexpr Colour kTrailerSeam = 0xD8D8D8;
inline constexpr Colour kCoupling = 0x5E5E5E;
// Must not drift to 0xC0C0C0, the silver that write_gif refuses as an opaque colour.
inline constexpr Colour kCabGrey = 0xCCCCCC;
inline constexpr Colour kCabGlass = 0x7F8FA0;

// River.
inline constexpr Colour kWood = 0x744A00;
inline constexpr Colour kGrain = 0x702D07;
inline constexpr Colour kFleck = 0xA9834F;

// Home bank and icon.
inline constexpr Colour kBankGreen = 0x008000;
inline constexpr Colour kBankEdge = 0x005A00;
// The same value as kFrogGreen; code that compares pixels cannot tell the two apart.
inline constexpr Colour kGrass = 0x00FF00;
// The same value as kYellow, so a change to one name does not carry over to the other.
inline constexpr Colour kReed = 0xFFFF00;
inline constexpr Colour kIconField = 0xFFFF24;
inline constexpr Colour kIconFrame = 0x000080;

}  // namespace pondrun::art::colour
