// The real backend: the platform services on a Linux terminal (ncursesw).
#pragma once

namespace platform {

// Installs the terminal backend. Nothing is done to the terminal until a service needs it
// (the first wait, poll or flush), so a program that ends during its start-up leaves the
// screen as it was. When standard output is not a terminal the terminal is never touched.
void InstallTerminalBackend();

}  // namespace platform
