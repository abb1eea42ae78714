// The viewer's start-up and its way out: the check of the screen, the opening of the appended
// document (its state and file access are in document/doc_file.h) and the fatal-error exit.
#pragma once

#include "document/doc_file.h"
#include "text/ui_text.h"

inline constexpr int kFatalNoMemory = 3;  // "Zu wenig Speicher"
inline constexpr int kFatalChecksum = 4;  // "CRC-Fehler"
// Writes the code's message to standard output and ends the program with exit code 255.
[[noreturn]] void FatalError(int code);

// The interface language a stored language word asks for: 1 English, 2 the reader's locale,
// anything else German.
UiLanguage InterfaceLanguage(uint32_t languageWord);

// Picks the interface language from the stored block, then tests the video mode; on a
// usable screen copies the stored offsets and hides the cursor. Any other mode beeps three
// times and waits until the screen is usable; when it cannot be (the terminal cannot show
// it, or the user gave up) the program ends with platform::kExitNoScreen and the reason.
void CheckVideoMode();
// The document part of the start-up: memory check, header read and check (each failure is
// fatal), path split, decoding tree.
void OpenDocument();

// Start-up values again (the stored block is left as it is).
void ResetStartUp();
