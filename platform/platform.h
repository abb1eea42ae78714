// The stand-ins for the services the viewer was written against: the text video buffer and
// BIOS video state, the BIOS keyboard, the idle call, the resident mouse driver, a
// millisecond clock, the speaker, file services, free memory and program termination.
//
// Nothing above this folder knows it runs on a Linux terminal. Two backends implement the
// services: the terminal (ncursesw) for real runs and a scripted one for tests
// (platform/scripted.h). Exactly one is installed at a time.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The text's screen: 80x25 cells, the size the buffer starts with and the frame every
// window is drawn in on a larger one.
inline constexpr int kScreenCols = 80;
inline constexpr int kScreenRows = 25;
inline constexpr int kScreenBytes = kScreenCols * kScreenRows * 2;
// The smallest window the viewer works in, and the largest it uses (a mouse report holds
// a column and a row as bytes); a larger window shows the screen at its top left.
inline constexpr int kMinScreenCols = 80;
inline constexpr int kMinScreenRows = 24;
inline constexpr int kMaxScreenCols = 255;
inline constexpr int kMaxScreenRows = 255;

// The exit code when the terminal cannot show the screen: no cursor addressing, or a window
// below 80x24 that the user left with Esc.
inline constexpr int kExitNoScreen = 3;

// Video modes as the BIOS reports them.
inline constexpr int kModeColourText = 3;
inline constexpr int kModeMonoText = 7;
inline constexpr int kModeUnsupported = 0;

struct BiosKey {
  uint8_t ch;    // character byte, 0 for keys without a character
  uint8_t scan;  // scan byte
};

// Called by the "driver" for every report that matches the installed event mask, with the
// condition mask (1 movement, 2 left pressed, 4 left released, ..., 128 the wheel turned),
// the button state (bit 0 left; with the wheel, bits 8-15 its notches as a signed byte,
// positive towards the user) and the pointer position in virtual pixels:
// x = (column - 1) * 8, y = (row - 1) * 8.
using MouseReportHandler = void (*)(uint16_t condition, uint16_t buttons, int16_t x, int16_t y);
inline constexpr uint16_t kWheelMoved = 0x80;

class Backend {
 public:
  virtual ~Backend() = default;

  // Video: the cell buffer is platform-owned; the backend presents what changed.
  virtual int VideoMode() = 0;
  virtual void SetCursorPosition(int col, int row) = 0;
  virtual void SetCursorScanLines(int start, int end) = 0;
  // Shows what changed in the cell buffer (also done by every wait).
  virtual void Flush() = 0;
  // The size the screen can have now, in cells, cut to kMaxScreenCols x kMaxScreenRows;
  // below kMinScreenCols x kMinScreenRows while the window is too small.
  virtual void WindowSize(int& cols, int& rows) {
    cols = kScreenCols;
    rows = kScreenRows;
  }

  // Keyboard.
  virtual bool KeyPressed() = 0;
  virtual BiosKey ReadKey() = 0;
  virtual bool AltHeld() = 0;

  // The idle call: shows the screen, waits a few milliseconds for input, delivers mouse
  // reports to the installed handler.
  virtual void Idle() = 0;

  // Mouse driver.
  virtual bool MouseReset() = 0;  // true: a driver answered
  virtual void MouseShowPointer() = 0;
  virtual void MouseHidePointer() = 0;
  virtual void MouseSetHandler(uint16_t event_mask, MouseReportHandler handler) = 0;

  // Time and sound.
  virtual uint32_t NowMs() = 0;
  virtual void SleepMs(uint32_t ms) = 0;
  virtual void Bell() = 0;

  // Screen size handling for an unsupported video mode: tells the user that a larger window
  // is needed and waits; true once the screen is usable, false when it cannot be (the
  // terminal cannot show it, or the user gave up with Esc).
  virtual bool WaitForUsableScreen() = 0;
  // After WaitForUsableScreen said false: why, for the user (code page 437).
  virtual std::string UnusableScreenReason() { return {}; }
  // False when standard output is not a terminal (the document is then written as text).
  virtual bool IsInteractive() = 0;

  // Restores the terminal, prints the kept rows and the message, ends the process.
  [[noreturn]] virtual void Terminate(int code, std::string_view message) = 0;
};

// Installs the backend used by every service below (not owned).
void InstallBackend(Backend* backend);
Backend& CurrentBackend();

// ---- Video -------------------------------------------------------------------------------
// The text buffer: character byte, then attribute byte, per cell, row after row, VideoCols()
// cells to a row (80x25 until the screen layer sets another size).
uint8_t* VideoMemory();
int VideoCols();
int VideoRows();
// Lays the buffer out as cols x rows (clamped to the limits above), every cell cleared.
void SetVideoSize(int cols, int rows);
inline void WindowSize(int& cols, int& rows) { CurrentBackend().WindowSize(cols, rows); }
inline int VideoMode() { return CurrentBackend().VideoMode(); }
inline void SetCursorPosition(int col, int row) { CurrentBackend().SetCursorPosition(col, row); }
inline void SetCursorScanLines(int start, int end) { CurrentBackend().SetCursorScanLines(start, end); }
inline void Flush() { CurrentBackend().Flush(); }

// ---- Keyboard and idle --------------------------------------------------------------------
inline bool KeyPressed() { return CurrentBackend().KeyPressed(); }
inline BiosKey ReadKey() { return CurrentBackend().ReadKey(); }
inline bool AltHeld() { return CurrentBackend().AltHeld(); }
inline void Idle() { CurrentBackend().Idle(); }

// ---- Mouse driver -------------------------------------------------------------------------
inline bool MouseDriverReset() { return CurrentBackend().MouseReset(); }
inline void MouseDriverShow() { CurrentBackend().MouseShowPointer(); }
inline void MouseDriverHide() { CurrentBackend().MouseHidePointer(); }
inline void MouseDriverSetHandler(uint16_t mask, MouseReportHandler h) {
  CurrentBackend().MouseSetHandler(mask, h);
}

// ---- Time and sound -----------------------------------------------------------------------
inline uint32_t NowMs() { return CurrentBackend().NowMs(); }
inline void SleepMs(uint32_t ms) { CurrentBackend().SleepMs(ms); }
inline void Bell() { CurrentBackend().Bell(); }

// ---- Screen availability ------------------------------------------------------------------
inline bool WaitForUsableScreen() { return CurrentBackend().WaitForUsableScreen(); }
inline std::string UnusableScreenReason() { return CurrentBackend().UnusableScreenReason(); }
inline bool IsInteractive() { return CurrentBackend().IsInteractive(); }

// ---- Program ------------------------------------------------------------------------------
// The running executable's real path.
std::string ExecutablePath();
// A path that opens the running executable itself, whatever became of its name since the
// start (renamed, or replaced by a rebuild): /proc/self/exe; the test path where one is set.
std::string ExecutableOpenPath();
void SetExecutablePathForTest(std::string path);  // empty: the real one again
// True when the reader's locale is German: the first of LC_ALL, LC_MESSAGES and LANG that is
// set and not empty starts with "de".
bool ReaderLocaleIsGerman();

// Memory available to the process, capped at INT32_MAX; tests set it.
int32_t LargestFreeBlock();
void SetLargestFreeBlockForTest(int64_t bytes);  // negative: measure again

// Rows 1..n of the cell buffer are printed on the normal screen after the end.
void KeepRowsAfterExit(int rows);
int RowsKeptAfterExit();

// Exit procedures, run in reverse order of registration by Terminate.
void AddExitProcedure(void (*procedure)());
void RunExitProcedures();

// Ends the program: exit procedures, terminal restored, kept rows printed, then the message
// (code page 437, a line end added when not empty) on standard output.
[[noreturn]] void Terminate(int code, std::string_view message = {});

// ---- Files --------------------------------------------------------------------------------
// Thin wrappers over the system's file calls, shaped like the DOS services they replace.
int FileOpenRead(const std::string& path);  // descriptor, or -1
// As FileOpenRead, but only for a regular file: a FIFO, a device or a directory gives -1
// without blocking on the open (files that other programs can put beside the viewer).
int FileOpenRegular(const std::string& path);
bool FileSeek(int fd, int64_t position);
int32_t FileRead(int fd, void* buffer, int32_t count);  // bytes read, 0 at end or on error
bool FileClose(int fd);
// The size of an open file in bytes, or -1.
int64_t FileSize(int fd);
// DOS get-file-attributes: false when the name does not exist; sets directory for
// anything that is not a regular file.
bool FileAttributes(const std::string& path, bool& is_directory);

}  // namespace platform
