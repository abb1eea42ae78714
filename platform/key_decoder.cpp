// Terminal input decoding: tables of sequences and one pass over the bytes per item.
#include "platform/key_decoder.h"

#include "text/cp437.h"

namespace platform::input {
namespace {

// ---- Tables ------------------------------------------------------------------------------

// Keys that terminals send as escape sequences, with their BIOS scan codes plain and with
// Shift, Ctrl, Alt. Where the BIOS has no own code for a combination, the plain one stands.
enum NamedKey : uint8_t {
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kUp, kDown, kRight, kLeft, kHome, kEnd, kIns, kDel, kPgUp, kPgDn, kBackTab,
  kCentre,  // keypad 5 without Num Lock: no BIOS key
  kNoKey,
};

struct Scans {
  uint8_t plain, shift, ctrl, alt;
};

constexpr Scans kScans[] = {
    {0x3B, 0x54, 0x5E, 0x68}, {0x3C, 0x55, 0x5F, 0x69}, {0x3D, 0x56, 0x60, 0x6A},
    {0x3E, 0x57, 0x61, 0x6B}, {0x3F, 0x58, 0x62, 0x6C}, {0x40, 0x59, 0x63, 0x6D},
    {0x41, 0x5A, 0x64, 0x6E}, {0x42, 0x5B, 0x65, 0x6F}, {0x43, 0x5C, 0x66, 0x70},
    {0x44, 0x5D, 0x67, 0x71}, {0x85, 0x87, 0x89, 0x8B}, {0x86, 0x88, 0x8A, 0x8C},
    {0x48, 0x48, 0x8D, 0x98},  // up
    {0x50, 0x50, 0x91, 0xA0},  // down
    {0x4D, 0x4D, 0x74, 0x9D},  // right
    {0x4B, 0x4B, 0x73, 0x9B},  // left
    {0x47, 0x47, 0x77, 0x97},  // home
    {0x4F, 0x4F, 0x75, 0x9F},  // end
    {0x52, 0x52, 0x92, 0xA2},  // insert
    {0x53, 0x53, 0x93, 0xA3},  // delete
    {0x49, 0x49, 0x84, 0x99},  // page up
    {0x51, 0x51, 0x76, 0xA1},  // page down
    {0x0F, 0x0F, 0x0F, 0x0F},  // shift-tab
    {0, 0, 0, 0},              // keypad centre
};

// The final byte of CSI 1;m X and SS3 X forms.
struct FinalKey {
  char final;
  NamedKey key;
};
constexpr FinalKey kFinalKeys[] = {
    {'A', kUp},   {'B', kDown}, {'C', kRight}, {'D', kLeft}, {'H', kHome}, {'F', kEnd},
    {'P', kF1},   {'Q', kF2},   {'R', kF3},    {'S', kF4},   {'Z', kBackTab}, {'E', kCentre},
};

// CSI n ~ forms: xterm, tmux, the linux console and rxvt.
struct TildeKey {
  uint8_t number;
  NamedKey key;
};
constexpr TildeKey kTildeKeys[] = {
    {1, kHome},  {2, kIns},  {3, kDel},  {4, kEnd},  {5, kPgUp}, {6, kPgDn}, {7, kHome},
    {8, kEnd},   {11, kF1},  {12, kF2},  {13, kF3},  {14, kF4},  {15, kF5},  {17, kF6},
    {18, kF7},   {19, kF8},  {20, kF9},  {21, kF10}, {23, kF11}, {24, kF12},
};

// Sequences that fit no general form: the linux console's F1-F5.
struct LiteralKey {
  std::string_view bytes;
  NamedKey key;
};
constexpr LiteralKey kLiteralKeys[] = {
    {"\x1b[[A", kF1}, {"\x1b[[B", kF2}, {"\x1b[[C", kF3}, {"\x1b[[D", kF4}, {"\x1b[[E", kF5},
};

// The numeric keypad in application mode (SS3 x): the characters it stands for.
struct KeypadKey {
  char final;
  BiosKey key;
};
constexpr KeypadKey kKeypadKeys[] = {
    {'M', {13, 0x1C}}, {'j', {'*', 0x37}}, {'k', {'+', 0x4E}}, {'l', {',', 0}},
    {'m', {'-', 0x4A}}, {'n', {'.', 0x53}}, {'o', {'/', 0x35}}, {'X', {'=', 0x0D}},
    {'p', {'0', 0x52}}, {'q', {'1', 0x4F}}, {'r', {'2', 0x50}}, {'s', {'3', 0x51}},
    {'t', {'4', 0x4B}}, {'u', {'5', 0x4C}}, {'v', {'6', 0x4D}}, {'w', {'7', 0x47}},
    {'x', {'8', 0x48}}, {'y', {'9', 0x49}},
};

// Scan codes of the letter keys a..z (the US layout the BIOS codes follow).
constexpr uint8_t kLetterScan[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

constexpr size_t kMaxSequence = 32;  // longer escape sequences are broken input and dropped
constexpr size_t kMaxControlString = 4096;  // a longer reply is cut there

// ---- Results -----------------------------------------------------------------------------

Decoded Key(size_t used, uint8_t ch, uint8_t scan) {
  Decoded d;
  d.status = Status::kMatched;
  d.used = used;
  d.kind = Kind::kKey;
  d.key = BiosKey{ch, scan};
  return d;
}

Decoded Dropped(size_t used) {
  Decoded d;
  d.status = Status::kMatched;
  d.used = used;
  return d;
}

Decoded NeedMore() {
  Decoded d;
  d.status = Status::kNeedMore;
  return d;
}

Decoded NotMine() { return Decoded{}; }

// modifier: the xterm parameter, 1 + (1 shift, 2 alt, 4 ctrl, 8 meta).
Decoded Named(size_t used, NamedKey key, int modifier) {
  int bits = modifier > 1 ? modifier - 1 : 0;
  const Scans& s = kScans[key];
  uint8_t scan = (bits & 10) ? s.alt : (bits & 4) ? s.ctrl : (bits & 1) ? s.shift : s.plain;
  return scan ? Key(used, 0, scan) : Dropped(used);
}

bool IsLetter(uint8_t b) { return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z'); }
uint8_t LetterScan(uint8_t b) { return kLetterScan[(b | 0x20) - 'a']; }
uint8_t DigitScan(uint8_t b) { return b == '0' ? 0x0B : static_cast<uint8_t>(b - '1' + 0x02); }

// ---- Exact sequences ---------------------------------------------------------------------

// The index of the longest entry that `in` starts with, or -1; `longer` tells whether `in`
// could still grow into a longer entry.
template <typename Entries, typename BytesOf>
int LongestMatch(const Entries& entries, std::string_view in, BytesOf bytes_of, bool& longer) {
  int best = -1;
  size_t best_size = 0, i = 0;
  longer = false;
  for (const auto& e : entries) {
    std::string_view s = bytes_of(e);
    if (!s.empty() && in.size() >= s.size() && in.substr(0, s.size()) == s && s.size() > best_size)
      best = static_cast<int>(i), best_size = s.size();
    else if (in.size() < s.size() && s.substr(0, in.size()) == in)
      longer = true;
    ++i;
  }
  return best;
}

// ---- Control sequences -------------------------------------------------------------------

struct Params {
  int value[4] = {-1, -1, -1, -1};  // -1: not given
  int count = 0;
  bool odd = false;  // sub-parameters, too many parameters or other parameter bytes
};

Params ParseParams(std::string_view p) {
  Params out;
  if (p.empty()) return out;
  out.count = 1;
  for (char c : p) {
    if (c == ';') {
      if (out.count == 4) {
        out.odd = true;
        break;
      }
      ++out.count;
    } else if (c >= '0' && c <= '9') {
      int& v = out.value[out.count - 1];
      v = v < 0 ? c - '0' : v * 10 + (c - '0');
      if (v > kMaxCoordinate) v = kMaxCoordinate;
    } else {
      out.odd = true;
    }
  }
  return out;
}

// A report with bit 64 of the button byte is the wheel: 64 up, 65 down; sideways wheels (66,
// 67) give nothing.
bool IsWheel(int b) { return (b & 64) != 0; }
bool IsVerticalWheel(int b) { return IsWheel(b) && (b & 2) == 0; }

MouseEvent MouseFromButtonByte(int b, int col, int row, bool release) {
  MouseEvent m;
  m.button = static_cast<uint8_t>(b & 3);
  m.shift = b & 4;
  m.alt = b & 8;
  m.ctrl = b & 16;
  m.action = IsWheel(b)  ? ((b & 1) ? MouseAction::kWheelDown : MouseAction::kWheelUp)
             : release  ? MouseAction::kRelease
             : (b & 32) ? MouseAction::kMotion
                        : MouseAction::kPress;
  m.col = col < 1 ? 1 : col > kMaxCoordinate ? kMaxCoordinate : col;
  m.row = row < 1 ? 1 : row > kMaxCoordinate ? kMaxCoordinate : row;
  return m;
}

Decoded Mouse(size_t used, const MouseEvent& m) {
  Decoded d = Dropped(used);
  d.kind = Kind::kMouse;
  d.mouse = m;
  return d;
}

// ESC [ <leader?> <parameters> <intermediates> <final>
Decoded DecodeCsi(std::string_view in, bool more) {
  size_t i = 2;
  char leader = 0;
  if (i < in.size() && in[i] >= '<' && in[i] <= '?') leader = in[i++];
  size_t params_start = i;
  // The scans stop at kMaxSequence, so an over-long sequence is cut at the same byte however
  // the reads split it.
  while (i < in.size() && i < kMaxSequence && in[i] >= 0x30 && in[i] <= 0x3F) ++i;
  size_t params_end = i;
  while (i < in.size() && i < kMaxSequence && in[i] >= 0x20 && in[i] <= 0x2F) ++i;
  if (i >= kMaxSequence) return Dropped(i);
  // Cut short (a truncated mouse report, "ESC [ 1 ; 5"): dropped, never the Esc key.
  if (i == in.size()) return more ? NeedMore() : Dropped(i);
  char final = in[i];
  if (final < 0x40 || final > 0x7E) return Dropped(i);  // broken: a control byte inside
  size_t used = i + 1;
  bool intermediates = params_end != i;
  Params p = ParseParams(in.substr(params_start, params_end - params_start));

  // X10 mouse report: ESC [ M and three bytes, each value + 32.
  if (final == 'M' && !leader && p.count == 0 && !intermediates) {
    if (in.size() < used + 3) return more ? NeedMore() : Dropped(in.size());
    int b = static_cast<uint8_t>(in[used]) - 32;
    int col = static_cast<uint8_t>(in[used + 1]) - 32;
    int row = static_cast<uint8_t>(in[used + 2]) - 32;
    if (b < 0 || (IsWheel(b) && !IsVerticalWheel(b))) return Dropped(used + 3);
    return Mouse(used + 3, MouseFromButtonByte(b, col, row, (b & 3) == 3 && !(b & 32)));
  }
  // SGR mouse report: ESC [ < b ; col ; row M (press, motion) or m (release).
  if (leader == '<') {
    if ((final != 'M' && final != 'm') || p.odd || p.count != 3 || intermediates ||
        p.value[0] < 0 || p.value[1] < 0 || p.value[2] < 0 || (IsWheel(p.value[0]) && !IsVerticalWheel(p.value[0])) ||
        (IsWheel(p.value[0]) && final == 'm'))
      return Dropped(used);
    return Mouse(used, MouseFromButtonByte(p.value[0], p.value[1], p.value[2], final == 'm'));
  }
  if (leader || p.odd || intermediates) return Dropped(used);
  if (final == '~') {
    for (const TildeKey& t : kTildeKeys)
      if (t.number == p.value[0]) return Named(used, t.key, p.value[1]);
    return Dropped(used);
  }
  for (const FinalKey& f : kFinalKeys)
    if (f.final == final) return Named(used, f.key, p.count >= 2 ? p.value[1] : p.value[0]);
  return Dropped(used);
}

// ESC O <modifier digits?> <final>
Decoded DecodeSs3(std::string_view in, bool more) {
  size_t i = 2;
  int modifier = 0;
  while (i < in.size() && i < kMaxSequence && in[i] >= '0' && in[i] <= '9') {
    modifier = modifier * 10 + (in[i++] - '0');
    if (modifier > kMaxCoordinate) modifier = kMaxCoordinate;  // as CSI parameters: no overflow
  }
  if (i >= kMaxSequence) return Dropped(i);
  if (i == in.size()) return more ? NeedMore() : NotMine();
  char final = in[i];
  if (final < 0x40 || final > 0x7E) return NotMine();  // ESC O then something else: Alt-O
  size_t used = i + 1;
  for (const FinalKey& f : kFinalKeys)
    if (f.final == final && f.key != kBackTab) return Named(used, f.key, modifier);
  for (const KeypadKey& k : kKeypadKeys)
    if (k.final == final) return Key(used, k.key.ch, k.key.scan);
  return Dropped(used);
}

// A control string: OSC (ESC ]), DCS (ESC P), APC (ESC _) or PM (ESC ^), ended by ST
// (ESC \) or BEL. Terminals send them as replies; all are dropped, complete or not.
Decoded DecodeControlString(std::string_view in, bool more) {
  for (size_t i = 2; i < in.size(); ++i) {
    if (i >= kMaxControlString) return Dropped(i);
    if (in[i] == '\a') return Dropped(i + 1);
    if (in[i] == '\x1b') {
      if (i + 1 == in.size()) return more ? NeedMore() : Dropped(in.size());
      return Dropped(in[i + 1] == '\\' ? i + 2 : i);  // another ESC: the string was broken off
    }
  }
  return more ? NeedMore() : Dropped(in.size());
}

// ESC P opens a device control string only with what a reply holds next (a digit, "$", ">",
// ...); ESC P and a letter or nothing is Alt with P.
bool OpensControlString(std::string_view in) {
  const uint8_t next = static_cast<uint8_t>(in[1]);
  if (next == ']' || next == '_' || next == '^') return true;
  if (next != 'P' || in.size() < 3) return false;
  const char third = in[2];
  return (third >= '0' && third <= '9') || std::string_view("$>+!=|<;{").find(third) != std::string_view::npos;
}

Decoded DecodeEscape(const DecoderConfig& config, std::string_view in, bool more) {
  if (in.size() == 1) return more ? NeedMore() : Key(1, 27, 0x01);

  bool longer = false;
  int i = LongestMatch(config.extra, in, [](const KeyString& k) { return std::string_view(k.bytes); }, longer);
  if (longer && more) return NeedMore();
  if (i >= 0) {
    const KeyString& k = config.extra[static_cast<size_t>(i)];
    return Key(k.bytes.size(), k.key.ch, k.key.scan);
  }
  i = LongestMatch(kLiteralKeys, in, [](const LiteralKey& k) { return k.bytes; }, longer);
  if (longer && more) return NeedMore();
  if (i >= 0) return Named(kLiteralKeys[i].bytes.size(), kLiteralKeys[i].key, 0);

  if (OpensControlString(in)) return DecodeControlString(in, more);
  Decoded d;
  uint8_t next = static_cast<uint8_t>(in[1]);
  if (next == '[') d = DecodeCsi(in, more);
  else if (next == 'O') d = DecodeSs3(in, more);
  if (d.status != Status::kNotMine) return d;

  // ESC and one more byte: Alt with a letter or digit; anything else was the Esc key.
  if (IsLetter(next)) return Key(2, 0, LetterScan(next));
  if (next >= '0' && next <= '9')
    return Key(2, 0, next == '0' ? 0x81 : static_cast<uint8_t>(0x78 + next - '1'));
  return Key(1, 27, 0x01);
}

// ---- Characters --------------------------------------------------------------------------

Decoded DecodeControl(const DecoderConfig& config, uint8_t b) {
  if (b == config.erase) return Key(1, 8, 0x0E);
  switch (b) {
    case 0x00: return Key(1, 0, 0x03);  // Ctrl-@, as the BIOS gives it
    case 0x08: case 0x7F: return Key(1, 127, 0x0E);  // the other of the two: Ctrl-Backspace
    case 0x09: return Key(1, 9, 0x0F);
    case 0x0A: return Key(1, 10, 0x1C);
    case 0x0D: return Key(1, 13, 0x1C);
    default: break;
  }
  return Key(1, b, b <= 26 ? kLetterScan[b - 1] : 0);
}

// A UTF-8 character with a code page 437 form. The glyphs of the control bytes must not
// turn into control keys (a pasted arrow is not Esc), except the two that keyboards type:
// the section and paragraph signs, which the code page has only there.
Decoded DecodeUtf8Char(std::string_view in, bool more) {
  uint8_t b0 = static_cast<uint8_t>(in[0]);
  size_t n = b0 >= 0xF0 && b0 < 0xF5 ? 4 : b0 >= 0xE0 && b0 < 0xF0 ? 3 : b0 >= 0xC2 && b0 < 0xE0 ? 2 : 0;
  if (n == 0) return Dropped(1);
  if (in.size() < n) {
    for (size_t k = 1; k < in.size(); ++k)
      if ((static_cast<uint8_t>(in[k]) & 0xC0) != 0x80) return Dropped(1);
    return more ? NeedMore() : Dropped(1);
  }
  char32_t u = 0;
  if (cp437::DecodeUtf8(in, 0, u) != n) return Dropped(1);
  int b = cp437::FromUnicode(u);
  if (b < 0x80 && b != 0x14 && b != 0x15) return Dropped(n);
  return Key(n, static_cast<uint8_t>(b), 0);
}

}  // namespace

Decoded Decode(const DecoderConfig& config, std::string_view in, bool more_may_follow) {
  if (in.empty()) return NotMine();
  uint8_t b = static_cast<uint8_t>(in[0]);
  if (b == 0x1B) return DecodeEscape(config, in, more_may_follow);
  if (b < 0x20 || b == 0x7F) return DecodeControl(config, b);
  if (b >= 0x80) return DecodeUtf8Char(in, more_may_follow);
  if (IsLetter(b)) return Key(1, b, LetterScan(b));
  if (b >= '0' && b <= '9') return Key(1, b, DigitScan(b));
  return Key(1, b, b == ' ' ? 0x39 : 0);
}

std::vector<TerminfoKey> TerminfoKeys() {
  static const char* const kFunction[] = {
      "kf1",  "kf2",  "kf3",  "kf4",  "kf5",  "kf6",  "kf7",  "kf8",  "kf9",  "kf10", "kf11", "kf12",
      "kf13", "kf14", "kf15", "kf16", "kf17", "kf18", "kf19", "kf20", "kf21", "kf22", "kf23", "kf24",
      "kf25", "kf26", "kf27", "kf28", "kf29", "kf30", "kf31", "kf32", "kf33", "kf34", "kf35", "kf36",
      "kf49", "kf50", "kf51", "kf52", "kf53", "kf54", "kf55", "kf56", "kf57", "kf58", "kf59", "kf60",
  };
  std::vector<TerminfoKey> out;
  for (int i = 0; i < 48; ++i) {
    const Scans& s = kScans[i % 12];
    uint8_t scans[4] = {s.plain, s.shift, s.ctrl, s.alt};
    out.push_back({kFunction[i], BiosKey{0, scans[i / 12]}});
  }
  const std::pair<const char*, NamedKey> kCursor[] = {
      {"kcuu1", kUp},  {"kcud1", kDown}, {"kcuf1", kRight}, {"kcub1", kLeft},
      {"khome", kHome}, {"kend", kEnd},  {"kich1", kIns},   {"kdch1", kDel},
      {"kpp", kPgUp},  {"knp", kPgDn},   {"kcbt", kBackTab},
  };
  for (const auto& [name, key] : kCursor) out.push_back({name, BiosKey{0, kScans[key].plain}});
  return out;
}

}  // namespace platform::input
