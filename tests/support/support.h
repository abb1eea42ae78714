// Shared helpers of the test programs: where the build and source trees are.
#pragma once
#include <string>

namespace testing_support {
inline std::string BuildDir() { return VELUMAR_BUILD_DIR; }
inline std::string SourceDir() { return VELUMAR_SOURCE_DIR; }
}  // namespace testing_support
