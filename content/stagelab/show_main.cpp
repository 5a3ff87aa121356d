// stageshow: a stage source at a glance.
//
//   stageshow <stage source> [-o picture.png [--grid]] [--data DIR]
//     prints the map with its column and row numbers and the cells of each
//     kind; with -o also writes the first frame of play, drawn by the game
//     (--grid: with the column and row numbers in the border cells).
//   stageshow --review <stages folder> <output folder> [--grid] [--data DIR]
//     writes stageNN.png for every slot 0-54: the first frame of play with
//     the stage number, its hint and the source's comment lines below it.
//   stageshow <stage source> --after ROUTE -o picture.png [--grid] [--data DIR]
//     plays the route's keys from the stage's start, waits for the player
//     and every object to come to rest, prints where everything stands and
//     writes the frame play shows then: a stage played a few moves at a
//     time, looking at each frame, as a player sees it.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "content/stagelab/lab_common.h"
#include "content/stagelab/lab_engine.h"
#include "content/stagelab/lab_search.h"
#include "frontend/hints.h"
#include "model/stage_model.h"
#include "platform/text.h"

namespace fs = std::filesystem;

namespace {

const char* const kCodeNames[MaxTileCode + 1] = {
    "empty",         "block",         "ladder",    "key door",      "start",
    "balloon",       "jump stand",    "key",       "ice",           "forbidden floor",
    "magic ball",    "gate closed",   "gate open", "cloud",         "conveyor right",
    "conveyor left", "goal",          "barrier",   "OFF block",     "ON block",
    "rope ladder",   "warp",          "switch A",  "switch B",      "one-shot stand",
    "sealed floor",  "updraft",       "reverser",  "lift sideways", "lift up-down",
    "lift side->up", "lift up->side", "handle",    "inert warp",
};

std::string MapText(const TStageSource& s) {
  std::string out = "    ";
  char buf[16];
  for (int x = 0; x < MapWidth; ++x) {
    std::snprintf(buf, sizeof buf, "%3d", x);
    out += buf;
  }
  out += "\n";
  std::map<int, std::vector<std::string>> cells;
  for (int y = 0; y < MapHeight; ++y) {
    std::snprintf(buf, sizeof buf, "%3d ", y);
    out += buf;
    for (int x = 0; x < MapWidth; ++x) {
      const std::uint8_t v = s.Map[FileIndex(x, y)];
      out += " ";
      out += v <= MaxTileCode ? CellTokens[v] : "??";
      if (v > 1 && v <= MaxTileCode) cells[v].push_back(std::to_string(x) + "," + std::to_string(y));
    }
    out += "\n";
  }
  for (const auto& [code, list] : cells) {
    std::snprintf(buf, sizeof buf, "%2d ", code);
    std::string line = std::string(buf) + CellTokens[static_cast<std::size_t>(code)] + " " + kCodeNames[code] + ":";
    for (const std::string& c : list) line += " " + c;
    out += line + "\n";
  }
  return out;
}

// The comment lines of a source, without their "#".
std::vector<std::string> CommentLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream f(path, std::ios::binary);
  std::string line;
  while (std::getline(f, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("stage", 0) == 0) break;
    if (line.empty() || line[0] != '#') continue;
    std::size_t b = 1;
    while (b < line.size() && line[b] == ' ') ++b;
    lines.push_back(line.substr(b));
  }
  return lines;
}

// Splits a UTF-8 line into pieces of at most `cells` half-width cells.
std::vector<std::string> Wrap(const std::string& text, int cells) {
  std::vector<std::string> out;
  std::string cur;
  int used = 0;
  std::size_t lastSpace = std::string::npos;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    const int width = len == 1 ? 1 : 2;
    if (used + width > cells) {
      if (lastSpace != std::string::npos && len == 1 && lastSpace > cur.size() / 2) {
        out.push_back(cur.substr(0, lastSpace));
        cur = cur.substr(lastSpace + 1);
        used = static_cast<int>(cur.size());  // ASCII tail
      } else {
        out.push_back(cur);
        cur.clear();
        used = 0;
      }
      lastSpace = std::string::npos;
    }
    if (c == ' ') lastSpace = cur.size();
    cur += text.substr(i, len);
    used += width;
    i += len;
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

int Usage() {
  std::fprintf(stderr,
               "usage: stageshow <stage source> [-o picture.png [--grid]] [--data DIR]\n"
               "       stageshow <stage source> --after ROUTE -o picture.png [--grid] [--data DIR]\n"
               "       stageshow --review <stages folder> <output folder> [--grid] [--data DIR]\n");
  return 2;
}

bool Grid = false;  // the column and row numbers on the pictures

void DrawCoordinates(plat::Bitmap& picture);

bool FirstFramePicture(const TStageSource& source, plat::Bitmap& picture) {
  lab::InstallStage(source);
  if (!lab::EnterPlay(source.Slot, false)) return false;
  lab::DrawPlayFrame();
  picture = lab::BackBuffer();
  if (Grid) DrawCoordinates(picture);
  return true;
}

// The frame after a route's keys and the rest that follows them; `state`
// gets where everything stands, or what ended the play.
bool FrameAfterRoute(const TStageSource& source, const std::string& route, plat::Bitmap& picture, std::string& state) {
  TDemoScript script;
  if (!lab::ReadRouteFor(route, source.Slot, script, state)) return false;
  lab::InstallStage(source);
  if (!lab::EnterPlay(source.Slot, true)) {
    state = "the stage did not start";
    return false;
  }
  lab::PlayKeys(script.Frames);
  std::vector<std::uint8_t> rest;
  if (lab::GoalReached()) {
    state = "the goal is reached";
  } else if (!lab::InPlay()) {
    state = "play ended (the player was lost)";
  } else {
    const bool still = lab::WaitForRest(2000, rest);
    state = (lab::GoalReached() ? std::string("the goal is reached") : lab::DescribeState()) +
            (still ? "" : " (still moving after 2000 frames)");
  }
  lab::DrawPlayFrame();
  picture = lab::BackBuffer();
  if (Grid) DrawCoordinates(picture);
  return true;
}

// Column numbers along the top row and row numbers down the left column,
// each in the corner of its cell, over a dark patch.
void DrawCoordinates(plat::Bitmap& picture) {
  auto label = [&](int cx, int cy, int n) {
    const std::string text = std::to_string(n);
    const int w = 7 * static_cast<int>(text.size()) + 2;
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < w; ++x) {
        const int px = cx * 32 + x, py = cy * 32 + y;
        if (picture.Contains(px, py)) picture.pixels[static_cast<std::size_t>(py) * picture.width + px] = plat::kBlack;
      }
    plat::DrawTextWith(picture, cx * 32 + 1, cy * 32 + 1, text, plat::FontFace::Gothic, 12, plat::Rgb(255, 255, 0));
  };
  for (int x = 0; x < MapWidth; ++x) label(x, 0, x);
  for (int y = 1; y < MapHeight; ++y) label(0, y, y);
}

constexpr int kTextHeight = 16;
constexpr int kLineStep = 18;

bool ReviewPicture(const std::string& path, int slot, const TStageSource* source, const std::string& fault,
                   const std::string& out) {
  std::vector<std::pair<std::string, plat::Colour>> lines;
  char head[64];
  std::snprintf(head, sizeof head, "Stage %d (slot %d)", slot + 1, slot);
  lines.emplace_back(head, plat::Rgb(255, 255, 160));
  for (const std::string& w : Wrap(std::string(StageHints[static_cast<std::size_t>(slot)]), 78))
    lines.emplace_back(w, plat::Rgb(160, 255, 160));
  for (const std::string& c : CommentLines(path))
    for (const std::string& w : Wrap(c, 78)) lines.emplace_back(w, plat::kWhite);
  if (!fault.empty())
    for (const std::string& w : Wrap(fault, 78)) lines.emplace_back(w, plat::Rgb(255, 120, 120));

  plat::Bitmap frame(640, 480, plat::Rgb(40, 0, 0));
  if (source && !FirstFramePicture(*source, frame))
    lines.emplace_back("the stage did not start", plat::Rgb(255, 120, 120));
  const int height = 480 + 8 + kLineStep * static_cast<int>(lines.size()) + 6;
  plat::Bitmap picture(640, height, plat::Rgb(24, 24, 32));
  for (int y = 0; y < 480 && y < frame.height; ++y)
    for (int x = 0; x < 640 && x < frame.width; ++x)
      picture.pixels[static_cast<std::size_t>(y) * 640 + x] =
          frame.pixels[static_cast<std::size_t>(y) * frame.width + x];
  int y = 480 + 6;
  for (const auto& [text, colour] : lines) {
    plat::DrawTextWith(picture, 4, y, text, plat::FontFace::Gothic, kTextHeight, colour);
    y += kLineStep;
  }
  return lab::WritePng(out, picture);
}

}  // namespace

int main(int argc, char** argv) {
  std::string source, out, data, reviewIn, reviewOut, after;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-o" && i + 1 < argc) {
      out = argv[++i];
    } else if (a == "--after" && i + 1 < argc) {
      after = argv[++i];
    } else if (a == "--grid") {
      Grid = true;
    } else if (a == "--data" && i + 1 < argc) {
      data = argv[++i];
    } else if (a == "--review" && i + 2 < argc) {
      reviewIn = argv[++i];
      reviewOut = argv[++i];
    } else if (!a.empty() && a[0] != '-' && source.empty()) {
      source = a;
    } else {
      return Usage();
    }
  }
  if (source.empty() == reviewIn.empty() || (!after.empty() && out.empty())) return Usage();
  if (data.empty()) data = lab::DefaultDataFolder(argv[0]);
  std::string error;

  if (!source.empty()) {
    TStageSource s;
    if (!lab::LoadStageSource(source, s, error)) {
      std::fprintf(stderr, "stageshow: %s\n", error.c_str());
      return 1;
    }
    std::printf("stage %d (shown as stage %d): %s\n", s.Slot, s.Slot + 1,
                std::string(StageHints[static_cast<std::size_t>(s.Slot)]).c_str());
    std::fputs(MapText(s).c_str(), stdout);
    if (out.empty()) return 0;
    if (!lab::StartGame(data, error)) {
      std::fprintf(stderr, "stageshow: %s\n", error.c_str());
      lab::StopGame();
      return 1;
    }
    plat::Bitmap picture;
    std::string state;
    const bool ok = after.empty() ? FirstFramePicture(s, picture) : FrameAfterRoute(s, after, picture, state);
    if (!state.empty()) std::printf("%s\n", state.c_str());
    if (ok && !lab::WritePng(out, picture)) {
      std::fprintf(stderr, "stageshow: cannot write %s\n", out.c_str());
      lab::StopGame();
      return 1;
    }
    lab::StopGame();
    if (!ok) {
      std::fprintf(stderr, "stageshow: cannot draw %s\n", out.c_str());
      return 1;
    }
    std::printf("picture: %s\n", out.c_str());
    return 0;
  }

  std::error_code ec;
  fs::create_directories(reviewOut, ec);
  if (!lab::StartGame(data, error)) {
    std::fprintf(stderr, "stageshow: %s\n", error.c_str());
    lab::StopGame();
    return 1;
  }
  int written = 0;
  for (int slot = 0; slot < kStageHintCount; ++slot) {
    char name[32];
    std::snprintf(name, sizeof name, "stage%02d", slot);
    const std::string path = (fs::path(reviewIn) / (std::string(name) + ".txt")).string();
    const std::string png = (fs::path(reviewOut) / (std::string(name) + ".png")).string();
    TStageSource s;
    std::string fault;
    const bool valid = lab::LoadStageSource(path, s, fault);
    if (valid && s.Slot != slot) fault = path + ": says stage " + std::to_string(s.Slot);
    if (!fault.empty()) std::fprintf(stderr, "stageshow: %s\n", fault.c_str());
    if (ReviewPicture(path, slot, valid && fault.empty() ? &s : nullptr, fault, png)) ++written;
  }
  lab::StopGame();
  std::printf("%d review pictures in %s\n", written, reviewOut.c_str());
  return written == kStageHintCount ? 0 : 1;
}
