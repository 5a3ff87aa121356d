// Shared pieces of the stage lab's tools: the rule state of play as one
// number, the data folder beside a tool, routes as text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TDemoScript;

namespace lab {

// The rule state of play (the live map, the player, every object's place
// and state, the stage counters, the key latch), hashed; animation frames,
// sprite timers and the hidden creature are left out.
std::uint64_t StateKey();

// data/ beside the program when it holds map.dat, else brimaxdata/ beside it.
std::string DefaultDataFolder(const char* argv0);

// A route file: "stage N" and one "<keys> <frames>" line per run of keys.
std::string FormatRoute(int slot, const std::vector<std::uint8_t>& frames);

// Reads a route for the stage of `slot`; false with a message naming the
// file when it does not read or is for another stage.
bool ReadRouteFor(const std::string& path, int slot, TDemoScript& script, std::string& error);

bool WriteText(const std::string& path, const std::string& text);

}  // namespace lab
