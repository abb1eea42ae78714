// The appended document's state and the program's own file.
#include "document/doc_file.h"

#include "platform/platform.h"

// Exactly one copy of the signature may exist in the viewer's file, so it is spelled only
// here, where it initialises the block. A build whose linker drops zero bytes from the
// program's data (WebAssembly) gives the two offsets a non-zero fill, so that the block stays
// whole in the file for velumar to patch.
#ifndef VELUMAR_STORED_OFFSET_FILL
#define VELUMAR_STORED_OFFSET_FILL 0
#endif
volatile StoredOffsetBlock StoredOffsets = {"VELUMAR-DATAOFS", VELUMAR_STORED_OFFSET_FILL, VELUMAR_STORED_OFFSET_FILL,
                                            kLanguageWordUnset};

uint32_t DataOffset = 0;
uint32_t QuietExitWord = 0;
uint32_t LanguageWord = kLanguageWordUnset;
std::string ProgramPath;
std::string ProgramDir;
std::string ProgramName;
std::string DocumentPath;
DocHeader HeaderImage = {};
DocFileVar DocFile;
bool NetWareLoggedIn = false;

namespace {
constexpr int kDosFileNotFound = 2;
constexpr int kDosInvalidHandle = 6;
constexpr int kDosSeekError = 25;
}  // namespace

void ResetDocumentFile() {
  if (DocFile.handle >= 0) CloseDocFile(DocFile);
  DocFile = {};
  DataOffset = 0;
  QuietExitWord = 0;
  LanguageWord = kLanguageWordUnset;
  ProgramPath.clear();
  ProgramDir.clear();
  ProgramName.clear();
  DocumentPath.clear();
  HeaderImage = {};
  NetWareLoggedIn = false;
}

void LoadStoredOffsets() {
  DataOffset = StoredOffsets.DataOffset;
  QuietExitWord = StoredOffsets.QuietExitWord;
  LanguageWord = StoredOffsets.LanguageWord;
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

bool DocumentFitsItsFile() {
  const int fd = platform::FileOpenRead(DocumentPath);
  const int64_t size = fd < 0 ? -1 : platform::FileSize(fd);
  if (fd >= 0) platform::FileClose(fd);
  const DocHeader& h = HeaderImage;
  const int64_t records = int64_t{DataOffset} + int64_t{kDocHeaderSize};
  // A table of count entries of width bytes at position: inside the file, after the header.
  auto inside = [&](int64_t position, int64_t count, int64_t width) {
    return count >= 0 && (count == 0 || (position >= records && position + count * width <= size));
  };
  return size >= records && inside(h.LineIndexPos, h.LineCount, 4) &&
         inside(h.KeywordTablePos, h.KeywordCount > 0 ? int64_t{h.KeywordCount} - 1 : 0, int64_t{h.KeywordFieldSize} + 4) &&
         inside(h.PageTablePos, h.PageCount, 4);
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
