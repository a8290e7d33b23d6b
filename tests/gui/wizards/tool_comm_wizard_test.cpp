// The repair wizard driven as a person drives it: its captions, the "_Re" proposal, the tool
// each kind of file gets, and the result it hands back.
#include <QLineEdit>
#include <QTest>
#include <array>
#include <filesystem>

#include "app/wizards/tool_comm_wizard.h"
#include "gui/support/gui_test_main.h"
#include "gui/wizards/gated_engine.h"
#include "gui/wizards/wizard_driver.h"
#include "produce/fake_engine.h"
#include "support/temp_dir.h"

namespace korvel::test {

namespace fs = std::filesystem;

// Every slot builds its own wizard and temporary folder. The EnglishWords member lasts as long as
// the test object, so it is in place for all of them.
class ToolCommWizardTest : public QObject {
  Q_OBJECT

  EnglishWords words_;

  // The wizard over engines that copy their source, for one file.
  struct FakeRepair {
    // Members are initialised in declaration order. The script must exist before the engines that
    // take it, and the engines before the wizard that takes their table.
    FakeScript script;
    FakeEngines engines{script};
    TToolCommW wizard{nullptr, engines.Table};
    // The source is set in the constructor, so every FakeRepair starts with its destination
    // already proposed.
    explicit FakeRepair(const fs::path& source) { wizard.SetSource(TToolCommW::kModeMediaFile, source); }
  };

private slots:
  // This wizard has no engine table, which is enough because only captions and fields are read. In
  // media-file mode the source is given, so its chooser button stays hidden and the field shows
  // only the file name, not the path.
  void CaptionsNameTheRepair() {
    TempDir dir;
    CopyFixture("avi_xvid_mp3_noidx1.avi", dir / "a.avi");
    TToolCommW wizard;
    wizard.SetSource(TToolCommW::kModeMediaFile, dir / "a.avi");
    QCOMPARE(wizard.windowTitle(), QString("Media File Reconstruction Wizard"));
    QCOMPARE(Button(wizard, "BtnProduce")->text(), QString("Reconstruct"));
    QCOMPARE(Button(wizard, "BtnBack")->text(), QString("< Back"));
    QCOMPARE(Button(wizard, "BtnNext")->text(), QString("Next >"));
    QVERIFY(!Button(wizard, "BtnSetSrcFile")->isVisibleTo(&wizard));
    QCOMPARE(Part<QLineEdit>(wizard, "SrcFileName")->text(), QString("a.avi"));
  }

  // Each pass builds a new wizard over the same VOB source and then takes the name it proposed.
  // The next wizard must therefore count up: clip_Re.mpg, then clip_Re1.mpg, then clip_Re2.mpg,
  // each with an .mpg extension.
  void ProposesReThenCountsUp() {
    TempDir dir;
    CopyFixture("vob_mpeg2_ac3.vob", dir / "clip.vob");
    const char* expected[] = {"clip_Re.mpg", "clip_Re1.mpg", "clip_Re2.mpg"};
    for (const char* name : expected) {
      TToolCommW wizard;
      wizard.SetSource(TToolCommW::kModeMediaFile, dir / "clip.vob");
      QCOMPARE(wizard.Destination(), dir / name);
      QCOMPARE(Part<QLineEdit>(wizard, "NewFileName")->text(), QString(name));
      // A single byte is enough to make the name exist.
      WriteFileBytes(dir / name, std::array<uint8_t, 1>{0});
    }
  }

  // Four arbitrary bytes behind an .avi name. No destination is proposed, and with Next and the
  // destination chooser disabled, no run can start.
  void AFileNoAnalyzerKnowsGetsNoDestination() {
    TempDir dir;
    WriteFileBytes(dir / "noise.avi", std::array<uint8_t, 4>{1, 2, 3, 4});
    TToolCommW wizard;
    wizard.SetSource(TToolCommW::kModeMediaFile, dir / "noise.avi");
    QVERIFY(wizard.Destination().empty());
    QVERIFY(!Button(wizard, "BtnNext")->isEnabled());
    QVERIFY(!Button(wizard, "BtnSetNewFile")->isEnabled());
  }

  // Each case has its own folder, script and engine table, so Created lists only the engines that
  // case made. An MP4 makes none, fails, and logs exactly "Failure".
  void EachKindGetsItsTool() {
    const struct {
      const char* fixture;
      std::vector<TEngine> engines;
    } cases[] = {
        {"avi_xvid_mp3.avi", {TEngine::AviReindex}},
        {"asf_wmv2.wmv", {TEngine::WmvReconstruct}},
        {"ps_mpeg2_mp2.mpg", {TEngine::FfmReconstruct}},
        {"ts_h264_aac.ts", {TEngine::FfmReconstruct}},
        {"mp4_h264_aac.mp4", {}},  // the MP4 family has no repair tool
    };
    for (const auto& c : cases) {
      TempDir dir;
      const fs::path source = dir.path() / fs::path(c.fixture).filename();
      CopyFixture(c.fixture, source);
      FakeScript script;
      FakeEngines engines(script);
      TToolCommW wizard(nullptr, engines.Table);
      wizard.SetSource(TToolCommW::kModeMediaFile, source);
      ProduceFromDest(wizard);
      QVERIFY(WaitForEnd(wizard));
      // The engine thread is waited for only when an engine was made; with none there is no thread
      // to wait for.
      if (!c.engines.empty()) QTRY_VERIFY(script.ThreadGone->load());
      QCOMPARE(engines.Created, c.engines);
      QCOMPARE(wizard.Succeeded(), !c.engines.empty());
      if (c.engines.empty()) QCOMPARE(RunLines(wizard), QStringList{"Failure"});
      // Success is final; a failure may be tried again.
      QCOMPARE(Button(wizard, "BtnProduce")->isEnabled(), c.engines.empty());
    }
  }

  // Keypad Enter presses the default button each time. The first press moves on a page, which
  // enables Back. The second runs the repair to a_Re.avi. The third, after the end, closes the
  // window.
  void EnterGoesOnThenRepairsThenCloses() {
    TempDir dir;
    CopyFixture("avi_xvid_mp3_noidx1.avi", dir / "a.avi");
    FakeRepair repair(dir / "a.avi");
    TToolCommW& wizard = repair.wizard;
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    QTest::keyClick(&wizard, Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(Button(wizard, "BtnBack")->isEnabled());
    QTest::keyClick(&wizard, Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(WaitForEnd(wizard));
    QCOMPARE(wizard.Result(), dir / "a_Re.avi");
    QTest::keyClick(&wizard, Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(!wizard.isVisible());
    // Waiting after the close keeps the test from ending while the engine thread still runs.
    QTRY_VERIFY(repair.script.ThreadGone->load());
  }

  // The inner scope destroys the first wizard before the gated run starts. Its Result is empty
  // before the run and is a_Re.avi after the success.
  void TheResultIsTheRepairedFileOnlyAfterASuccess() {
    TempDir dir;
    CopyFixture("avi_xvid_mp3.avi", dir / "a.avi");
    {
      FakeRepair repair(dir / "a.avi");
      QVERIFY(repair.wizard.Result().empty());
      ProduceFromDest(repair.wizard);
      QVERIFY(WaitForEnd(repair.wizard));
      QTRY_VERIFY(repair.script.ThreadGone->load());
      QCOMPARE(repair.wizard.Result(), dir / "a_Re.avi");
    }
    GatedScript script;
    const TEngineTable engines = GatedEngines(script);
    TToolCommW wizard(nullptr, engines);
    wizard.SetSource(TToolCommW::kModeMediaFile, dir / "a.avi");
    ProduceFromDest(wizard);
    // This waits until the run has reported progress, so the close attempt and Stop both land
    // while it is under way.
    QTRY_COMPARE(Part<QLabel>(wizard, "ProgressCap2")->text(), QString("0.1 %"));
    // A busy wizard refuses to close.
    QVERIFY(!wizard.close());
    Click(wizard, "BtnStop");
    QVERIFY(WaitForEnd(wizard));
    QTRY_VERIFY(script.ThreadGone->load());
    QVERIFY(RunLines(wizard).contains("Stopped by the user."));
    QVERIFY(wizard.Result().empty());
    QVERIFY(Button(wizard, "BtnProduce")->isEnabled());
    QVERIFY(Button(wizard, "BtnClose")->isEnabled());
    QVERIFY(!Button(wizard, "BtnStop")->isEnabled());
  }
};

}  // namespace korvel::test

// The moc include follows because Q_OBJECT is declared in this .cpp file.
KORVEL_GUI_TEST_MAIN(korvel::test::ToolCommWizardTest)
#include "tool_comm_wizard_test.moc"
