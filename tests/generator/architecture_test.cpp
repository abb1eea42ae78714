// Architecture names and the ELF header's machine field.
#include "generator/architecture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/support.h"

namespace {

TEST(Architecture, NamesAndTheirDebianForms) {
  // The last five names are near misses. Names match exactly, so upper case, a trailing blank or a
  // 32-bit machine gives the empty string, just as an empty name does.
  const struct {
    std::string_view given, parsed;
  } cases[] = {
      {"x86_64", "x86_64"}, {"amd64", "x86_64"}, {"aarch64", "aarch64"}, {"arm64", "aarch64"},
      {"", ""},             {"arm", ""},         {"X86_64", ""},         {"aarch64 ", ""},
      {"i386", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseArchitecture(c.given), c.parsed) << "\"" << c.given << "\"";
  EXPECT_EQ(ParseArchitecture(OwnArchitecture()), OwnArchitecture());
}

// The first 20 bytes of an ELF header: magic, class, data order, and the machine at 18.
std::string ElfHead(char elf_class, char data, uint16_t machine) {
  // Four magic bytes, class, data order and 12 zero bytes make 18, so the machine lands at offset
  // 18. The literal is split after \x7F because the E of ELF is a hexadecimal digit and would join
  // the escape.
  std::string head = std::string("\x7F" "ELF") + elf_class + data + std::string(12, '\0');
  // The low byte goes first whatever the data argument says: 183 becomes B7 00, and 0xB700 becomes
  // 00 B7.
  head += static_cast<char>(machine & 0xFF);
  head += static_cast<char>(machine >> 8);
  return head;
}

TEST(Architecture, ReadFromTheElfHeader) {
  const struct {
    std::string head, architecture;
  } cases[] = {
      {ElfHead(2, 1, 62), "x86_64"},
      {ElfHead(2, 1, 183), "aarch64"},
      {ElfHead(2, 1, 40), "unknown ELF machine 40"},     // 32-bit ARM's number in a 64-bit file
      {ElfHead(2, 1, 0xB700), "unknown ELF machine 46848"},  // aarch64's bytes the wrong way round
      {ElfHead(1, 1, 62), "not an ELF executable"},        // 32-bit
      {ElfHead(2, 2, 62), "not an ELF executable"},        // big-endian
      {ElfHead(2, 1, 62).substr(0, 19), "not an ELF executable"},
      {"#!/bin/sh\necho not a viewer\n", "not an ELF executable"},
      {"", "not an ELF executable"},
  };
  // The head cut to 19 bytes ends inside the machine field, so it must be refused rather than read
  // half.
  for (const auto& c : cases) EXPECT_EQ(ExecutableArchitecture(c.head), c.architecture) << c.architecture;
}

// Ties the two sources together: the machine number the tool chain wrote into a real executable,
// and the name the generator was compiled with.
TEST(Architecture, OfTheBuiltViewer) {
  EXPECT_EQ(ExecutableArchitecture(testing_support::ReadFile(testing_support::BuildDir() + "/velumar-viewer")),
            OwnArchitecture());
}

TEST(Architecture, OfTheCrossBuiltViewer) {
  if (testing_support::Aarch64Viewer().empty()) GTEST_SKIP() << "this build has no aarch64 viewer";
  EXPECT_EQ(ExecutableArchitecture(testing_support::ReadFile(testing_support::Aarch64Viewer())), "aarch64");
}

}  // namespace
