// Documents whose header passes its checksum but whose numbers lie: each is opened, shown,
// scrolled, searched, listed and asked for help on the scripted screen, in a child process
// with a time and memory bound (bounded_run.h). What must hold: the viewer ends normally
// through its own Esc, without a crash, a hang or a sanitizer report. A document whose
// tables lie outside its file (a damaged or cut file) is refused at start-up instead, as a
// wrong checksum is: "CRC-Fehler" and exit code 255.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/startup.h"
#include "core/viewer_run.h"
#include "platform/scripted.h"
#include "screen/input_events.h"
#include "tests/hardening/bounded_run.h"
#include "tests/support/fresh_viewer.h"
#include "tests/support/doc_fixture.h"

namespace {

namespace script = platform::script;
using testing_support::TestDocument;

BuiltDocument BaseDocument() {
  testing_support::DocRecipe recipe;
  recipe.lines = {"Erste Zeile", "\fSeite 2", "\xF8" "1Efarbig", "Haus und Garten", "\f", "", "\x84\x94\x81 Ende"};
  recipe.options.title = "Feindlich";
  recipe.options.keywords = {{"Haus"}, {"Garten"}, {"Ende"}};
  recipe.options.notice_lines = {"Hinweis"};
  recipe.options.help_notes = {"Notiz"};
  recipe.options.highlight_words = {"haus"};
  recipe.options.quiet_exit = true;  // Esc ends the viewer at once
  return testing_support::BuildTestDocument(recipe);
}

DocHeader HeaderOf(const BuiltDocument& doc) {
  DocHeader h;
  std::memcpy(&h, doc.bytes.data() + doc.data_offset, sizeof h);
  return h;
}

void PutInt32(BuiltDocument& doc, int64_t at, int32_t value) { std::memcpy(doc.bytes.data() + at, &value, 4); }

// Key groups, each run in a viewer of its own: a group ends with Esc keys that come due only
// once the program waits (script time passes only while it waits), so a scan is never cut
// short by a key that was queued before it.
enum class Group { kScroll, kAutoScroll, kSearchFromStart, kSearchFromEnd, kSearchStopped, kList, kHelp };

void QueueGroup(Group g) {
  using K = std::vector<EventCode>;
  script::KeyCode('q');  // closes the opening notice; the main loop ignores it
  auto keys = [](const K& k) {
    for (EventCode e : k) script::KeyCode(e);
  };
  switch (g) {
    case Group::kScroll:
      keys({kKeyEnd, kKeyHome, kKeyPgDn, kKeyPgDn, kKeyPgUp, kKeyTab, kKeyTab, kKeyShiftTab, kKeyShiftTab, kKeyDown,
            kKeyDown, kKeyUp, kKeyRight, kKeyRight, kKeyLeft, kKeyEnd, kKeyUp, kKeyPgUp, kKeyF2});
      break;
    case Group::kAutoScroll:
      keys({kKeySpace});
      script::KeyCode(kKeyEsc, 20000);  // 20 s of scrolling in script time
      break;
    case Group::kSearchFromStart:
      keys({kKeyF3});
      script::Type("haus|garten");
      keys({kKeyEnter});
      break;
    case Group::kSearchFromEnd:
      keys({kKeyEnd, kKeyF3});
      script::Type("zzz");
      keys({kKeyEnter});
      script::KeyCode(kKeyEsc, 1);  // "Suche beenden" at the end of the text
      script::KeyCode(kKeyF4, 2);   // and on from the page at the end
      break;
    case Group::kSearchStopped:  // the Esc is waiting when the scan begins
      keys({kKeyF3});
      script::Type("zzz");
      keys({kKeyEnter, kKeyEsc});
      break;
    case Group::kList:
      keys({kKeyF5, kKeyEnd, 'g', kKeyPgUp, 'e', kKeyDown, 'h', kKeyEnter});
      break;
    case Group::kHelp:
      keys({kKeyF1});
      break;
  }
  for (int k = 0; k < 8; ++k) script::KeyCode(kKeyEsc, 30000 + k);
}

std::string RunGroup(const BuiltDocument& doc, Group g) {
  testing_support::FreshViewer();
  TestDocument opened(doc, testing_support::Open::kYes);
  QueueGroup(g);
  RunViewer();
  return ExitRequested ? "" : "the viewer returned without its exit";
}

struct Case {
  const char* name;
  std::function<void(BuiltDocument&)> damage;
  bool refused;  // its tables lie outside the file: the start-up refuses it
};

// The start-up's verdict on a document: "" when it opens, else how it ended.
std::string StartUpVerdict(const BuiltDocument& doc) {
  testing_support::FreshViewer();
  try {
    TestDocument opened(doc, testing_support::Open::kYes);
  } catch (const script::ProgramEnded& end) {
    return std::to_string(end.code) + " " + end.message;
  }
  return "";
}
const std::string kRefused = "255 CRC-Fehler";

void Header(BuiltDocument& doc, const std::function<void(DocHeader&)>& edit) { testing_support::EditHeader(doc, edit); }

const Case kCases[] = {
    {"LineCount 2^31-1 over a tiny body", [](BuiltDocument& d) { Header(d, [](DocHeader& h) { h.LineCount = INT32_MAX; }); }, true},
    {"LineCount negative", [](BuiltDocument& d) { Header(d, [](DocHeader& h) { h.LineCount = INT32_MIN; }); }, true},
    {"LineIndexPos negative", [](BuiltDocument& d) { Header(d, [](DocHeader& h) { h.LineIndexPos = -100; }); }, true},
    {"LineIndexPos past the end", [](BuiltDocument& d) { Header(d, [](DocHeader& h) { h.LineIndexPos = INT32_MAX - 2; }); }, true},
    {"line index entries past the end",
     [](BuiltDocument& d) {
       const DocHeader h = HeaderOf(d);
       for (int n = 0; n < h.LineCount; ++n) PutInt32(d, h.LineIndexPos + 4 * n, n % 2 ? INT32_MAX : -7);
     }, false},
    {"KeywordTablePos negative", [](BuiltDocument& d) { Header(d, [](DocHeader& h) { h.KeywordTablePos = INT32_MIN; }); }, true},
    {"KeywordTablePos past the end", [](BuiltDocument& d) { Header(d, [](DocHeader& h) { h.KeywordTablePos = INT32_MAX; }); }, true},
    {"PageTablePos negative", [](BuiltDocument& d) { Header(d, [](DocHeader& h) { h.PageTablePos = -4; }); }, true},
    {"PageTablePos past the end", [](BuiltDocument& d) { Header(d, [](DocHeader& h) { h.PageTablePos = INT32_MAX - 1; }); }, true},
    {"PageCount huge", [](BuiltDocument& d) { Header(d, [](DocHeader& h) { h.PageCount = INT32_MAX; }); }, true},
    {"PageCount negative", [](BuiltDocument& d) { Header(d, [](DocHeader& h) { h.PageCount = INT32_MIN; }); }, true},
    {"page table that does not ascend",
     [](BuiltDocument& d) {
       Header(d, [](DocHeader& h) { h.PageCount = 6; });
       const DocHeader h = HeaderOf(d);
       d.bytes.resize(static_cast<size_t>(h.PageTablePos));
       for (int32_t line : {5, 2, 2, INT32_MAX, -3, 0}) d.bytes.append(reinterpret_cast<const char*>(&line), 4);
     }, false},
    {"KeywordCount 0", [](BuiltDocument& d) { Header(d, [](DocHeader& h) { h.KeywordCount = 0; }); }, false},
    {"KeywordCount negative", [](BuiltDocument& d) { Header(d, [](DocHeader& h) { h.KeywordCount = INT32_MIN; }); }, false},
    {"KeywordCount huge", [](BuiltDocument& d) { Header(d, [](DocHeader& h) { h.KeywordCount = INT32_MAX; }); }, true},
    {"KeywordFieldSize 0", [](BuiltDocument& d) { Header(d, [](DocHeader& h) { h.KeywordFieldSize = 0; }); }, false},
    {"KeywordFieldSize 1", [](BuiltDocument& d) { Header(d, [](DocHeader& h) { h.KeywordFieldSize = 1; }); }, false},
    {"KeywordFieldSize 255", [](BuiltDocument& d) { Header(d, [](DocHeader& h) { h.KeywordFieldSize = 255; }); }, true},
    {"keyword lines outside the text",
     [](BuiltDocument& d) {
       const DocHeader h = HeaderOf(d);
       for (int k = 0; k < h.KeywordCount - 1; ++k)
         PutInt32(d, h.KeywordTablePos + int64_t{k} * (h.KeywordFieldSize + 4) + h.KeywordFieldSize,
                  k == 0 ? INT32_MAX : k == 1 ? INT32_MIN : -1);
     }, false},
    {"LetterIndex negative and past the list",
     [](BuiltDocument& d) {
       Header(d, [](DocHeader& h) {
         for (int k = 0; k < 26; ++k) h.LetterIndex[k] = k % 2 ? INT32_MAX : INT32_MIN + k;
       });
     }, false},
    {"code tree that never places character 255",
     [](BuiltDocument& d) { Header(d, [](DocHeader& h) { std::memset(h.CodeTree, 0, sizeof h.CodeTree); }); }, false},
    {"code tree that ends after character 99",
     [](BuiltDocument& d) {
       Header(d, [](DocHeader& h) {
         std::memset(h.CodeTree, 0, sizeof h.CodeTree);
         std::memset(h.CodeTree, 0xFF, 25);  // characters 0..99 with empty codes, then one endless path
       });
     }, false},
    {"code tree of a single path",
     [](BuiltDocument& d) { Header(d, [](DocHeader& h) { std::memset(h.CodeTree, 0x11, sizeof h.CodeTree); }); }, false},
    {"string length bytes over their fields",
     [](BuiltDocument& d) {
       Header(d, [](DocHeader& h) {
         for (auto* length : {&h.PlainNotice.length, &h.Title.length, &h.MakerLine1.length, &h.MakerLine2.length,
                              &h.HelpNote1.length, &h.HelpNote2.length, &h.ExitPrompt.length})
           *length = 255;
         for (auto& line : h.NoticeLines) line.length = 255;
         for (auto& word : h.HighlightWords) word.length = 255;
         h.HighlightCount = 255;
         h.UseMakerLines = 1;
         h.SchemeIndex = 255;
         h.OutputMode = 255;
       });
     }, false},
    {"its last four bytes cut (the page table)", [](BuiltDocument& d) { d.bytes.resize(d.bytes.size() - 4); }, true},
    {"cut after its text records",
     [](BuiltDocument& d) { d.bytes.resize(static_cast<size_t>(HeaderOf(d).LineIndexPos)); }, true},
};

TEST(HostileDocument, OpensShowsScrollsSearchesListsWithinBounds) {
  const BuiltDocument base = BaseDocument();
  const std::pair<Group, const char*> groups[] = {
      {Group::kScroll, "scroll"},          {Group::kAutoScroll, "auto-scroll"},
      {Group::kSearchFromStart, "search"}, {Group::kSearchFromEnd, "search from the end"},
      {Group::kSearchStopped, "search stopped by Esc"}, {Group::kList, "keyword list"},
      {Group::kHelp, "help"},
  };
  for (const Case& c : kCases) {
    BuiltDocument doc = base;
    c.damage(doc);
    EXPECT_EQ(StartUpVerdict(doc), c.refused ? kRefused : "") << c.name;
    if (c.refused) continue;
    for (const auto& [group, what] : groups)
      EXPECT_TRUE(hardening::RunBounded([&, group = group] { return RunGroup(doc, group); })) << c.name << ": " << what;
  }
}

// A document cut anywhere behind its header is refused: whatever the cut takes, a table of
// the header then lies outside the file.
TEST(HostileDocument, EveryCutBehindTheHeaderIsRefused) {
  const BuiltDocument base = BaseDocument();
  const size_t header_end = base.data_offset + kDocHeaderSize;
  ASSERT_EQ(StartUpVerdict(base), "");
  for (size_t size = header_end; size < base.bytes.size(); ++size) {
    BuiltDocument doc = base;
    doc.bytes.resize(size);
    EXPECT_EQ(StartUpVerdict(doc), kRefused) << "cut to " << size << " of " << base.bytes.size() << " bytes";
  }
}

}  // namespace
