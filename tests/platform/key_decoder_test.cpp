#include "platform/key_decoder.h"
#include "platform/mouse_tracker.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using platform::input::Decode;
using platform::input::DecoderConfig;
using platform::input::Kind;
using platform::input::MouseAction;
using platform::input::MouseEvent;
using platform::input::MouseTracker;
using platform::input::Status;

struct KeyCase {
  std::string_view bytes;
  uint8_t ch, scan;
};

std::string Show(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    uint8_t b = static_cast<uint8_t>(c);
    if (b == 0x1B) out += "\\e";
    else if (b < 0x20 || b >= 0x7F) out += "\\x" + std::to_string(b);
    else out += c;
  }
  return out;
}

// The keys the viewer uses, in the forms of xterm, tmux and the linux console.
constexpr KeyCase kKeys[] = {
    {"\x1bOP", 0, 59},      {"\x1bOQ", 0, 60},      {"\x1bOR", 0, 61},     {"\x1bOS", 0, 62},
    {"\x1b[15~", 0, 63},    {"\x1b[17~", 0, 64},    {"\x1b[11~", 0, 59},   {"\x1b[[A", 0, 59},
    {"\x1b[[E", 0, 63},     {"\x1b[24~", 0, 0x86},
    {"\x1b[1;2P", 0, 84},   {"\x1b[1;5P", 0, 94},   {"\x1b[1;3P", 0, 104}, {"\x1bO2P", 0, 84},
    {"\x1b[15;2~", 0, 88},  {"\x1b[17;5~", 0, 99},  {"\x1b[1;9P", 0, 104},  // meta counts as Alt
    {"\x1b[Z", 0, 15},      {"\x1bx", 0, 45},       {"\x1bX", 0, 45},      {"\x1bq", 0, 0x10},
    {"\x1b" "1", 0, 0x78},  {"\x1b" "0", 0, 0x81},
    {"\x1bOA", 0, 72},      {"\x1b[A", 0, 72},      {"\x1bOB", 0, 80},     {"\x1b[D", 0, 75},
    {"\x1bOC", 0, 77},      {"\x1b[1;5C", 0, 0x74}, {"\x1bOH", 0, 71},     {"\x1b[H", 0, 71},
    {"\x1b[1~", 0, 71},     {"\x1b[7~", 0, 71},     {"\x1bOF", 0, 79},     {"\x1b[4~", 0, 79},
    {"\x1b[1;5F", 0, 0x75}, {"\x1b[5~", 0, 73},     {"\x1b[6~", 0, 81},    {"\x1b[2~", 0, 82},
    {"\x1b[3~", 0, 83},
    {"\x7f", 8, 0x0E},      {"\x08", 127, 0x0E},    {"\x19", 25, 0x15},    {"\r", 13, 0x1C},
    {"\t", 9, 0x0F},        {"\x1bOM", 13, 0x1C},   {"\x11", 17, 0x10},    {" ", 32, 0x39},
    {"a", 'a', 0x1E},       {"Z", 'Z', 0x2C},       {"7", '7', 0x08},      {"+", '+', 0},
    {"\xc3\xa4", 0x84, 0},  {"\xc3\x84", 0x8E, 0},  {"\xc3\xb6", 0x94, 0}, {"\xc3\x96", 0x99, 0},
    {"\xc3\xbc", 0x81, 0},  {"\xc3\x9c", 0x9A, 0},  {"\xc3\x9f", 0xE1, 0}, {"\xc2\xa7", 0x15, 0},
};

TEST(KeyDecoder, KeysOfTheTable) {
  DecoderConfig config;
  for (const KeyCase& k : kKeys) {
    auto d = Decode(config, k.bytes, true);
    EXPECT_EQ(d.status, Status::kMatched) << Show(k.bytes);
    EXPECT_EQ(d.used, k.bytes.size()) << Show(k.bytes);
    ASSERT_EQ(d.kind, Kind::kKey) << Show(k.bytes);
    EXPECT_EQ(d.key.ch, k.ch) << Show(k.bytes);
    EXPECT_EQ(d.key.scan, k.scan) << Show(k.bytes);
  }
}

TEST(KeyDecoder, SequencesArrivingInPiecesWaitForTheRest) {
  DecoderConfig config;
  for (const KeyCase& k : kKeys) {
    if (k.bytes.size() < 2 || (k.bytes[0] != '\x1b' && static_cast<uint8_t>(k.bytes[0]) < 0x80)) continue;
    for (size_t n = 1; n < k.bytes.size(); ++n)
      EXPECT_EQ(Decode(config, k.bytes.substr(0, n), true).status, Status::kNeedMore)
          << Show(k.bytes.substr(0, n));
  }
}

TEST(KeyDecoder, QuietTerminalDecidesIncompleteInput) {
  DecoderConfig config;
  struct Case {
    std::string_view bytes;
    size_t used;
    Kind kind;
    uint8_t ch, scan;
  } cases[] = {
      {"\x1b", 1, Kind::kKey, 27, 1},          // the Esc key
      {"\x1bO", 2, Kind::kKey, 0, 0x18},       // Alt-O
      // Sequences cut short are dropped whole, never the Esc key.
      {"\x1b[1;", 4, Kind::kNone, 0, 0},
      {"\x1b[1;5", 5, Kind::kNone, 0, 0},
      {"\x1b[", 2, Kind::kNone, 0, 0},
      {"\x1b[<0;10;5", 9, Kind::kNone, 0, 0},            // a truncated mouse report
      {"\x1b]11;rgb:0000/0000/00", 21, Kind::kNone, 0, 0},  // an OSC reply broken off
      {"\x1bP1$r0", 6, Kind::kNone, 0, 0},                // a DCS reply broken off
      {"\x1b]11;x\x1b", 7, Kind::kNone, 0, 0},            // ... just before its ST
      {"\x1bP", 2, Kind::kKey, 0, 0x19},                   // ESC P alone: Alt-P
      {"\x1b\x1b[A", 1, Kind::kKey, 27, 1},    // Esc, then Up
      {"\x1b\xc3\xa4", 1, Kind::kKey, 27, 1},  // Esc, then ä
      {"\xc3", 1, Kind::kNone, 0, 0},          // half a character: dropped
      {"\x1b[M\x20", 4, Kind::kNone, 0, 0},    // a cut X10 mouse report
  };
  for (const Case& c : cases) {
    auto d = Decode(config, c.bytes, false);
    EXPECT_EQ(d.status, Status::kMatched) << Show(c.bytes);
    EXPECT_EQ(d.used, c.used) << Show(c.bytes);
    EXPECT_EQ(d.kind, c.kind) << Show(c.bytes);
    if (c.kind == Kind::kKey) {
      EXPECT_EQ(d.key.ch, c.ch) << Show(c.bytes);
      EXPECT_EQ(d.key.scan, c.scan) << Show(c.bytes);
    }
  }
}

TEST(KeyDecoder, UnknownAndBrokenInputIsDropped) {
  DecoderConfig config;
  struct Case {
    std::string_view bytes;
    size_t used;  // 0: all of them
  } cases[] = {
      {"\x1b[99~", 0}, {"\x1b[?1;2c", 0}, {"\x1b[200~", 0}, {"\x1b[I", 0}, {"\x1bOE", 0},
      {"\x1b[1;2E", 0},
      {"\xe2\x82\xac", 0},  // the euro sign has no code page 437 form
      {"\xe2\x86\x90", 0},  // the glyph of ESC must not become the Esc key
      {"\xe2\x98\xba", 0},  // the glyph of 0x01
      {"\xff", 1}, {"\x80", 1}, {"\xc0\x80", 1}, {"\xed\xa0\x80", 1},  // not UTF-8: byte by byte
      {"\x1b[<0;10M", 0}, {"\x1b[<0:1;2;3M", 0}, {"\x1b[<0;1;2;3M", 0},
      {"\x1b[<66;5;5M", 0}, {"\x1b[M\x62\x30\x30", 0},  // sideways wheel reports
      {"\x1b[<64;5;5m", 0},                            // a wheel has no release
      // Terminal replies: OSC ended by BEL or ST, DCS, APC, PM.
      {"\x1b]11;rgb:ffff/ffff/ffff\a", 0}, {"\x1b]10;rgb:0/0/0\x1b\\", 0},
      {"\x1bP1$r0m\x1b\\", 0}, {"\x1bP>|xterm(379)\x1b\\", 0}, {"\x1b_Gi=1;OK\x1b\\", 0},
      {"\x1b^private\x1b\\", 0}, {"\x1b]0;title\x1b[A", 9},  // broken off by a new sequence
      {"\x1b[1\x03", 3},            // a control byte ends a sequence and is kept
  };
  for (const Case& c : cases) {
    auto d = Decode(config, c.bytes, true);
    EXPECT_EQ(d.status, Status::kMatched) << Show(c.bytes);
    EXPECT_EQ(d.kind, Kind::kNone) << Show(c.bytes);
    EXPECT_EQ(d.used, c.used ? c.used : c.bytes.size()) << Show(c.bytes);
  }
  // A sequence that never ends is not held without bound.
  auto d = Decode(config, "\x1b[" + std::string(100, '1'), true);
  EXPECT_EQ(d.status, Status::kMatched);
  EXPECT_EQ(d.kind, Kind::kNone);
}

TEST(KeyDecoder, EraseByteOfTheTerminalIsBackspace) {
  DecoderConfig config;
  config.erase = 0x08;
  EXPECT_EQ(Decode(config, "\x08", true).key.ch, 8);
  EXPECT_EQ(Decode(config, "\x7f", true).key.ch, 127);
}

TEST(KeyDecoder, TerminfoStringsComeFirst) {
  DecoderConfig config;
  config.extra = {{"\x1b[25~", {0, 84}}, {"\x1b\t", {0, 15}}, {"\x1b[11;2~", {0, 85}}};
  auto d = Decode(config, "\x1b[25~", true);
  EXPECT_EQ(d.key.scan, 84);
  d = Decode(config, "\x1b\t", true);
  EXPECT_EQ(d.used, 2u);
  EXPECT_EQ(d.key.scan, 15);
  EXPECT_EQ(Decode(config, "\x1b[11;", true).status, Status::kNeedMore);
  d = Decode(config, "\x1b[11~", true);  // the built-in form still works
  EXPECT_EQ(d.key.scan, 59);
}

TEST(KeyDecoder, MouseReports) {
  DecoderConfig config;
  struct Case {
    std::string_view bytes;
    MouseAction action;
    uint8_t button;
    bool alt;
    int col, row;
  } cases[] = {
      {"\x1b[<0;10;5M", MouseAction::kPress, 0, false, 10, 5},
      {"\x1b[<32;12;5M", MouseAction::kMotion, 0, false, 12, 5},
      {"\x1b[<0;20;5m", MouseAction::kRelease, 0, false, 20, 5},
      {"\x1b[<8;30;8M", MouseAction::kPress, 0, true, 30, 8},
      {"\x1b[<2;1;1M", MouseAction::kPress, 2, false, 1, 1},
      {"\x1b[<0;123456;0M", MouseAction::kPress, 0, false, platform::input::kMaxCoordinate, 1},
      {"\x1b[M\x20\x2a\x25", MouseAction::kPress, 0, false, 10, 5},  // X10
      {"\x1b[M\x23\x2a\x25", MouseAction::kRelease, 3, false, 10, 5},
      {"\x1b[<64;10;5M", MouseAction::kWheelUp, 0, false, 10, 5},  // the wheel
      {"\x1b[<65;10;5M", MouseAction::kWheelDown, 1, false, 10, 5},
      {"\x1b[<73;10;5M", MouseAction::kWheelDown, 1, true, 10, 5},
      {"\x1b[M\x61\x2a\x25", MouseAction::kWheelDown, 1, false, 10, 5},
  };
  for (const Case& c : cases) {
    auto d = Decode(config, c.bytes, true);
    EXPECT_EQ(d.used, c.bytes.size()) << Show(c.bytes);
    ASSERT_EQ(d.kind, Kind::kMouse) << Show(c.bytes);
    EXPECT_EQ(d.mouse.action, c.action) << Show(c.bytes);
    EXPECT_EQ(d.mouse.button, c.button) << Show(c.bytes);
    EXPECT_EQ(d.mouse.alt, c.alt) << Show(c.bytes);
    EXPECT_EQ(d.mouse.col, c.col) << Show(c.bytes);
    EXPECT_EQ(d.mouse.row, c.row) << Show(c.bytes);
  }
}

// Whatever arrives, a decision always takes between 1 and all of the bytes.
TEST(KeyDecoder, AnyInputIsConsumed) {
  DecoderConfig config;
  const char alphabet[] = "\x1b[O<;0123456789~MmABPZ\x7f\x08\xc3\xa4\xe2\x82\xac\x80\xff\x00x";
  std::mt19937 random(7);
  for (int i = 0; i < 20000; ++i) {
    std::string in;
    for (size_t n = random() % 12 + 1; n > 0; --n) in += alphabet[random() % (sizeof alphabet - 1)];
    for (bool more : {true, false}) {
      auto d = Decode(config, in, more);
      if (d.status == Status::kNeedMore && more) continue;
      ASSERT_EQ(d.status, Status::kMatched) << Show(in);
      ASSERT_GE(d.used, 1u) << Show(in);
      ASSERT_LE(d.used, in.size()) << Show(in);
    }
  }
}

MouseEvent At(MouseAction action, int col, int row, uint8_t button = 0, bool alt = false) {
  MouseEvent e;
  e.action = action;
  e.col = col, e.row = row, e.button = button, e.alt = alt;
  return e;
}

TEST(MouseTracker, ReportsInTheDriversTerms) {
  struct Step {
    MouseEvent event;
    bool delivered;
    uint16_t condition, buttons;
    int col, row;
  } steps[] = {
      {At(MouseAction::kPress, 10, 5), true, 2, 1, 10, 5},
      {At(MouseAction::kMotion, 12, 5), true, 1, 1, 12, 5},
      {At(MouseAction::kPress, 12, 5, 2), true, 8, 3, 12, 5},     // right as well
      {At(MouseAction::kRelease, 12, 5, 2), true, 16, 1, 12, 5},
      {At(MouseAction::kMotion, 95, 30), true, 1, 1, 80, 25},     // a drag out: at the edge
      {At(MouseAction::kRelease, 95, 30), true, 4, 0, 80, 25},    // the release counts there
      {At(MouseAction::kRelease, 20, 5), true, 4, 0, 20, 5},      // one without a press
      {At(MouseAction::kPress, 81, 3), false, 0, 0, 0, 0},          // outside: dropped,
      {At(MouseAction::kMotion, 70, 3), true, 1, 0, 70, 3},
      {At(MouseAction::kRelease, 70, 3), false, 0, 0, 0, 0},        // and so is its release
      {At(MouseAction::kMotion, 90, 3), false, 0, 0, 0, 0},         // no button, outside
      {At(MouseAction::kRelease, 90, 3), false, 0, 0, 0, 0},        // nothing held, outside
      {At(MouseAction::kPress, 1, 25, 1), true, 32, 4, 1, 25},     // middle
      {At(MouseAction::kRelease, 1, 25, 3), true, 64, 0, 1, 25},   // X10: releases all held
      {At(MouseAction::kPress, 40, 12), true, 2, 1, 40, 12},
      {At(MouseAction::kMotion, 41, 12, 3), true, 1, 0, 41, 12},   // no button: the release was lost
      {At(MouseAction::kMotion, 42, 12, 0), true, 1, 0, 42, 12},   // nor is a drag whose press was not seen
      // The wheel: condition 128, the notch in the high byte (+1 down, -1 up), buttons kept.
      {At(MouseAction::kWheelDown, 30, 10), true, 128, 0x0100, 30, 10},
      {At(MouseAction::kPress, 30, 10), true, 2, 1, 30, 10},
      {At(MouseAction::kWheelUp, 30, 10), true, 128, 0xFF01, 30, 10},
      {At(MouseAction::kRelease, 30, 10), true, 4, 0, 30, 10},
      {At(MouseAction::kWheelUp, 81, 10), false, 0, 0, 0, 0},         // outside: dropped
  };
  MouseTracker tracker;
  int i = 0;
  for (const Step& s : steps) {
    auto r = tracker.Feed(s.event);
    ASSERT_EQ(r.has_value(), s.delivered) << "step " << i;
    if (r) {
      EXPECT_EQ(r->condition, s.condition) << "step " << i;
      EXPECT_EQ(r->buttons, s.buttons) << "step " << i;
      EXPECT_EQ(r->col, s.col) << "step " << i;
      EXPECT_EQ(r->row, s.row) << "step " << i;
    }
    ++i;
  }
  EXPECT_EQ(tracker.buttons(), 0);
  auto alt = tracker.Feed(At(MouseAction::kPress, 30, 8, 0, true));
  ASSERT_TRUE(alt);
  EXPECT_TRUE(alt->alt);
}

}  // namespace
