// Draw-call recorder: off by default. While it is enabled every drawing
// primitive of the game appends one record, so that a test can check what a
// screen drew (which picture, where, in which colour) without comparing
// pixels.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/bitmap.h"

namespace plat {

struct DrawRecord {
  std::string primitive;         // the routine's name, e.g. "BlitMasked"
  const Bitmap* src = nullptr;   // source surface, if any
  const Bitmap* dest = nullptr;  // destination surface
  std::vector<int> args;         // the integer arguments in call order
                                 // (shapes: the rounded coordinates)
  Colour colour = 0;             // colour argument, if any
  int penMode = 0;               // shapes: pen mode (4 copy, 10 merge)
  int brushStyle = 0;            // shapes: brush style (0 solid, 1 clear)
  std::string text;              // text drawing: the UTF-8 text
  int size = 0;                  // text drawing: cell height in pixels
};

struct TDrawLogState {
  bool Enabled = false;
  std::vector<DrawRecord> Records;
};
extern TDrawLogState DrawLog;

// Enables recording and forgets earlier records; DisableDrawLog stops it
// (the records stay for inspection).
void EnableDrawLog();
void DisableDrawLog();

inline bool DrawLogOn() { return DrawLog.Enabled; }
// Appends a record (only call while DrawLogOn()).
void LogDraw(DrawRecord record);

}  // namespace plat
