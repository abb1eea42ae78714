// Terminal input bytes -> BIOS keys and mouse reports.
//
// Decoding is a pure function over bytes: the escape sequences of xterm, tmux and the linux
// console live in tables, and each call answers "matched, used n bytes", "not mine" or
// "need more". The terminal backend feeds it what it reads; a fuzz target can feed it
// anything. Its mouse reports go on to the tracker of platform/mouse_tracker.h.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace platform::input {

enum class Status { kMatched, kNotMine, kNeedMore };

// The wheel's notches arrive as their own reports: up (away from the user) and down.
enum class MouseAction : uint8_t { kPress, kRelease, kMotion, kWheelUp, kWheelDown };

// One mouse report as the terminal sends it.
struct MouseEvent {
  MouseAction action = MouseAction::kPress;
  uint8_t button = 0;  // 0 left, 1 middle, 2 right, 3 none (a release of the X10 form)
  bool alt = false, shift = false, ctrl = false;
  int col = 1, row = 1;  // 1-based terminal cells, at most kMaxCoordinate
};
inline constexpr int kMaxCoordinate = 9999;

enum class Kind : uint8_t { kNone, kKey, kMouse };

struct Decoded {
  Status status = Status::kNotMine;
  size_t used = 0;         // bytes taken when matched
  Kind kind = Kind::kNone;  // kNone: the bytes were recognised and dropped
  BiosKey key{0, 0};
  MouseEvent mouse{};
};

// A key sequence of one particular terminal (from its terminfo entry).
struct KeyString {
  std::string bytes;
  BiosKey key;
};

struct DecoderConfig {
  uint8_t erase = 0x7F;         // the byte the terminal's Backspace key sends
  std::vector<KeyString> extra;  // tried before the built-in tables
};

// Decodes the first item of `in`. While `more_may_follow`, an incomplete sequence answers
// kNeedMore; once the terminal has been quiet for the escape delay the caller passes false
// and an incomplete sequence is decided as it stands (a lone ESC is the Esc key). kNotMine
// only for empty input; otherwise at least one byte is always used.
Decoded Decode(const DecoderConfig& config, std::string_view in, bool more_may_follow);

// The terminfo capability names of the keys the built-in tables know, with their BIOS keys
// (F1-F12 in all four shift states, the cursor block, Shift-Tab).
struct TerminfoKey {
  const char* capability;
  BiosKey key;
};
std::vector<TerminfoKey> TerminfoKeys();

}  // namespace platform::input
