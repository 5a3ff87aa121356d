// The stage lab's search: breadth-first over whole moves (or by fewest
// frames) from the game's state as it stands, on the game's own play frame,
// until the goal is reached or no state is left; and the pieces around it:
// the rules a search keeps to (objects never touched, cells never entered),
// keys played frame by frame before a search, and the idle moment a move
// ends at.
//
// A move is a key combination held from a moment the player stands idle
// (no action running, no lift moving; objects may still be falling) until
// the next such moment: walk or step (an arrow held, which also steers a
// stand launch), a tap of an arrow (an unsteered launch), an arrow then the
// other one held (a turn during the fall or launch), Up, Down, Z (straight
// jump), Z then an arrow (hop or drift), X, Shift with an arrow (turn in
// place); at a lift or handle: Shift with an arrow (drive), an arrow
// (select), Z or X (leave); waiting until every object is at rest, or two
// frames. The states met at the idle moments are compared by their rule
// state (map, player, objects, counters), and the first way to each is kept.
// A move that comes to no idle moment within its frame cap (800 frames) is
// cut and counted: a search that cut any move has not searched every
// reachable state, and says so.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace lab {

// What a search keeps to.
struct TSearchRules {
  // Never move or use the object (or lift) that stands at these cells when
  // the search starts.
  std::vector<std::pair<int, int>> Forbid;
  // The player is never launched by the jump stand or one-shot stand that
  // stands at these cells when the search starts; it may still be carried
  // and set down.
  std::vector<std::pair<int, int>> NoLaunch;
  // The player never enters these cells.
  std::vector<std::pair<int, int>> Avoid;
  // The player is never in a cell of these tile codes.
  std::vector<int> AvoidCodes;
};

// What a search looks for.
enum class TSearchTarget {
  Goal,    // the goal: the stage cleared
  Freeze,  // the player frozen at a lift's controls (Frozen()); a clear is
           // an end like any other there. A stage without a lift has no
           // controls to freeze at: it is not searched.
};

struct TSearchLimits {
  TSearchTarget Target = TSearchTarget::Goal;
  long long Nodes = 3000000;  // states
  double Seconds = 900;
  int Depth = 1000;           // moves
  int Jobs = 1;               // processes expanding each layer
  bool FewestFrames = false;  // the way of fewest frames, not fewest moves
  bool Quiet = true;          // no progress lines on stderr
};

enum class TOutcome {
  Solved,      // the goal (or the target) is reachable: the way is in the result
  NoSolution,  // every reachable state was searched and none reached the goal (or the target)
  Undecided,   // a state, time or depth limit ended the search first, or it
               // ran out of states with moves cut at the move cap
  Failed,      // the search could not run (the message says why)
};

struct TSearchResult {
  TOutcome Outcome = TOutcome::Failed;
  std::string Stopped;               // the limit that ended the search (or the moves cut), or the failure
  std::vector<std::uint8_t> Frames;  // the keys from the search's start to the goal
  std::vector<std::string> Moves;    // each move as "name(x,y)", where the player stood after it
  std::size_t States = 0;
  int Depth = 0;  // moves searched
  double Seconds = 0;
  long long FramesRun = 0;
  long long MovesCut = 0;  // moves cut at the move cap, their states never searched
};

// A cell "X,Y" on the map; false when it is not one.
bool ParseCell(const std::string& text, std::pair<int, int>& cell);
// A whole decimal number within [low, high]; false otherwise.
bool ParseNumber(const std::string& text, long long low, long long high, long long& value);

// One rule option (--forbid X,Y, --no-launch X,Y, --avoid X,Y, --avoid-code N) from `words`
// at `at`: true when words[at] is one (at then moves past its value);
// `error` is set when it is one but its value is wrong.
bool TakeRuleOption(const std::vector<std::string>& words, std::size_t& at, TSearchRules& rules, std::string& error);
// A whole line of rule options; false with a message on anything else.
bool ParseRuleOptions(const std::string& text, TSearchRules& rules, std::string& error);
// The rules as options again ("--forbid 3,11 --no-launch 6,4 --avoid 5,2").
std::string FormatRuleOptions(const TSearchRules& rules);

// The player can act, and nothing about him changes until a key acts: his
// action is a rest (standing, on a ladder, at a lift's or a handle's
// controls), whatever its frame count, no lift moves and no selection delay
// runs (objects may still be falling). Also the last frame of a stand's dip,
// when the keys of the next frame steer the launch.
bool Idle();
// Every movable object at rest.
bool Settled();
// The player is frozen for good at a lift's or a handle's controls: he is
// at them (paLiftControl or paHandleTurn) with an action frame count that
// keeps the input window shut, and no lift moves. Only a lift's move counts
// those frames down (the controls have no action step of their own, and the
// handle's watch and the contact check wait for a count of 0), and only a
// key in the open window starts a move or leaves the controls: no key acts
// again. A jump stopped by an object falling above him leaves him resting
// with the crouch's six frames; standing on a lift, Down and then Z take the
// controls with them.
bool Frozen();

// Plays the keys in fast play, one frame each (a sequence that runs inside
// a frame of play takes its keys too); stops early when play ends or the
// goal is reached. The frames fed.
int PlayKeys(const std::vector<std::uint8_t>& frames);
// No keys until the player is idle and every object at rest, at most `cap`
// frames; true when that moment came. `fed` gets a 0 for each frame run.
bool WaitForRest(int cap, std::vector<std::uint8_t>& fed);

// The movable object or lift standing at cell x,y now: its kind (a
// movable kind, or MovableKindCount for a lift) and slot.
bool ObjectAt(int x, int y, int& kind, int& slot);
// The cell an object or lift of ObjectAt stands in now.
std::pair<int, int> ObjectCell(int kind, int slot);

// Where the player and every object and lift stand now, for a reader:
// "player 3,11 carrying; balloon 5,12; lift 7,13".
std::string DescribeState();

// Searches from the game's state as it stands (in fast play, at an idle
// moment or about to reach one).
TSearchResult Search(const TSearchRules& rules, const TSearchLimits& limits);

// "solved", "no solution", "undecided", "failed".
const char* OutcomeName(TOutcome outcome);

// "1230 moves cut at the move cap of 800 frames": a result's Stopped when
// the cut moves alone kept its search from running dry.
std::string MovesCutText(long long cut);

}  // namespace lab
