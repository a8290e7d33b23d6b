#pragma once
// The main window as the desktop suites meet it: over the fake player, with the language files of
// the source tree, and a folder of the user's videos holding one media file.
#include <filesystem>
#include <memory>
#include <string>

namespace korvel {
class TKorvelWin;
}

namespace korvel::test {

class FakePlayerEngine;

// engine, when given, receives the window's fake engine, which the window owns.
std::unique_ptr<TKorvelWin> MakeFakePlayerWindow(FakePlayerEngine** engine = nullptr);
// Forgets what earlier tests left for the next start: the settings and the work state.
void ForgetEarlierRuns();
// Empties the clip list as saved and closes the window, so that nothing of it waits for the next.
void CloseLeavingNothing(std::unique_ptr<TKorvelWin>& window);
// Shows window and turns the event loop until its work state is back; false when it never came.
bool ShowRestored(TKorvelWin& window);
// Folder (inside the user's videos, made when missing) with a copy of an AVI fixture named
// "beach.avi" in it; the copy's path.
std::filesystem::path VideoFolderWithOneFile(const std::string& folder);

}  // namespace korvel::test
