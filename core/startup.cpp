// Start-up and shutdown of the viewer.
#include "core/startup.h"

#include "document/line_codec.h"
#include "document/search_filter.h"
#include "platform/platform.h"
#include "screen/input_events.h"
#include "screen/screen_cells.h"
#include "text/ui_text.h"

void FatalError(int code) {
  std::string_view message = code == kFatalNoMemory  ? Ui().NoMemory
                             : code == kFatalChecksum ? Ui().BadChecksum
                                                      : std::string_view{};
  platform::Terminate(255, message);
}

UiLanguage InterfaceLanguage(uint32_t languageWord) {
  switch (static_cast<UiLanguage>(languageWord)) {
    case UiLanguage::kEnglish: return UiLanguage::kEnglish;
    case UiLanguage::kFromLocale: return platform::ReaderLocaleIsGerman() ? UiLanguage::kGerman : UiLanguage::kEnglish;
    default: return UiLanguage::kGerman;
  }
}

void CheckVideoMode() {
  // First, so that the request for a usable screen speaks the reader's language too.
  SetUiLanguage(InterfaceLanguage(StoredOffsets.LanguageWord));
  const int mode = platform::VideoMode();
  if (mode != 2 && mode != platform::kModeColourText && mode != platform::kModeMonoText) {
    for (int beep = 1; beep <= 3; ++beep) {
      Sound(500);
      Delay(300);
      NoSound();
      if (beep < 3) Delay(300);
    }
    // Without a usable screen the header would be sought at position 0 and fail; the user is
    // asked for a larger terminal instead. A terminal that cannot show it, or giving up (Esc),
    // ends the program with the reason.
    if (!platform::WaitForUsableScreen())
      platform::Terminate(platform::kExitNoScreen, platform::UnusableScreenReason());
  }
  LoadStoredOffsets();
  HideCursor();
}

void OpenDocument() {
  const int64_t needed = (DataOffset + 32768u) % 65536u;
  if (platform::LargestFreeBlock() < needed) FatalError(kFatalNoMemory);
  ProgramPath = platform::ExecutablePath();
  DocumentPath = platform::ExecutableOpenPath();
  MarkShareable(ProgramPath);
  // A document whose parts lie outside its file is as damaged as one with a wrong sum.
  if (!ReadDocHeader(DocumentPath) || !DocumentFitsItsFile() || !SearchFilterFitsItsFile())
    FatalError(kFatalChecksum);
  SplitProgramPath(ProgramPath);
  BuildCodeTree(HeaderImage.CodeTree);
}

void ResetStartUp() { ResetDocumentFile(); }
