// The browser backend: the viewer compiled to WebAssembly, running in a page whose script
// (platform/browser_page.html) draws the cell buffer as text, turns keyboard, mouse and wheel
// events into the byte sequences a terminal would send, and offers the text output as a
// download or the print dialog. The bytes go through the terminal's own decoder, so every key
// gives the event code it gives in a terminal.
//
// The waits (idle call, sleep) suspend the program and hand the page back to the browser
// (asyncify), which then delivers its events.
#pragma once

namespace platform {

void InstallBrowserBackend();

}  // namespace platform
