/*
 * Builds the destination, Info and Producing pages and drives one lossless production of a clip
 * list through the shared wizard frame. SetClipList picks the source file, analyses it and
 * proposes a destination; ShowDestination then fills the fields, the summary and the buttons.
 * Produce plans the join and either refuses the run or hands a TWorkLossless job to StartRun. The
 * frame then calls the Run hooks here, which scroll the three status lines, set the Open Output
 * File box and play the result picture.
 */
#include "app/wizards/pdce_wizard.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/wizards/qt_text.h"
#include "app/wizards/result_picture.h"
#include "app/wizards/user_folder_names.h"
#include "app/wizards/wizard_widgets.h"
#include "lang/lang.h"
#include "mediainfo/analyze_media_file.h"
#include "mediainfo/container_kind.h"
#include "mediainfo/streams_left_out.h"
#include "produce/join_plan.h"
#include "produce/wizard_summary.h"
#include "project/clip_list.h"

namespace korvel {
namespace {

namespace fs = std::filesystem;

void Append(std::vector<std::string>& lines, const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
}

}  // namespace

TPdceWizardW::TPdceWizardW(QWidget* parent, const TEngineTable& engines) : TWizardFrame(parent, engines) {
  setObjectName("PdceWizardW");
  setWindowTitle(ToQt(LangStr("Base", "Media") + " " + LangStr("Korvel1", "Production") + " " +
                      LangStr("Korvel1", "Wizard")));
  // The pages must go in the order of TPage (destination, Info, producing), because the frame
  // shows and compares pages by their stack index.
  AddPage(MakeDestPage());
  AddInfoPage();
  AddPage(MakeProducingPage());
  connect(BtnProduce, &QPushButton::clicked, this, [this] { Produce(); });
  connect(BtnSetNewFile, &QPushButton::clicked, this, [this] { ChooseDestination(); });
  resize(560, 420);
  // ShowPage also runs UpdateButtons, so Next starts disabled until SetClipList has proposed a
  // destination.
  ShowPage(kPageDest);
}

QWidget* TPdceWizardW::MakeDestPage() {
  auto* page = new QWidget;
  page->setObjectName("TabSetDest");
  NewFileFull = ReadOnlyEdit("NewFileFull");
  NewFileName = ReadOnlyEdit("NewFileName");
  BtnSetNewFile = ChooserButton("BtnSetNewFile");
  DestInfo = Memo("DestInfo");
  auto* form = new QFormLayout;
  form->addRow(ToQt(LangStr("Korvel1", "Destination") + " " + LangStr("Base", "Path") + " :"), NewFileFull);
  form->addRow(ToQt(LangStr("Korvel1", "Destination") + " " + LangStr("Base", "File") + " :"), NameRow(NewFileName, BtnSetNewFile));
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(form);
  layout->addWidget(DestInfo, 1);
  return page;
}

QWidget* TPdceWizardW::MakeProducingPage() {
  auto* status = new QWidget;
  status->setObjectName("TabStatus");
  auto* statusLayout = new QGridLayout(status);
  for (int i = 0; i < 3; ++i) {
    StatusLine[i] = new QLabel;
    StatusLine[i]->setObjectName(QString("StatusLine%1").arg(i + 1));
    // The lines come from the engines and name files: never rich text.
    StatusLine[i]->setTextFormat(Qt::PlainText);
    statusLayout->addWidget(StatusLine[i], i, 0, 1, 3);
  }
  QFont bold = StatusLine[2]->font();
  bold.setBold(true);
  StatusLine[2]->setFont(bold);
  ProgressBar1 = new QProgressBar;
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressCap1 = new QLabel;
  ProgressCap1->setObjectName("ProgressCap1");
  statusLayout->addWidget(ProgressBar1, 3, 0, 1, 2);
  statusLayout->addWidget(ProgressCap1, 3, 2);
  // The elapsed-time labels belong to the frame, which updates them; this layout only places them.
  statusLayout->addWidget(ElapsedLabel, 4, 0);
  statusLayout->addWidget(ElapsedTime, 4, 1);
  ResultPicture = new TResultPicture;
  ResultPicture->setMinimumSize(64, 64);
  statusLayout->addWidget(ResultPicture, 5, 0, 1, 3);
  CheckOpen = new QCheckBox(ToQt(LangStr("Korvel1", "OpenOutputFile")));
  CheckOpen->setObjectName("CheckOpen");
  CheckOpen->setChecked(true);
  // It stays disabled until RunFinished sees a written output, and OpenOutputFile needs both
  // enabled and checked, so nothing is opened before a run.
  CheckOpen->setEnabled(false);
  statusLayout->addWidget(CheckOpen, 6, 0, 1, 3);
  statusLayout->setRowStretch(5, 1);
  statusLayout->setColumnStretch(1, 1);

  auto* details = new QWidget;
  details->setObjectName("TabDetails");
  ProgressBar2 = new QProgressBar;
  ProgressBar2->setObjectName("ProgressBar2");
  ProgressCap2 = new QLabel;
  ProgressCap2->setObjectName("ProgressCap2");
  auto* detailsLayout = new QGridLayout(details);
  // The frame's full run log sits on the Details tab, below it the second progress view.
  detailsLayout->addWidget(PdceStatusDetail, 0, 0, 1, 2);
  detailsLayout->addWidget(ProgressBar2, 1, 0);
  detailsLayout->addWidget(ProgressCap2, 1, 1);
  detailsLayout->setColumnStretch(0, 1);

  // Both pairs are registered, so every progress report moves the Status and the Details bars
  // together.
  AddProgressView(ProgressBar1, ProgressCap1);
  AddProgressView(ProgressBar2, ProgressCap2);
  PdceTabs = new QTabWidget;
  PdceTabs->setObjectName("PdceTabs");
  PdceTabs->addTab(status, ToQt(LangStr("Base", "Status")));
  PdceTabs->addTab(details, ToQt(LangStr("Base", "Details")));
  auto* page = new QWidget;
  page->setObjectName("TabProducing");
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(PdceTabs);
  return page;
}

// Every derived field is reset first, so a second call keeps nothing from the previous list.
void TPdceWizardW::SetClipList(const TClipList* clips) {
  clips_ = clips;
  kind_ = 0;
  subKind_ = 0;
  leftOut_.clear();
  extension_.clear();
  source_.clear();
  sourceReadOnly_ = false;
  destination_.clear();
  // The loop stops at the first clip whose file is a regular file. For example, a missing first
  // file and an existing second one make the second the source. The error_code overload turns a
  // failing check into "not a file" instead of an exception.
  for (int32_t i = 0; clips_ && i < clips_->Count() && source_.empty(); ++i) {
    std::error_code error;
    if (fs::is_regular_file(clips_->Get(i)->FileName(), error)) source_ = clips_->Get(i)->FileName();
  }
  if (!source_.empty()) {
    QdMediaInfo info;
    // When the analysis fails, kind_ stays 0 and no streams are listed as left out.
    if (AnalyzeMediaFile(source_, info)) {
      kind_ = info.Kind;
      subKind_ = info.SubKind;
      leftOut_ = StreamsLeftOut(info);
    }
    extension_ = KindExtension(kind_, subKind_);
  }
  // Without a known kind or an extension, destination_ stays empty, which keeps both Next and the
  // chooser disabled.
  if (kind_ != 0 && !extension_.empty()) {
    sourceReadOnly_ = Rules().isOnReadOnlyStorage(source_);
    destination_ = ProposeProduceDestination(source_, extension_, Rules());
  }
  ShowDestination();
}

void TPdceWizardW::ShowDestination() {
  const std::string shown = destination_.empty() ? "" : DisplayPath(destination_, UserFolderNames());
  NewFileFull->setText(ToQt(DisplayFolder(shown)));
  NewFileName->setText(ToQt(destination_.filename()));
  // The destination is already in the fields above, so this summary leaves it out.
  SetLines(DestInfo, SummaryLines(false));
  UpdateButtons();
}

// Order: mode lines, the destination when asked, the clips when a list is set, then the streams
// left out.
std::vector<std::string> TPdceWizardW::SummaryLines(bool withDestination) const {
  std::vector<std::string> lines = ModeLines(ProduceModeText(), kind_, subKind_);
  if (withDestination)
    Append(lines, PathLines(LangStr("Korvel1", "Destination"), DisplayPath(destination_, UserFolderNames())));
  if (clips_) Append(lines, ClipSummaryLines(*clips_));
  Append(lines, LeftOutLines(leftOut_));
  return lines;
}

// Unlike the destination page, the Info page also names the destination.
std::vector<std::string> TPdceWizardW::InfoLines() const { return SummaryLines(); }

void TPdceWizardW::UpdateOwnControls() { BtnSetNewFile->setEnabled(kind_ != 0 && !extension_.empty() && !Busy()); }

// Every clip's file is passed as a source, including ones that are not regular files, so the
// dialog refuses any of them as a destination. A cancel keeps the current destination.
void TPdceWizardW::ChooseDestination() {
  if (Busy() || extension_.empty()) return;
  std::vector<fs::path> sources;
  for (int32_t i = 0; clips_ && i < clips_->Count(); ++i) sources.push_back(clips_->Get(i)->FileName());
  // With no destination yet, the dialog opens at the source file.
  const fs::path current = destination_.empty() ? source_ : destination_;
  if (const auto chosen = AskDestination(current, extension_, sources, sourceReadOnly_)) {
    destination_ = *chosen;
    ShowDestination();
  }
}

bool TPdceWizardW::OpenOutputFile() const { return CheckOpen->isEnabled() && CheckOpen->isChecked(); }

void TPdceWizardW::Produce() {
  // Does nothing while a run is going, before a list is set or while no destination exists.
  if (Busy() || !clips_ || destination_.empty()) return;
  for (QLabel* line : StatusLine) line->clear();
  CheckOpen->setEnabled(false);
  ResultPicture->Clear();
  // Switches to the Status tab so the new run's lines are the ones in view.
  PdceTabs->setCurrentIndex(0);
  // Every clip must take the first one's streams before anything is written.
  const TJoinPlan plan = PlanJoin(*clips_);
  if (!plan.Joinable()) {
    RefuseRun(SummaryLines(), plan.Problem);
    return;
  }
  // From here on, the left-out streams are those of every clip, not only the first file's. The
  // summary below already reflects this.
  leftOut_ = plan.LeftOut;
  auto job = std::make_unique<TWorkLossless>(MainThread(), Engines());
  job->ClipList = clips_;
  job->Follow(plan);
  job->DestName = destination_;
  // StartRun owns the job from now on and logs this summary before the engine's lines.
  StartRun(std::move(job), SummaryLines());
}

// Example: with "a", "b", "c" showing, pushing "d" leaves "b", "c", "d".
void TPdceWizardW::PushStatusLine(const QString& text) {
  StatusLine[0]->setText(StatusLine[1]->text());
  StatusLine[1]->setText(StatusLine[2]->text());
  StatusLine[2]->setText(text);
}

void TPdceWizardW::RunStarted() { ResultPicture->Play("PdceLLess.gif"); }

void TPdceWizardW::RunStatus(const std::string& line) {
  // Only the summary is trimmed; the log keeps the line as the engine wrote it.
  const QString trimmed = ToQt(line).trimmed();
  // Blank lines would scroll real ones away and are not pushed.
  if (!trimmed.isEmpty()) PushStatusLine(trimmed);
}

// Any ending but Failed counts as written. CompletedWithProblems enables the box but leaves it
// unchecked.
void TPdceWizardW::RunFinished(TRunEnding ending, const std::vector<std::string>& problems) {
  const bool written = ending != TRunEnding::Failed;
  CheckOpen->setEnabled(written);
  // An output that was not shown to be sound is not opened unless the person asks for it.
  CheckOpen->setChecked(ending == TRunEnding::Completed);
  if (written) {
    // The first problems above the headline; they name times and files: plain text.
    for (size_t i = 0; i < 2; ++i) StatusLine[i]->setText(i < problems.size() ? ToQt(problems[i]) : QString());
    StatusLine[2]->setText(ToQt(EndingText(ending)));
  }
  ResultPicture->Play(ending == TRunEnding::Completed ? "PdceSucc.gif" : "PdceFail.gif");
}

// Reached both when a job would not start and when the plan refused the clips. The failure becomes
// the newest, bold line.
void TPdceWizardW::RunRefused() {
  PushStatusLine(ToQt(LangStr("Base", "Failure")));
  ResultPicture->Play("PdceFail.gif");
}

}  // namespace korvel
