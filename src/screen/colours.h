// The sixteen colour numbers of the surface by name, in the order of its colour table. Screens name
// their colours by role (kLabelColour, kPlotFrameColour) in terms of these.
#pragma once

namespace toneria {

// clang-format off
inline constexpr int kBlack     = 0;
inline constexpr int kGrey      = 1;
inline constexpr int kNavy      = 2;
inline constexpr int kBlue      = 3;
inline constexpr int kDarkRed   = 4;
inline constexpr int kRed       = 5;
inline constexpr int kPurple    = 6;
inline constexpr int kMagenta   = 7;
inline constexpr int kGreen     = 8;
inline constexpr int kLime      = 9;
inline constexpr int kTeal      = 10;
inline constexpr int kCyan      = 11;
inline constexpr int kOlive     = 12;
inline constexpr int kYellow    = 13;
inline constexpr int kLightGrey = 14;
inline constexpr int kWhite     = 15;
// clang-format on

// Colours by role, where more than one file draws or tests them.
inline constexpr int kLabelColour = kNavy;         // a material label that is not selected
inline constexpr int kHighlightColour = kRed;      // the selected material's label
inline constexpr int kPlotFrameColour = kPurple;   // the plot frame, drawn by the layout and every cycle
inline constexpr int kReturnBoxColour = kDarkRed;  // the return boxes of the help and formula screens

}  // namespace toneria
