// The editor's files when something that is not a file stands in their
// place (a FIFO, a folder, a link to a FIFO, a device node): stage files
// loaded and saved, the folder memory and the settings file. Each gives its
// read-failure or write-failure message at once (a FIFO would keep the
// editor waiting for ever), a folder counts as no stage file at all, and the
// node stays as it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor_test_util.h"
#include "support/not_a_file.h"

namespace {

using harness::NotAFile;
using plat::MsgResult;
using namespace std::chrono_literals;

struct TEditorNodeCase {
  const char* name;
  std::string file;  // below the program folder
  bool saveDialog;   // the save dialog answers with the node's path
  std::function<void(const std::string&)> run;
  std::vector<std::string> messages;        // for a FIFO, a link, a device
  std::vector<std::string> folderMessages;  // for a folder
};

}  // namespace

class EditorNotAFileTest : public EditorTest {};

TEST_F(EditorNotAFileTest, EveryFileOfTheEditorRefusesANode) {
  const std::vector<TEditorNodeCase> cases = {
      {"stage file dropped",
       "stages/node.tvm",
       false,
       [](const std::string& p) { DropStageFiles({p}, nullptr); },
       {"ステージファイルの読込に失敗しました。"},
       {}},
      {"other edition's stage file dropped",
       "stages/node.vdm",
       false,
       [](const std::string& p) { DropStageFiles({p}, nullptr); },
       {"ステージファイルの読込に失敗しました。"},
       {}},
      {"stage file on the command line",
       "stages/node.tvm",
       false,
       [](const std::string& p) { LoadStartupFile({p}); },
       {"ステージファイルの読込に失敗しました。"},
       {}},
      {"stage file saved",
       "stages/node.tvm",
       true,
       [this](const std::string&) {
         PlaceStartAndGoal();
         cmdSaveClick();
       },
       {"ステージファイルの書込に失敗しました。"},
       {"ステージファイルの書込に失敗しました。"}},
      {"folder memory written",
       "savedata/brimax_edit.str",
       false,
       [](const std::string&) { WriteEditorFolderMemory(); },
       {"ディレクトリ記憶用ファイルの書込に失敗しました。"},
       {"ディレクトリ記憶用ファイルの書込に失敗しました。"}},
      {"folder memory read",
       "savedata/brimax_edit.str",
       false,
       [](const std::string&) { LoadEditorFolderMemoryAtStart(); },
       {"ディレクトリ記憶用ファイルの読込に失敗しました。"},
       {"ディレクトリ記憶用ファイルの読込に失敗しました。"}},
      {"settings read",
       "savedata/brimax.cfg",
       false,
       [](const std::string&) { EXPECT_FALSE(LoadEditorSettings()); },
       {"コンフィグデータの読込に失敗しました。"},
       {"コンフィグデータの読込に失敗しました。"}},
  };
  for (const TEditorNodeCase& c : cases) {
    for (NotAFile kind : harness::kAllNotAFiles) {
      SCOPED_TRACE(std::string(c.name) + " on a " + harness::NotAFileName(kind));
      const std::string path = folder.At(c.file);
      if (!harness::MakeNotAFileOrSkip(kind, path)) continue;
      harness::ScriptedDialogs dialogs;
      if (c.saveDialog) dialogs.AnswerSave(path);
      const auto& expected = kind == NotAFile::Folder ? c.folderMessages : c.messages;
      for (const std::string& m : expected) dialogs.Answer(MsgResult::Ok, m);
      EXPECT_TRUE(harness::RunWithin([&] { c.run(path); }, 3000ms, {path, path + ".fifo"}));
      EXPECT_EQ(dialogs.MessageTexts(), expected);
      EXPECT_TRUE(harness::StillNotAFile(kind, path));
      harness::RemoveNotAFile(kind, path);
      Editor = {};
      ResetEditorStage();
      Editor.CurrentFolder = ProgramFolderPath();
    }
  }
}
