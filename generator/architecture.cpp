// Architecture names and the ELF header's machine field.
#include "generator/architecture.h"

#include <cstdint>

namespace {

// Both lookups below search one table, so a name in either spelling and the machine number in an
// executable's header lead to the same canonical name.
struct Architecture {
  std::string_view name, debian_name;
  uint16_t elf_machine;
};

constexpr Architecture kArchitectures[] = {
    {"x86_64", "amd64", 62},
    {"aarch64", "arm64", 183},
};

}  // namespace

std::string_view OwnArchitecture() { return VELUMAR_OWN_ARCH; }

std::string_view ParseArchitecture(std::string_view name) {
  for (const Architecture& a : kArchitectures)
    if (name == a.name || name == a.debian_name) return a.name;
  return {};
}

std::string ExecutableArchitecture(std::string_view head) {
  // 64-bit little-endian ELF: the magic, class 2, data 1; e_machine at byte 18.
  if (head.size() < 20 || head.substr(0, 4) != "\x7F" "ELF" || head[4] != 2 || head[5] != 1)
    return "not an ELF executable";
  // The casts to unsigned keep a byte from 80h on from being sign-extended: B7h 00h gives 183,
  // which is aarch64.
  const auto machine =
      static_cast<uint16_t>(static_cast<uint8_t>(head[18]) | static_cast<uint8_t>(head[19]) << 8);
  for (const Architecture& a : kArchitectures)
    if (a.elf_machine == machine) return std::string(a.name);
  return "unknown ELF machine " + std::to_string(machine);
}
