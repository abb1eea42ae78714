// Start-up and shutdown of the viewer.
#include "core/startup.h"

#include <cstring>

#include "document/line_codec.h"
#include "platform/cp437.h"
#include "platform/platform.h"
#include "screen/input_events.h"
#include "screen/screen_cells.h"

// Exactly one copy of the signature may exist in the viewer's file, so it is spelled only
// here, where it initialises the block.
// A build whose linker drops zero bytes from the program's data (WebAssembly) gives the two
// words a non-zero fill, so that the block stays whole in the file for velumar to patch.
#ifndef VELUMAR_STORED_OFFSET_FILL
#define VELUMAR_STORED_OFFSET_FILL 0
#endif
volatile StoredOffsetBlock StoredOffsets = {"VELUMAR-DATAOFS", VELUMAR_STORED_OFFSET_FILL, VELUMAR_STORED_OFFSET_FILL};

uint32_t DataOffset = 0;
uint32_t QuietExitWord = 0;
std::string ProgramPath;
std::string ProgramDir;
std::string ProgramName;
DocHeader HeaderImage = {};
DocFileVar DocFile;
bool NetWareLoggedIn = false;

namespace {
constexpr int kDosFileNotFound = 2;
constexpr int kDosInvalidHandle = 6;
constexpr int kDosSeekError = 25;
}  // namespace

void ResetStartUp() {
  if (DocFile.handle >= 0) CloseDocFile(DocFile);
  DocFile = {};
  DataOffset = 0;
  QuietExitWord = 0;
  ProgramPath.clear();
  ProgramDir.clear();
  ProgramName.clear();
  HeaderImage = {};
  NetWareLoggedIn = false;
}

void FatalError(int code) {
  std::string_view message = code == kFatalNoMemory  ? "Zu wenig Speicher"_cp
                             : code == kFatalChecksum ? "CRC-Fehler"_cp
                                                      : std::string_view{};
  platform::Terminate(255, message);
}

void CheckVideoMode() {
  const int mode = platform::VideoMode();
  if (mode != 2 && mode != platform::kModeColourText && mode != platform::kModeMonoText) {
    for (int beep = 1; beep <= 3; ++beep) {
      Sound(500);
      Delay(300);
      NoSound();
      if (beep < 3) Delay(300);
    }
    // Without a usable screen the header would be sought at position 0 and fail; the user is
    // asked for a larger terminal instead, and giving up (Esc) is a normal end.
    if (!platform::WaitForUsableScreen()) platform::Terminate(0);
  }
  LoadStoredOffsets();
  HideCursor();
}

void LoadStoredOffsets() {
  DataOffset = StoredOffsets.DataOffset;
  QuietExitWord = StoredOffsets.QuietExitWord;
}

bool ReadDocHeader(const std::string& path) {
  OpenDocFile(DocFile, path, OpenModeShared);
  SeekDocFile(DocFile, DataOffset);
  HeaderImage = {};
  int32_t got = ReadDocBlock(DocFile, &HeaderImage, static_cast<int32_t>(kDocHeaderSize));
  CloseDocFile(DocFile);
  // A short header would leave zeros that can sum correctly (an executable with nothing
  // appended): only a complete one counts.
  return got == static_cast<int32_t>(kDocHeaderSize) &&
         ComputeHeaderSum(HeaderImage) == static_cast<uint32_t>(HeaderImage.HeaderSum);
}

void SplitProgramPath(std::string_view path) {
  size_t slash = path.rfind('/');
  std::string_view dir = slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash + 1);
  std::string_view file = path.substr(dir.size());
  size_t dot = file.rfind('.');
  if (dot != std::string_view::npos && dot > 0) file = file.substr(0, dot);  // ".name" has none
  ProgramDir = dir;
  if (ProgramDir.empty() || ProgramDir.back() != '/') ProgramDir += '/';
  ProgramName = file;
}

void OpenDocument() {
  const int64_t needed = (DataOffset + 32768u) % 65536u;
  if (platform::LargestFreeBlock() < needed) FatalError(kFatalNoMemory);
  ProgramPath = platform::ExecutablePath();
  MarkShareable(ProgramPath);
  if (!ReadDocHeader(ProgramPath)) FatalError(kFatalChecksum);
  SplitProgramPath(ProgramPath);
  BuildCodeTree(HeaderImage.CodeTree);
}

int OpenDocFile(DocFileVar& file, const std::string& path, uint8_t mode) {
  if (file.handle >= 0) CloseDocFile(file);
  file.mode = mode;
  file.handle = platform::FileOpenRead(path);
  return file.handle >= 0 ? 0 : kDosFileNotFound;
}

int CloseDocFile(DocFileVar& file) {
  if (file.handle < 0) return kDosInvalidHandle;
  bool closed = platform::FileClose(file.handle);
  file.handle = -1;
  return closed ? 0 : kDosInvalidHandle;
}

int SeekDocFile(DocFileVar& file, int64_t position) {
  if (file.handle < 0) return kDosInvalidHandle;
  return platform::FileSeek(file.handle, position) ? 0 : kDosSeekError;
}

int32_t ReadDocBlock(DocFileVar& file, void* buffer, int32_t count) {
  if (file.handle < 0 || count <= 0) return 0;
  return platform::FileRead(file.handle, buffer, count);
}

void DetectNetWare() { NetWareLoggedIn = false; }

int MarkShareable(const std::string& path) {
  if (!NetWareLoggedIn) return 255;
  // Nothing to mark on this platform; the attribute query is all that can be done.
  bool is_directory = false;
  return platform::FileAttributes(path, is_directory) ? 0 : kDosFileNotFound;
}
