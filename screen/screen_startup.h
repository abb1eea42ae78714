// The screen layer's start-up, over its three modules: the cells, the window stack and the
// input events.
#pragma once

// After MouseStartUp: chooses the screen and loads the colour table from the video mode,
// empties the window stack, takes the window's size and sets up the mouse (input layer).
void ScreenStartUp();
