// The terminal's mouse reports in the driver's terms: MouseTracker follows the buttons held
// across the reports that the key decoder gives, in text cells of the screen's grid
// (platform::VideoCols() x VideoRows()); the backend hands each report to the driver's
// handler (terminal_mouse.cpp).
#pragma once
#include <cstdint>
#include <optional>

#include "platform/key_decoder.h"

namespace platform::input {

// A report as the driver counts it, at a cell of the grid.
struct TrackedReport {
  uint16_t condition;  // 1 movement, 2/4 left pressed/released, 8/16 right, 32/64 middle, 128 wheel
  uint16_t buttons;    // bit 0 left, 1 right, 2 middle; bits 8-15 the wheel's notches, signed (down > 0)
  int col, row;        // 1-based, inside the grid
  bool alt;
};

// Follows the buttons across reports. A press outside the grid is dropped, and so is
// the release of that button; movement and other releases outside are moved to the nearest
// cell of the grid, so a drag can reach the edge and a button never stays down. A release
// whose press never arrived still counts as a release (some terminals lose the press), and
// movement without a button ends every button held (the release was lost).
class MouseTracker {
 public:
  std::optional<TrackedReport> Feed(const MouseEvent& event);
  uint16_t buttons() const { return buttons_; }

 private:
  uint16_t buttons_ = 0;  // driver bits of the buttons down
  uint16_t outside_ = 0;  // driver bits of buttons whose press was dropped
};

}  // namespace platform::input
