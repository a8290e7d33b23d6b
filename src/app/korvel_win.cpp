/*
 * Builds and wires the main window. The constructor lays out a splitter with the browser place and
 * project panel on the left, the video area and play strip on the right, and the clip panel below.
 * It loads the language and settings, makes the player, clip list, project file and commands, then
 * the menus, browser and shortcuts, and applies captions. Captions are applied again on every
 * language change. The work state is restored a short while after the first show, and then any
 * kept start arguments are opened.
 */
#include "app/korvel_win.h"

#include <QActionGroup>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScrollArea>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

#include "app/clip_panel.h"
#include "app/cover_note.h"
#include "app/environment.h"
#include "app/korvel_browser_host.h"
#include "app/play_controls.h"
#include "app/project_panel.h"
#include "app/settings.h"
#include "app/typing_guard.h"
#include "lang/lang.h"
#include "lang/language.h"
#include "lang/language_folder.h"
#include "player/mpv_player_engine.h"
#include "player/preview_player.h"
#include "player/video_panel.h"
#include "project/clip_list.h"
#include "project/project_commands.h"
#include "project/project_file.h"

namespace korvel {

namespace {

// The wait between the first show and restoring the work state.
constexpr int kFirstShowDelayMs = 20;
const QColor kPanelColor(0x20, 0x20, 0x20);

// An empty place for another part of the window: a widget with a margin-less vertical layout.
QWidget* MakePlace(const char* name, QWidget* parent = nullptr) {
  auto* place = new QWidget(parent);
  place->setObjectName(name);
  auto* layout = new QVBoxLayout(place);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return place;
}

std::unique_ptr<IPlayerEngine> DefaultEngine() { return std::make_unique<MpvPlayerEngine>(); }

}  // namespace

// The order matters. BuildLayout comes before ApplyDarkScheme, which reads the central widget and
// video area. The language comes before the settings, since LoadSettings takes it. The clip list
// comes before the project file and commands, which hold references to it. The menus come before
// ApplyCaptions, which titles each entry of menus_.
TKorvelWin::TKorvelWin(TKorvelWinSetup setup) : actions_(this) {
  setObjectName("KorvelWin");
  setMinimumSize(760, 560);
  setWindowState(Qt::WindowMaximized);
  QFont uiFont = font();
  SetUiFont(uiFont);
  setFont(uiFont);
  // Dialogs and wizards are windows of their own, which take the application's font rather than
  // their owner's: the program's font is made the application's, so that they all read alike.
  QApplication::setFont(uiFont);
  BuildLayout();
  ApplyDarkScheme();

  // An empty folder in setup means the program's own language folder.
  language_ = std::make_unique<TLanguage>(setup.LanguageFolder.empty() ? ProgramLanguageFolder() : setup.LanguageFolder);
  settings_ = LoadSettings(*language_);
  language_->LoadLanguage();
  backgroundColorIndex_ = settings_.BrowserColorIndex;
  splitter_->setSizes({settings_.BrowserPanelWidth, width()});

  // The engine from setup is used when there is one, else the mpv engine.
  player_ = std::make_unique<TPreviewPlayer>(setup.Engine ? std::move(setup.Engine) : DefaultEngine());
  clipList_ = std::make_unique<TClipList>();
  projectFile_ = std::make_unique<TProjectFile>(*clipList_);
  projectCommands_ = std::make_unique<TProjectCommands>(*projectFile_, *clipList_);
  projectCommands_->SetLastProjectFolder(settings_.LastProjectFolder);
  ConnectModel();

  BuildMenus();
  ConnectCommands();
  BuildClipPanel();
  browserHost_ = std::make_unique<TKorvelBrowserHost>(*this);
  // Made after the actions and the clip panel, because PlaceBrowser reads the window's actions and
  // settings.
  browser_ = PlaceBrowser(*this, *browserHost_, backgroundColorIndex_);
  connect(browser_, &TMediaBrowser::ColourIndexChanged, this, [this](int index) { backgroundColorIndex_ = index; });
  connect(this, &TKorvelWin::CaptionsApplied, browser_, &TMediaBrowser::ApplyCaptions);
  // Needs the clip panel place and the play area, which receive the scoped actions.
  actions_.AttachShortcuts(this, clipPanelPlace_, playArea_);
  new TTypingGuard(this);
  ApplyCaptions();
  BuildLanguageMenu();
  // The player's commands and the strip's clip commands wait for the player's first change of
  // state to be enabled.
  for (int i = static_cast<int>(TKorvelCommand::CloseMedia); i <= static_cast<int>(TKorvelCommand::CopyClip); ++i)
    actions_.Get(static_cast<TKorvelCommand>(i))->setEnabled(false);
  RefreshCommands();

  // Only the first showEvent starts this timer, so RestoreWorkStateNow runs once.
  firstShowTimer_ = new QTimer(this);
  firstShowTimer_->setSingleShot(true);
  firstShowTimer_->setInterval(kFirstShowDelayMs);
  connect(firstShowTimer_, &QTimer::timeout, this, [this] { RestoreWorkStateNow(); });
}

TKorvelWin::~TKorvelWin() {
  ShutDown();
  // The panel mirrors the clip list, which goes before the window's children do.
  clipPanel_->Detach();
}

// The browser and clip panel places are left empty here, for widgets added later.
void TKorvelWin::BuildLayout() {
  auto* central = new QWidget;
  central->setObjectName("PanMain");
  auto* mainLayout = new QVBoxLayout(central);
  mainLayout->setContentsMargins(0, 0, 0, 0);
  mainLayout->setSpacing(0);

  splitter_ = new QSplitter(Qt::Horizontal);
  splitter_->setObjectName("Splitter");
  splitter_->setChildrenCollapsible(false);

  leftPanel_ = new QWidget;
  leftPanel_->setObjectName("PanLeft");
  auto* leftLayout = new QVBoxLayout(leftPanel_);
  leftLayout->setContentsMargins(4, 4, 0, 4);
  leftLayout->setSpacing(4);
  browserPlace_ = MakePlace("PanBrowser");
  leftLayout->addWidget(browserPlace_, 1);
  projectPanel_ = new TProjectPanel(actions_);
  // The label's text is set by ApplyCaptions from the project's display name.
  projectNameLabel_ = projectPanel_->LblProjectName;
  leftLayout->addWidget(projectPanel_);

  playArea_ = new QWidget;
  playArea_->setObjectName("PanPlay");
  auto* playLayout = new QVBoxLayout(playArea_);
  playLayout->setContentsMargins(0, 4, 4, 0);
  playLayout->setSpacing(0);
  videoArea_ = new QScrollArea;
  videoArea_->setObjectName("ScrBoxVideo");
  videoArea_->setFrameShape(QFrame::NoFrame);
  videoArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  videoArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  videoArea_->setAcceptDrops(true);
  // The window's event filter sees the scroll area's events, and those of its viewport below,
  // before they do.
  videoArea_->installEventFilter(this);
  videoPanel_ = new TVideoPanel;
  videoPanel_->setObjectName("PanVideo");
  videoArea_->setWidget(videoPanel_);
  videoArea_->viewport()->setAcceptDrops(true);
  videoArea_->viewport()->installEventFilter(this);
  // The hint sits on the viewport, so it covers the visible area whatever the video panel's size.
  openHint_ = new TCoverNote(videoArea_->viewport());
  openHint_->setObjectName("OpenHint");
  playLayout->addWidget(videoArea_, 1);
  playStripPlace_ = MakePlace("PanPlayStrip");
  playLayout->addWidget(playStripPlace_);

  splitter_->addWidget(leftPanel_);
  splitter_->addWidget(playArea_);
  // Stretch 0 and 1: when the window resizes, only the play area changes width and the left panel
  // keeps its own.
  splitter_->setStretchFactor(0, 0);
  splitter_->setStretchFactor(1, 1);
  mainLayout->addWidget(splitter_, 1);

  clipPanelPlace_ = MakePlace("PanClipList");
  mainLayout->addWidget(clipPanelPlace_);
  setCentralWidget(central);
}

void TKorvelWin::ApplyDarkScheme() {
  // The menu bar keeps the desktop's colours; everything under it is dark, the video black.
  QPalette dark = centralWidget()->palette();
  dark.setColor(QPalette::Window, kPanelColor);
  dark.setColor(QPalette::WindowText, Qt::white);
  centralWidget()->setPalette(dark);
  centralWidget()->setAutoFillBackground(true);
  // Both the scroll area and its viewport, with autofill, so the area around the video shows
  // black.
  QPalette black = videoArea_->palette();
  black.setColor(QPalette::Window, Qt::black);
  black.setColor(QPalette::Base, Qt::black);
  videoArea_->setPalette(black);
  videoArea_->viewport()->setPalette(black);
  videoArea_->viewport()->setAutoFillBackground(true);
  videoPanel_->setPalette(black);
}

QMenu* TKorvelWin::Menu(TKorvelMenu menu) const {
  // A linear look-up; nullptr for a menu that was never built.
  for (const auto& [which, widget] : menus_)
    if (which == menu) return widget;
  return nullptr;
}

QMenu* TKorvelWin::FillCommandMenu(QMenu* menu, std::initializer_list<std::optional<TKorvelCommand>> items) {
  for (const auto& item : items) {
    if (item)
      menu->addAction(actions_.Get(*item));
    else
      menu->addSeparator();
  }
  connect(menu, &QMenu::aboutToShow, this, [this] { RefreshCommands(); });
  return menu;
}

void TKorvelWin::BuildMenus() {
  using enum TKorvelCommand;
  const auto add = [this](TKorvelMenu which, std::initializer_list<std::optional<TKorvelCommand>> items) {
    // Titles stay empty until ApplyCaptions sets each one from menus_.
    QMenu* menu = FillCommandMenu(menuBar()->addMenu(QString()), items);
    menus_.emplace_back(which, menu);
    return menu;
  };
  add(TKorvelMenu::File, {NewProject, OpenProject, SaveProject, SaveProjectAs, std::nullopt, OpenMediaFile,
                          std::nullopt, Produce, std::nullopt, Exit});
  add(TKorvelMenu::Play, {CloseMedia, std::nullopt, Stop, Pause, Play, std::nullopt, First, Back, Next, Last,
                          BackSec, NextSec, std::nullopt, SetSelStart, SetSelEnd, GoToSelStart, GoToSelEnd,
                          std::nullopt, FullScreen, CloseFullScreen});
  add(TKorvelMenu::Clip, {UnlinkClip, AddClip, CopyClip, std::nullopt, EditSelectedClip, CopySelectedClip,
                          DeleteSelectedClip, ClearClipList, std::nullopt, ClipProperties});
  add(TKorvelMenu::View, {FileList, ClipList});
  add(TKorvelMenu::Tools, {ReconstructAvi, ReconstructWmv, ReconstructVob});
  // Options has no commands of its own, only the two submenus below. They are kept in menus_ so
  // that ApplyCaptions titles them too.
  QMenu* options = add(TKorvelMenu::Options, {});
  QMenu* colours = options->addMenu(QString());
  for (const TKorvelCommand command :
       {BackgroundBlack, BackgroundWhite, BackgroundLightGrey, BackgroundSilver, BackgroundDarkGray})
    colours->addAction(actions_.Get(command));
  menus_.emplace_back(TKorvelMenu::BackgroundColor, colours);
  QMenu* language = options->addMenu(QString());
  menus_.emplace_back(TKorvelMenu::Language, language);
  add(TKorvelMenu::Help, {Help});
}

void TKorvelWin::ApplyCaptions() {
  // The toolkit appends the application's display name to a title that does not end with it;
  // the program's name alone ends with it, so the name is shown once.
  setWindowTitle(ApplicationTitle());
  actions_.ApplyCaptions();
  for (const auto& [which, menu] : menus_) menu->setTitle(QString::fromStdString(MenuCaption(which)));
  projectNameLabel_->setText(QString::fromStdString(projectFile_->ProjectDisplayName()));
  openHint_->setText(QString::fromStdString(LangStr("Korvel2", "HowToOpen")));
  emit CaptionsApplied();
}

void TKorvelWin::BuildLanguageMenu() {
  QMenu* menu = Menu(TKorvelMenu::Language);
  // Rebuilt from scratch each time, since the captions and the checked entry may have changed.
  menu->clear();
  auto* group = new QActionGroup(menu);
  for (const LanguageMenuEntry& entry : language_->MenuEntries()) {
    // The caption holds the translator's name, from the file: no accelerators in it.
    QAction* item = menu->addAction(QString::fromStdString(EscapeMenuText(entry.caption)));
    item->setCheckable(true);
    item->setChecked(entry.checked);
    group->addAction(item);
    // The name is copied into the lambda, so the slot does not depend on the loop's entry.
    const std::string fileName = entry.fileName;
    connect(item, &QAction::triggered, this, [this, fileName] { SelectLanguage(fileName); });
  }
}

void TKorvelWin::SelectLanguage(const std::string& fileName) {
  language_->SelectLanguage(fileName);
  // Captions first, then the language menu, whose checked item follows the new selection.
  ApplyCaptions();
  BuildLanguageMenu();
}

void TKorvelWin::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Later shows, after a minimize for example, do nothing here.
  if (!firstShowPending_) return;
  firstShowPending_ = false;
  firstShowTimer_->start();
}

void TKorvelWin::RestoreWorkStateNow() {
  // The window is painted at once, before the restore work runs.
  repaint();
  projectFile_->RestoreWorkState();
  restored_ = true;
  RefreshCommands();
  // std::exchange hands over the kept arguments and leaves pendingStart_ empty, so they are opened
  // only once.
  OpenArguments(std::exchange(pendingStart_, {}));
}

}  // namespace korvel
