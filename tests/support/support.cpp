// Shared helpers of the test programs.
#include "tests/support/support.h"
