// A pseudo-terminal with a terminal emulator (libvterm) on its master side: a test starts a
// program on it as a user's terminal would, types bytes, and reads the screen back cell by
// cell with colours, the terminal's modes and the program's exit status.
//
// Every wait is bounded; each Pty is its own terminal, so tests can run in parallel.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace e2e {

inline constexpr int kDefaultColour = -1;

struct Cell {
  char32_t ch = U' ';  // an empty cell reads as a space
  int fg = kDefaultColour, bg = kDefaultColour;  // palette index 0-255, or kDefaultColour
  bool bold = false, blink = false, reverse = false, underline = false;
};

struct ExitStatus {
  bool exited = false;  // false: ended by `signal`
  int code = 0;
  int signal = 0;
};

// A terminal emulator's screen: bytes in, cells and modes out.
class Emulator {
 public:
  Emulator(int rows, int cols);
  virtual ~Emulator();
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  void Feed(std::string_view bytes);
  virtual void Resize(int rows, int cols);

  // The screen: 1-based column and row.
  Cell At(int col, int row) const;
  std::string Row(int row) const;  // UTF-8, all columns
  std::string Screen() const;      // all rows, one per line: for failure messages
  int rows() const { return rows_; }
  int cols() const { return cols_; }

  // The terminal's modes as the program left them.
  bool AltScreen() const { return alt_screen_; }
  int MouseMode() const { return mouse_mode_; }  // 0 off, else libvterm's VTERM_PROP_MOUSE_*
  bool CursorVisible() const { return cursor_visible_; }
  int CursorShape() const { return cursor_shape_; }  // VTERM_PROP_CURSORSHAPE_*
  int CursorCol() const;  // 1-based
  int CursorRow() const;
  int Bells() const { return bells_; }

 protected:
  // The terminal's answers to what the program asked it.
  virtual void Reply(std::string_view) {}

 private:
  friend struct VtermCallbacks;
  int rows_, cols_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  bool alt_screen_ = false, cursor_visible_ = true;
  int mouse_mode_ = 0, cursor_shape_ = 0, bells_ = 0;
};

// A program on a pseudo-terminal whose master side is an Emulator.
class Pty : public Emulator {
 public:
  explicit Pty(int rows = 25, int cols = 80) : Emulator(rows, cols) {}
  ~Pty() override;

  // Starts argv[0] with the pty as its controlling terminal. `env` entries "NAME=value"
  // set a variable, "NAME" removes it; TERM is xterm-256color and LANG C.UTF-8 unless set.
  // False when the program could not be started.
  bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});

  void Send(std::string_view bytes);
  // Reads the program's output for ms milliseconds.
  void Pump(int ms);
  // Reads until the program has written nothing for quiet_ms; false after max_ms.
  bool WaitQuiet(int quiet_ms = 30, int max_ms = 2000);
  bool WaitUntil(const std::function<bool()>& done, int max_ms = 2000);
  // Waits until the text (UTF-8) shows anywhere on the screen.
  bool WaitForText(std::string_view text, int max_ms = 2000);

  // Every byte the program has written since the start or the last ClearOutput.
  const std::string& Output() const { return output_; }
  void ClearOutput() { output_.clear(); }

  // Resizes the terminal; the kernel tells the program (SIGWINCH).
  void Resize(int rows, int cols) override;
  void Signal(int sig);
  // Closes the master side: the terminal goes away under the program.
  void HangUp();
  // Waits for the program to end, reading its last output; nullopt after max_ms.
  std::optional<ExitStatus> WaitExit(int max_ms = 2000);
  pid_t pid() const { return pid_; }

 protected:
  void Reply(std::string_view bytes) override;

 private:
  bool ReadOnce(int timeout_ms);  // false: nothing came

  int master_ = -1;
  pid_t pid_ = -1;
  std::optional<ExitStatus> status_;
  std::string output_;
};

// A program by name on PATH; empty when there is none.
std::string Which(const std::string& name);
// A program's path as the shell finds it on PATH (Pty::Start takes programs by path); the
// name itself when PATH has none.
std::string FindProgram(const std::string& name);

// SGR mouse reports as a terminal sends them. button_byte: 0 left, 1 middle, 2 right,
// + 8 Alt, + 32 movement.
std::string SgrMouse(int button_byte, int col, int row, bool release);

}  // namespace e2e
