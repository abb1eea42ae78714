// Running a hostile case so that it cannot hang or eat the machine: in a child process that
// an alarm ends after a generous wall-clock bound and, outside AddressSanitizer builds (whose
// shadow memory needs the address space), whose address space is limited. The bound is a
// fence against a case that never ends, not a measure of speed.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace hardening {

// body returns "" when the case behaved, else what went wrong. The result names a hang, a
// crash, an exception or body's own message.
::testing::AssertionResult RunBounded(const std::function<std::string()>& body, unsigned seconds = 30,
                                      unsigned memory_mb = 1024);

}  // namespace hardening
