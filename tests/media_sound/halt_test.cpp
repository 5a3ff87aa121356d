// A failed platform call under the halt option: the failure is reported
// (standard error, and a message box on the window's thread) and the program
// ends with a failure status instead of ending silently with success.
#include "sound_fixture.h"

#include "platform/dialogs.h"

#include <cstdio>

using namespace soundtest;

namespace {

// Shows a message box by writing it to standard error.
class StderrDialogs final : public plat::DialogBackend {
 public:
  plat::MsgResult Message(const std::string& caption, const std::string& text, plat::MsgButtons,
                          plat::MsgIcon) override {
    std::fprintf(stderr, "BOX[%s] %s\n", caption.c_str(), text.c_str());
    return plat::MsgResult::Ok;
  }
  std::optional<std::string> OpenFile(const plat::FileDialogRequest&) override { return std::nullopt; }
  std::optional<std::string> SaveFile(const plat::FileDialogRequest&) override { return std::nullopt; }
};

void HaltFromSound() {
  static StderrDialogs dialogs;
  plat::SetDialogBackend(&dialogs);
  ComponentLoad = {};
  ComponentLoad.WindowThread = std::this_thread::get_id();
  TSorvel s;
  s.ManualOutput = true;
  LoadComponent(s);
  TSorvelWaveData::CreateBuffer(s, 44100, 16, true, 2, false);  // too small a buffer
}

void HaltFromDisplayOffTheWindowThread() {
  static StderrDialogs dialogs;
  plat::SetDialogBackend(&dialogs);
  ComponentLoad = {};
  PelnixUnit = {};
  PelnixUnit.LogSwitch = false;
  std::thread([] { PelnixCheck(d3derr::InvalidCall, "Direct3DDeviceオブジェクトの生成に失敗しました"); }).join();
}

}  // namespace

TEST(HaltDeathTest, ReportsAndEndsWithFailureStatus) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(HaltFromSound(), ::testing::ExitedWithCode(1),
              "サウンドバッファの作成に失敗しました\\(Error Code\\(80070057\\)\\)\n"
              "BOX\\[Tovarinelle ver.Brimax\\] サウンドバッファの作成に失敗しました");
  // Off the window's thread there is no box, only the report.
  EXPECT_EXIT(HaltFromDisplayOffTheWindowThread(), ::testing::ExitedWithCode(1),
              "^Tovarinelle ver.Brimax: Direct3DDeviceオブジェクトの生成に失敗しました\\(Error Code = "
              "D3DERR_INVALIDCALL \\)\n$");
}
