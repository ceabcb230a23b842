// The screen in words, for the platform to hand to a screen reader or the clipboard: on the main
// screen one line of the results (material, D, L, Fc, both strengths and the four allowable loads, the
// texts the screen shows), on the other screens which one is shown and how to leave it. Built from the
// state in a fixed buffer, so announcing costs the screen cycle no allocation.
#pragma once
#include "calc/short_text.h"
#include "input/context.h"
#include "input/input_services.h"

namespace toneria {

using Announcement = ShortText<640>;

// The words for screen with the state s; true when they are a line of results.
bool describeScreen(ScreenName screen, const AppState& s, Announcement& out);

// Hands the words for the screen now shown to the window.
void announceScreen(Context& ctx);

}  // namespace toneria
