// Fuzzing the terminal input decoder: random bytes arrive in random pieces, as reads from a
// terminal do, and are decoded the way the terminal backend does it (keep what is
// incomplete, decide it once the input is quiet). Checked: every call makes progress and
// stays inside its input, the bytes kept back stay few, the pieces do not change what is
// decoded, and every mouse report handed on lies on the 80x25 grid.
//
// Input: flags (bit 0: Backspace sends 08h; bit 1: a terminfo table like xterm's), then
// pieces: a length byte and that many bytes, until the input ends.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/mouse_tracker.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using namespace platform::input;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "key decoder: %s\n", what);
  std::abort();
}

struct Item {
  Kind kind;
  uint8_t ch, scan;
  MouseEvent mouse;
  bool operator==(const Item& o) const {
    return kind == o.kind && ch == o.ch && scan == o.scan &&
           (kind != Kind::kMouse || (mouse.action == o.mouse.action && mouse.button == o.mouse.button &&
                                     mouse.alt == o.mouse.alt && mouse.shift == o.mouse.shift &&
                                     mouse.ctrl == o.mouse.ctrl && mouse.col == o.mouse.col &&
                                     mouse.row == o.mouse.row));
  }
};

// Decodes what is pending; keeps an incomplete sequence unless the input is quiet.
void DecodePending(const DecoderConfig& config, std::string& pending, bool quiet, std::vector<Item>& out) {
  size_t at = 0;
  while (at < pending.size()) {
    const std::string_view rest = std::string_view(pending).substr(at);
    const Decoded d = Decode(config, rest, !quiet);
    if (d.status == Status::kNeedMore) {
      if (quiet) Fail("wants more input after the input went quiet");
      break;
    }
    if (d.status == Status::kNotMine) Fail("refused non-empty input");
    if (d.used == 0 || d.used > rest.size()) Fail("used no bytes or more than it was given");
    if (d.kind == Kind::kMouse && (d.mouse.col < 1 || d.mouse.row < 1 || d.mouse.col > kMaxCoordinate ||
                                   d.mouse.row > kMaxCoordinate))
      Fail("mouse position out of range");
    out.push_back({d.kind, d.key.ch, d.key.scan, d.mouse});
    at += d.used;
  }
  pending.erase(0, at);
  if (pending.size() > 64) Fail("keeps too many bytes of an incomplete sequence");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::Input in(data, size);
  const uint8_t flags = in.Byte();
  DecoderConfig config;
  config.erase = flags & 1 ? 0x08 : 0x7F;
  if (flags & 2)
    config.extra = {{"\x1bOP", {0, 0x3B}}, {"\x1b[1;2P", {0, 0x54}}, {"\x1bOH", {0, 0x47}},
                    {"\x1b[Z", {0, 0x0F}}, {"\x1b[3~", {0, 0x53}},  {"\x1b[[A", {0, 0x3B}}};

  std::string whole, pending;
  std::vector<Item> pieced;
  while (!in.empty()) {
    const std::string_view piece = in.Take(in.Byte());
    whole.append(piece);
    pending.append(piece);
    DecodePending(config, pending, false, pieced);
  }
  DecodePending(config, pending, true, pieced);

  std::vector<Item> at_once;
  DecodePending(config, whole, true, at_once);
  if (!(pieced == at_once)) Fail("the pieces a read delivers change what is decoded");

  MouseTracker tracker;
  for (const Item& item : at_once) {
    if (item.kind != Kind::kMouse) continue;
    const std::optional<TrackedReport> r = tracker.Feed(item.mouse);
    if (!r) continue;
    if (r->col < 1 || r->col > platform::kScreenCols || r->row < 1 || r->row > platform::kScreenRows)
      Fail("a mouse report off the 80x25 grid");
    // A wheel report carries one notch (+1 or -1) in the high byte, any other none.
    const bool wheel = r->condition == platform::kWheelMoved;
    const unsigned notch = r->buttons >> 8;
    if ((r->buttons & 0xF8u) != 0 || r->condition == 0 || (!wheel && (r->condition & ~0x7Fu) != 0) ||
        (wheel ? notch != 0x01 && notch != 0xFF : notch != 0))
      Fail("report bits");
  }
  return 0;
}
