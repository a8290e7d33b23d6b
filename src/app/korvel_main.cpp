// korvel [FILE|FOLDER]...: the desktop program.
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/korvel_application.h"
#include "app/korvel_win.h"
#include "app/single_instance.h"
#include "base/path_normal.h"

namespace {

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

// Absolute here, where relative names were meant: a running program has a current folder of
// its own.
std::vector<std::filesystem::path> Arguments(int argc, char** argv) {
  std::vector<std::filesystem::path> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(korvel::NormalPath(argv[i]));
  return arguments;
}

}  // namespace

int main(int argc, char** argv) {
  korvel::TSingleInstance instance;
  if (!instance.Acquire()) {
    // A second start gives its files to the running window and leaves.
    QCoreApplication handOver(argc, argv);
    if (instance.HandOver(Arguments(argc, argv))) return 0;
    std::fprintf(stderr, "korvel: another Korvel is running but did not answer.\n");
    return 1;
  }
  if (!HasDisplay()) {
    std::fprintf(stderr,
                 "korvel: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                 "To see the window without a desktop, run scripts/screenshot, which draws it under Xvfb.\n");
    return 1;
  }
  korvel::TKorvelApplication application(argc, argv);
  // Later starts are answered once the window is there, as events wait for the event loop.
  instance.Listen();
  korvel::TKorvelWin window;
  // Qt has taken its own options out of argv by now.
  window.OpenArguments(Arguments(argc, argv));
  QObject::connect(&instance, &korvel::TSingleInstance::ArgumentsArrived, &window, &korvel::TKorvelWin::OpenFromLaterStart);
  window.show();
  return application.exec();
}
