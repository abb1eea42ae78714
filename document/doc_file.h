// The appended document's state and file access: the offset block that a generator patches,
// the header image every module reads, the program's own file with its path, and the thin
// file calls on it (used again by every cache refill).
#pragma once
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#include "document/doc_format.h"

// The one block in the viewer's initialised data that a generator patches: the signature
// "VELUMAR-DATAOFS" with its NUL, then the header's file position and the word that switches
// the exit question off (equal to the position), both uint32 little-endian, both 0 in a viewer
// without a document. Read once at start-up; tests write it directly.
//
// Then one more word that generators knowing only the first 24 bytes leave alone: the
// interface language (0 German, 1 English, 2 the reader's locale). An unpatched viewer holds
// kLanguageWordUnset there, which tells a generator that the word exists and the viewer that
// no generator set it (German).
struct StoredOffsetBlock {
  char Signature[16];
  uint32_t DataOffset;
  uint32_t QuietExitWord;
  uint32_t LanguageWord;
};
static_assert(sizeof(StoredOffsetBlock) == 28);
inline constexpr size_t kStoredOffsetBlockBase = 24;  // the block without the language word
inline constexpr uint32_t kLanguageWordUnset = 0xFFFFFFFF;
// The block, the line index, the keyword lines and the page table are read in place.
static_assert(std::endian::native == std::endian::little, "the document's integers are little-endian");
extern volatile StoredOffsetBlock StoredOffsets;
// The signature as a generator searches for it (16 bytes, the NUL included).
inline constexpr std::string_view kStoredOffsetSignature{"VELUMAR-DATAOFS", 16};

// Position of the DocHeader in the program's own file; 0 until CheckVideoMode copies it.
extern uint32_t DataOffset;
// Equal to DataOffset when the exit question is switched off.
extern uint32_t QuietExitWord;
// The stored language word; kLanguageWordUnset when no generator set it.
extern uint32_t LanguageWord;
// The running executable: its full path, its directory (ending in "/") and its file name
// without the last extension.
extern std::string ProgramPath;
extern std::string ProgramDir;
extern std::string ProgramName;
// The path the program's own file is opened by for every read: one that names the running
// executable itself, so that a document renamed or rebuilt while it runs keeps reading what
// it started with.
extern std::string DocumentPath;
// The header image, read once by OpenDocument; every module reads its fields here.
extern DocHeader HeaderImage;

// The file variable through which the program's own file is read; it is open only for the
// moment of a read.
struct DocFileVar {
  int handle = -1;
  uint8_t mode = 0;
};
extern DocFileVar DocFile;
inline constexpr uint8_t OpenModeShared = 0x40;  // read access, deny none
extern bool NetWareLoggedIn;

// Copies the stored offsets into DataOffset, QuietExitWord and LanguageWord.
void LoadStoredOffsets();
// Reads the header at DataOffset of the file at path into HeaderImage; true when all 2146
// bytes were read and the checksum matches.
bool ReadDocHeader(const std::string& path);
// True when every part the header places lies inside the file at DocumentPath: the text
// records after the header, the line index, the keyword table and the page table. A header
// with a valid sum can still point outside a damaged file, whose text would then be read
// from the viewer's own image or from nothing.
bool DocumentFitsItsFile();
// Sets ProgramDir and ProgramName from an executable's full path.
void SplitProgramPath(std::string_view path);

// File operations, shaped like the DOS calls: each returns the I/O result (0 for success)
// or the count, and raises nothing.
int OpenDocFile(DocFileVar& file, const std::string& path, uint8_t mode);
int CloseDocFile(DocFileVar& file);
int SeekDocFile(DocFileVar& file, int64_t position);
int32_t ReadDocBlock(DocFileVar& file, void* buffer, int32_t count);  // fewer at the end

// This platform has no NetWare shell: the flag stays off.
void DetectNetWare();
// 255 when nothing was attempted (not logged in), else the result of the attribute query.
int MarkShareable(const std::string& path);

// The values at load (the stored block is left as it is).
void ResetDocumentFile();
