// The button tracker: the terminal's mouse reports in the driver's terms.
#include "platform/mouse_tracker.h"

namespace platform::input {

std::optional<TrackedReport> MouseTracker::Feed(const MouseEvent& e) {
  // Terminal buttons 0 left, 1 middle, 2 right -> driver bits 1 left, 4 middle, 2 right.
  static constexpr uint16_t kBit[3] = {1, 4, 2};
  auto pressed = [](uint16_t bits) {
    return static_cast<uint16_t>((bits & 1 ? 2 : 0) | (bits & 2 ? 8 : 0) | (bits & 4 ? 32 : 0));
  };
  const int cols = VideoCols(), rows = VideoRows();
  bool inside = e.col >= 1 && e.col <= cols && e.row >= 1 && e.row <= rows;
  uint16_t condition = 0;
  switch (e.action) {
    case MouseAction::kPress: {
      if (e.button > 2) return std::nullopt;
      uint16_t bit = kBit[e.button];
      if (!inside) {
        outside_ |= bit;
        buttons_ &= static_cast<uint16_t>(~bit);
        return std::nullopt;
      }
      buttons_ |= bit;
      outside_ &= static_cast<uint16_t>(~bit);
      condition = pressed(bit);
      break;
    }
    case MouseAction::kRelease: {
      uint16_t bits = e.button > 2 ? static_cast<uint16_t>(buttons_ | outside_) : kBit[e.button];
      if (bits == 0) bits = 1;  // the X10 form does not say which button
      uint16_t counted = static_cast<uint16_t>(bits & ~outside_);
      if (!inside) counted &= buttons_;
      outside_ &= static_cast<uint16_t>(~bits);
      buttons_ &= static_cast<uint16_t>(~bits);
      if (counted == 0) return std::nullopt;
      condition = static_cast<uint16_t>(pressed(counted) << 1);
      break;
    }
    case MouseAction::kMotion:
      // Movement names the button held, or none: with none, every release was lost and
      // nothing is held any more.
      if (e.button == 3) buttons_ = outside_ = 0;
      if (!inside && buttons_ == 0) return std::nullopt;
      condition = 1;
      break;
    case MouseAction::kWheelUp:
    case MouseAction::kWheelDown: {
      if (!inside) return std::nullopt;
      const uint16_t notch = e.action == MouseAction::kWheelDown ? 0x0100 : 0xFF00;  // +1, -1
      return TrackedReport{kWheelMoved, static_cast<uint16_t>(buttons_ | notch), e.col, e.row, e.alt};
    }
  }
  int col = e.col < 1 ? 1 : e.col > cols ? cols : e.col;
  int row = e.row < 1 ? 1 : e.row > rows ? rows : e.row;
  return TrackedReport{condition, buttons_, col, row, e.alt};
}

}  // namespace platform::input
