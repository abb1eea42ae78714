// Automatic scrolling (Space in the main loop): one line per tick with an adjustable pause,
// starting over at line 1 after the end, until Space, Esc or a click on "ESC-zurück".
#pragma once
#include <cstdint>
#include <string_view>

#include "page/navigation.h"

// The pause between ticks in milliseconds: a multiple of 10 within 0..1000, kept from one run
// to the next.
extern uint16_t ScrollDelay;

// Runs until the user ends it; the page stays where the last tick left it and the hint line
// shows hint (with its key names in braces) again.
void AutoScroll(ViewPosition& view, std::string_view hint);

// ScrollDelay back to 300 (tests).
void ResetAutoScroll();
