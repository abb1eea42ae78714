// Terminal input bytes -> BIOS keys and mouse reports.
//
// Decoding is a pure function over bytes: the escape sequences of xterm, tmux and the linux
// console live in tables, and each call answers "matched, used n bytes", "not mine" or
// "need more". The terminal backend feeds it what it reads; a fuzz target can feed it
// anything. MouseTracker then turns the terminal's mouse reports into the driver's terms
// (condition mask, button state, virtual pixels), which needs the buttons held so far.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace platform::input {

enum class Status { kMatched, kNotMine, kNeedMore };

enum class MouseAction : uint8_t { kPress, kRelease, kMotion };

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

// A report in the driver's terms.
struct DriverReport {
  uint16_t condition;  // 1 movement, 2/4 left pressed/released, 8/16 right, 32/64 middle
  uint16_t buttons;    // bit 0 left, 1 right, 2 middle
  int16_t x, y;        // (column - 1) * 8, (row - 1) * 8
  bool alt;
};

// Follows the buttons across reports. A press outside the 80x25 grid is dropped, and so is
// the release of that button; movement and other releases outside are moved to the nearest
// cell of the grid, so a drag can reach the edge and a button never stays down. A release
// whose press never arrived still counts as a release (some terminals lose the press).
class MouseTracker {
 public:
  std::optional<DriverReport> Feed(const MouseEvent& event);
  uint16_t buttons() const { return buttons_; }

 private:
  uint16_t buttons_ = 0;  // driver bits of the buttons down
  uint16_t outside_ = 0;  // driver bits of buttons whose press was dropped
};

}  // namespace platform::input
