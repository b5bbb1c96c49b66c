#pragma once

#include "app/AnalysisState.h"
#include "app/Prompts.h"
#include "app/WellZones.h"
#include "app/WindowChoices.h"
#include "display/PlotArea.h"
#include "display/PlotLabels.h"
#include "eei/Analysis.h"
#include "welllog/LogFile.h"
#include "welllog/NumberText.h"

#include <QWidget>

#include <atomic>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSettings;
class QSlider;
class QToolButton;

namespace velkaro {

class ImageControl;
class TForm2;

// Controls inside a group box are placed from the top of its client area, below the caption.
constexpr int kGroupBoxClientTop = 18;
// How many wells the file box's drop-down offers.
constexpr int kRecentWellCount = 10;

// The main window: the control panel on the left (file, log selection, depth window, chi slider,
// actions, report) and the four plot pictures with their labels on the right. Every control
// carries its name as its Qt object name.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    // `remembered` keeps what the window remembers from one run to the next (the formation
    // tops file, the recent wells, the folder of each kind of file); without it the window
    // remembers nothing.
    explicit TForm1(Prompts& prompts, QSettings* remembered = nullptr, QWidget* parent = nullptr);
    ~TForm1() override;

    // The one analysis of this window.
    AnalysisState State;
    // Separators of the numbers the user sees and types, from the regional settings.
    NumberFormat RegionalFormat;
    // The open and save dialogs remember their file name and filter between uses.
    FileDialogSettings OpenDialog1;
    FileDialogSettings SaveDialog1;
    // The dialog that saves the correlation table.
    FileDialogSettings SaveDialog2;
    // The dialog that loads formation tops; it names the tops file loaded last.
    FileDialogSettings TopsDialog;
    // The file the open dialog names, as opening it found it; every analysis reads it again.
    OpenedLogFile OpenedFile;

    TForm2* Form2 = nullptr;

    // Called on the analysis's own thread before it reads the file, when set: a test holds the
    // analysis there to work the window while it runs, without racing a clock.
    std::function<void()> BeforeAnalysis;

    // Runs one event handler; an error that escapes it is shown in a modal box with its text and
    // the program goes on.
    void RunHandler(const std::function<void()>& handler);

    // Handlers.
    void OnFormCreate();
    void OnFormResize();
    void OnButtomClick();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void SpeedButton1Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void OnTrackbarChange();
    void SpeedButton6Click();
    void SpeedButton7Click();
    // Saves the 181 correlations of the analysis on screen as CSV.
    void SaveCorrelationsClick();
    // Loads a formation tops file chosen in the tops dialog and remembers it.
    void TopsClick();
    // A zone picked: its top and bottom go into the window's edits.
    void OnZoneChosen();
    // Top or Bottom typed by hand: the selector names the zone only while they are its window.
    void OnDepthTyped();

    // Renders the four plots for the slider's chi and publishes them with the X-axis labels.
    void DrawPlots();
    // What the plots show now: the analysis, the slider's chi, the axis mode, the colour log.
    PlotRequest PlotRequestNow() const;

    // The plot area as displayed (plots, labels, title), for a picture drawn off-screen.
    PlotAreaPage PlotAreaNow() const;

    // Sizes and places the window on a screen's available area (the screen less its panels):
    // centred, no larger than the area, never off it. Done when the window is first shown,
    // unless it was done before.
    void FitToScreen(const QRect& available);

    // Opens a well-log file as if it had been chosen in the open dialog, the format taken from
    // its extension (".las" in any case: LAS; anything else: OpendTect export).
    void OpenLogFile(const QString& fileName);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    // The groups of the control panel, top to bottom, and the plot area; each places its
    // controls at their design positions.
    void CreateFileGroup();
    void CreateLogDefinitionGroup();
    void CreateUnitLabels();
    void CreateWindowGroup();
    void CreateZoneSelector();
    void CreateChiGroup();
    void CreateActionButtons();
    void CreateReport();
    void CreatePlotArea();
    void PlacePanelControls();
    void WireEvents();
    void PlaceControls();
    // The chi-dependent texts a slider move or a resize writes (the X-axis limits come with the
    // plots).
    void WriteSliderLabels();
    void ReadRegionalFormat();
    // Scans the file the dialog settings name and, only when that succeeded, puts its curves,
    // depth range and settings into the window and remembers the dialog settings.
    void LoadLogFile(const FileDialogSettings& chosen);
    // Reads the tops file and offers the open well's zones; the tops held before stay when it
    // cannot be read.
    void LoadTops(const QString& path);
    // The tops file remembered from the last run, if it still reads; one that does not is
    // passed over without a word, as the user did not ask for it now.
    void RestoreTops();
    // Fills the zone selector with the open well's zones, naming the zone the edits hold, and
    // shows it only when the loaded tops list the well.
    void ShowZones();
    // The report line naming the zone the edits hold, empty when they hold no zone's window.
    // The zone the window's Top and Bottom are, by its name in the tops file; empty for none.
    std::string ZoneNameNow() const;
    QString ZoneReportLine() const;
    // Writes the plot labels' texts for a completed analysis and shows them.
    void ShowScanLabels();
    void WriteLabels(const LabelTexts& texts);
    // Shows the colour log's name and the title as they fit at the window's present size.
    void FitLongLabels();
    // The unit converter for the P-wave (forVp 1) or the S-wave log.
    void OpenUnitConverter(int forVp);
    // A velocity curve chosen: its conversion is taken from its header unit until the user
    // chooses one in the unit converter.
    void OnVelocityCurveChosen(const QComboBox* selector, VelocityConversion& conversion);
    // The conversion in force for the curve a velocity selector shows, as an analysis would
    // resolve `conversion` for it.
    UnitInForce ConversionInForce(const QComboBox* selector, VelocityConversion conversion) const;
    // The estimate of Vs from Vp the Vs selector shows, if it shows one rather than a curve.
    std::optional<VsFromVp> ChosenVsEstimate() const;
    // Moves the slider to the strongest angle of the analysis on screen.
    void GoToStrongestAngle();
    // Enter in the file-name box: opens the path typed there, as the open dialog would.
    void OnFileNameEntered();
    // The wells opened last, newest first, as remembered between runs.
    QStringList RecentWells() const;
    // A well opened: it heads the recent wells, which keep the last kRecentWellCount.
    void AddRecentWell(const QString& path);
    // Fills the file box's drop-down with the recent wells, marking those no longer there.
    void ListRecentWells();
    // A recent well picked: opened, or, when it is no longer there, said so and taken off.
    void OpenRecentWell(const QString& path);
    // The folder a kind of file ("wells", "tops", "las", "pictures", "tables") was last opened
    // from or saved to, and remembering it.
    QString RememberedFolder(const char* kind) const;
    void RememberFolder(const char* kind, const QString& file);
    // A click or drag on the correlation plot at x: the slider goes to the chi there.
    void OnCorrelationPlotPointed(int x);
    // The analysed file's name, and the title naming it when another file is open.
    QString AnalysedFileName() const;
    void NameAnalysedFile();
    // A name for an output of the analysis on screen: its file's base name and `suffix`, in the
    // folder that kind of output was last saved to, else in the well's own.
    QString ProposedName(const QString& suffix, const char* kind) const;
    // Asks for the name of an output of the analysis on screen, proposing ProposedName(suffix)
    // and adding `extension` to a name typed without one; empty when cancelled. Refuses a name
    // that is the open or the analysed file.
    // Refuses, with an IoError, a file to be written that is the open well's, the analysed
    // well's or the tops file.
    void RefuseToReplaceInputs(const std::string& path) const;
    std::optional<std::string> AskSaveName(FileDialogSettings& dialog, const QString& suffix,
                                           const QString& extension, const char* kind);
    // Shows the unit conversions in force beside their buttons and in the buttons' hints.
    void ShowUnits();
    // The report and the notes of the analysis in the state.
    void ShowReport();
    // Reads and scans on a thread of its own while the window goes on repainting; after a
    // moment it shows a busy cursor and how far the work has come.
    AnalysisOutcome AnalyseShowingProgress(const AnalysisRequest& request);
    // Keeps the window alive until `finished`, showing the progress of an analysis that takes
    // longer than a moment.
    void WaitShowingProgress(Progress& progress, const std::atomic<bool>& finished);
    AxisMode XAxisMode() const;
    // The curve chosen for colour, -1 for none.
    int ChosenColorCurve() const;
    // The labels of the plot area, Label8 to Label28.
    std::vector<QLabel*> PlotAreaLabels() const;

    Prompts& prompts_;
    QSettings* remembered_ = nullptr;
    bool fittedOnce_ = false;
    // The formation tops loaded and the zones of the open well they give.
    WellZones zones_;
    // The report's line naming the zone of the analysis on screen; empty when its window was
    // typed by hand or the whole well.
    QString analysedZone_;
    // The name of the zone analysed, as the tops file writes it; empty for a window by hand.
    std::string analysedZoneName_;
    // The analysis running on its thread, if one is; the window takes no other action meanwhile.
    Progress* running_ = nullptr;
    // The target of the analysis on screen, named in the title as the slider moves.
    std::string analysedTarget_;
    // Where the plots and their labels sit at the window's present size.
    PlotAreaLayout layout_;
    // The colour log's whole name and the whole title; their labels may show them shortened.
    QString colorLogName_ = QStringLiteral("Label20");
    QString titleText_ = QStringLiteral("EEI vs. Target");
    PictureCache pictures_;

    // Control panel.
    QWidget* Panel1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    // The arrow in the file box (Alt+Down) and the recent wells it drops down.
    QAction* ActionRecentWells = nullptr;
    QMenu* RecentWellsMenu = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QComboBox* ComboBox3 = nullptr;
    QComboBox* ComboBox4 = nullptr;
    QComboBox* ComboBox5 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QLineEdit* LabeledEdit1 = nullptr;
    QLineEdit* LabeledEdit2 = nullptr;
    // The captions above the two edits ("Top", "Bottom").
    QLabel* LabeledEdit1Label = nullptr;
    QLabel* LabeledEdit2Label = nullptr;
    QCheckBox* CheckBoxRanges = nullptr;
    // The zones of the open well in the loaded formation tops; hidden while there are none.
    QComboBox* ZoneSelector = nullptr;
    // Loads formation tops: from the context menu of the window group, its edits and the
    // selector, or Ctrl+T.
    QAction* ActionTops = nullptr;
    QAction* ActionSaveCorrelations = nullptr;
    QGroupBox* GroupBox4 = nullptr;
    QSlider* TrackBar1 = nullptr;
    QToolButton* BitBtn2 = nullptr;
    QToolButton* BitBtn3 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton7 = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* LabelVpUnit = nullptr;
    QLabel* LabelVsUnit = nullptr;
    QLabel* LabelNote = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

    // Plot area.
    ImageControl* Image1 = nullptr;
    ImageControl* Image2 = nullptr;
    ImageControl* Image3 = nullptr;
    ImageControl* Image4 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label13 = nullptr;
    QLabel* Label14 = nullptr;
    QLabel* Label15 = nullptr;
    QLabel* Label16 = nullptr;
    QLabel* Label17 = nullptr;
    QLabel* Label18 = nullptr;
    QLabel* Label19 = nullptr;
    QLabel* Label20 = nullptr;
    QLabel* Label21 = nullptr;
    QLabel* Label22 = nullptr;
    QLabel* Label23 = nullptr;
    QLabel* Label24 = nullptr;
    QLabel* Label25 = nullptr;
    QLabel* Label26 = nullptr;
    QLabel* Label27 = nullptr;
    QLabel* Label28 = nullptr;
};

} // namespace velkaro
