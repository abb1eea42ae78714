// The machine architectures velumar makes documents for: a document is the viewer built for
// one of them with the text appended, in the same format on each.
#pragma once
#include <string>
#include <string_view>

// The architecture velumar itself runs on, the default of `velumar build --arch`.
std::string_view OwnArchitecture();

// "x86_64" or "aarch64" (also by Debian's names "amd64" and "arm64"); empty for anything else.
std::string_view ParseArchitecture(std::string_view name);

// The architecture an executable is for, read from its ELF header: "x86_64", "aarch64",
// "unknown ELF machine N", or "not an ELF executable".
std::string ExecutableArchitecture(std::string_view head);
