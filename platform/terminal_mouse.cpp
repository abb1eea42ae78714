// The terminal backend's side of the mouse driver: the reset, the handler, and each report
// of the tracker handed to the handler.
#include "platform/terminal_backend.h"

namespace platform::tty {

bool TerminalBackend::MouseReset() {
  Probe();
  handler_ = nullptr;
  mouse_mask_ = 0;
  tracker_ = input::MouseTracker{};
  alt_ = false;
  return interactive_ && mouse_present_;
}

void TerminalBackend::MouseSetHandler(uint16_t event_mask, MouseReportHandler handler) {
  handler_ = handler;
  mouse_mask_ = handler ? event_mask : 0;
}

// The driver counts the pointer in virtual pixels, eight to a cell.
void TerminalBackend::DeliverMouse(const input::MouseEvent& event) {
  std::optional<input::TrackedReport> r = tracker_.Feed(event);
  if (!r) return;
  alt_ = r->alt;
  if (handler_ && (mouse_mask_ & r->condition))
    handler_(r->condition, r->buttons, static_cast<int16_t>((r->col - 1) * 8), static_cast<int16_t>((r->row - 1) * 8));
}

}  // namespace platform::tty
