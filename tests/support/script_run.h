// Running a piece of the program on the scripted backend's queue until it returns or waits
// for more input than was queued.
#pragma once
#include "platform/scripted.h"

namespace testing_support {

// True when run returned; false when it was still waiting for input when the script ran out
// (its windows are then still on the screen).
template <typename Run>
bool Returns(Run run) {
  try {
    run();
    return true;
  } catch (const platform::script::ScriptEnded&) {
    return false;
  }
}

}  // namespace testing_support
