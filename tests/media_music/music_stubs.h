#pragma once

#include <vector>

// Every WaitMs call of the code under test, in order.
extern std::vector<int> WaitCalls;
