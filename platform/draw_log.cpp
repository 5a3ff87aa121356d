/*
 * Holds the one draw log that every drawing routine shares, and lets records pile up only while it
 * is enabled.
 */
#include "platform/draw_log.h"

#include <utility>

namespace plat {

TDrawLogState DrawLog;

void EnableDrawLog() {
  DrawLog.Enabled = true;
  DrawLog.Records.clear();
}

void DisableDrawLog() { DrawLog.Enabled = false; }

void LogDraw(DrawRecord record) {
  // A record sent while the log is off is dropped, so an unchecked call stores nothing.
  if (DrawLog.Enabled) DrawLog.Records.push_back(std::move(record));
}

}  // namespace plat
