#include "app/MainWindow.h"

#include "app/ColorScaleDialog.h"
#include "app/CurveSelector.h"
#include "app/HelpText.h"
#include "app/ImageControl.h"
#include "app/LogNamesDialog.h"
#include "app/RegionalFormat.h"
#include "app/ScreenFit.h"
#include "app/ShownText.h"
#include "app/UnitConverterDialog.h"
#include "eei/Analysis.h"
#include "field/Tops.h"
#include "lasexport/LasWriter.h"
#include "welllog/DataReader.h"
#include "welllog/Errors.h"
#include "welllog/FileText.h"
#include "welllog/HeaderScan.h"
#include "welllog/LogFile.h"
#include "welllog/Workers.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSlider>
#include <QStandardItemModel>
#include <QStyle>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <thread>
#include <tuple>

namespace velkaro {

namespace {

// Runs `read`, a read of the file at `path`, saying which file a fault of its format is in:
// "15_9-F-4.las, line 27: …" instead of "Line 27: …".
template <typename Read> auto NamingTheFile(const QString& path, const Read& read) {
    try {
        return read();
    } catch (const FileFormatError& error) {
        throw FileFormatError(0, InFile(QFileInfo(path).fileName().toStdString(), error));
    }
}

template <typename Widget> Widget* Make(QWidget* parent, const char* name) {
    auto* widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The left edge of the unit labels between the velocity selectors and their buttons.
constexpr int kUnitLabelLeft = 204;
// The smallest client area at which the whole control panel, the note below the report
// included, is visible.
constexpr int kMinimumClientWidth = 800;
constexpr int kMinimumClientHeight = 631;

QToolButton* MakeGlyphButton(QWidget* parent, const char* name, const QString& hint,
                             QStyle::StandardPixmap glyph) {
    auto* button = Make<QToolButton>(parent, name);
    button->setToolTip(hint);
    button->setIcon(button->style()->standardIcon(glyph));
    return button;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption) {
    auto* label = Make<QLabel>(parent, name);
    label->setText(caption);
    return label;
}

// Where the settings keep the formation tops file loaded last.
QString TopsFileKey() {
    return QStringLiteral("tops/file");
}

// Where the settings keep the wells opened last, newest first.
QString RecentWellsKey() {
    return QStringLiteral("wells/recent");
}

// Where the settings keep the folder of a kind of file. Wells, tops, the LAS files written, the
// pictures and the tables often live apart (a project's data, a report's figures), so each
// dialog starts where its own kind was last.
QString FolderKey(const char* kind) {
    return QStringLiteral("folders/") + QString::fromLatin1(kind);
}

// A file's name without its folder, for the user to recognise it by.
QString FileNameOf(const std::string& path) {
    return QFileInfo(QFile::decodeName(path.c_str())).fileName();
}

} // namespace

TForm1::TForm1(Prompts& prompts, QSettings* remembered, QWidget* parent)
    : QWidget(parent), prompts_(prompts), remembered_(remembered) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Velkaro"));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    resize(kDesignClientWidth, kDesignClientHeight);
    setMinimumSize(kMinimumClientWidth, kMinimumClientHeight);
    setAcceptDrops(true);

    // In the order of their indexes, kLasFilterIndex and kExportFilterIndex.
    OpenDialog1.Filters = {QStringLiteral("LAS file (*.las)"),
                           QStringLiteral("OpendTect Log Export file (*.dat)")};
    OpenDialog1.FilterIndex = kLasFilterIndex;
    SaveDialog1.Filters = {QStringLiteral("LAS files (*.las)"), QStringLiteral("All files (*)")};
    SaveDialog2.Filters = {QStringLiteral("CSV files (*.csv)"), QStringLiteral("All files (*)")};
    TopsDialog.Title = QStringLiteral("Formation tops");
    TopsDialog.Filters = {QStringLiteral("Tops file (*.csv)"), QStringLiteral("All files (*)")};

    CreateControls();
    WireEvents();
    ReadRegionalFormat();
    PlaceControls();
    OnFormCreate();

    Form2 = new TForm2(prompts_, this);
    Form2->RegionalFormat = RegionalFormat;
    Form2->hide();
    // The plots on screen take a new colour scale at once, so that they never contradict it.
    connect(Form2, &TForm2::PaletteApplied, this, [this] {
        RunHandler([this] {
            if (TrackBar1->isEnabled()) {
                DrawPlots();
            }
        });
    });
    ShowUnits();
    RestoreTops();
}

TForm1::~TForm1() = default;

void TForm1::CreateControls() {
    Panel1 = Make<QWidget>(this, "Panel1");
    // The panel keeps the platform's face colour; set explicitly, or it would inherit white.
    QPalette face = QApplication::palette();
    face.setColor(QPalette::Window, face.color(QPalette::Window));
    Panel1->setPalette(face);
    Panel1->setAutoFillBackground(true);

    CreateFileGroup();
    CreateLogDefinitionGroup();
    CreateWindowGroup();
    CreateChiGroup();
    CreateActionButtons();
    CreateReport();
    CreatePlotArea();
    PlacePanelControls();
}

void TForm1::PlacePanelControls() {
    // Every control of the panel and its place at the design size, top to bottom. A control in
    // a group box is placed from the box's client area, under its title.
    struct Place {
        QWidget* control;
        QRect rect;
        bool inGroup;
    };
    // The conversion in force stands between each velocity selector and its button, in three
    // short lines ("us/ft → m/s, / from the / header"); the selectors give it room.
    constexpr int kUnitWidth = 264 - kUnitLabelLeft - 1;
    constexpr int kVelocitySelectorWidth = kUnitLabelLeft - 56 - 2;
    // The report takes the height the window gives beyond its least, its notes under it; on a
    // screen too small for the least height it gives up height, down to a few lines.
    constexpr int kLeastMemoHeight = 40;
    const int taller = std::max(kLeastMemoHeight - 88, height() - kMinimumClientHeight);
    const Place places[] = {
        {GroupBox1, {8, 8, 305, 64}, false},
        {Edit1, {6, 8, 224, 23}, true},
        {SpeedButton2, {235, 8, 28, 27}, true},
        {SpeedButton1, {268, 8, 28, 27}, true},
        {GroupBox2, {8, 80, 304, 184}, false},
        {Label1, {8, 8, 44, 23}, true},
        {ComboBox1, {56, 8, kVelocitySelectorWidth, 23}, true},
        {LabelVpUnit, {kUnitLabelLeft, 4, kUnitWidth, 31}, true},
        {SpeedButton4, {264, 6, 28, 27}, true},
        {Label2, {8, 40, 44, 23}, true},
        {ComboBox2, {56, 40, kVelocitySelectorWidth, 23}, true},
        {LabelVsUnit, {kUnitLabelLeft, 36, kUnitWidth, 31}, true},
        {SpeedButton5, {264, 38, 28, 27}, true},
        {Label3, {8, 72, 44, 23}, true},
        {ComboBox3, {56, 72, 202, 23}, true},
        {Label4, {8, 104, 44, 23}, true},
        {ComboBox4, {56, 104, 202, 23}, true},
        {Label5, {8, 135, 44, 23}, true},
        {ComboBox5, {56, 135, 202, 23}, true},
        {GroupBox3, {9, 272, 304, 81}, false},
        {LabeledEdit1Label, {6, 6, 96, 16}, true},
        {LabeledEdit1, {6, 24, 96, 23}, true},
        // The zone sets both ends of the window: it stands between their captions, over the
        // range check, in the room the captions leave.
        {ZoneSelector, {104, 2, 92, 21}, true},
        {CheckBoxRanges, {112, 24, 80, 23}, true},
        {LabeledEdit2Label, {198, 6, 96, 16}, true},
        {LabeledEdit2, {198, 24, 96, 23}, true},
        {GroupBox4, {8, 360, 305, 56}, false},
        {TrackBar1, {-2, 8, 304, 25}, true},
        {BitBtn2, {8, 424, 28, 28}, false},
        {BitBtn3, {40, 424, 28, 28}, false},
        {SpeedButton3, {72, 424, 28, 28}, false},
        {SpeedButton7, {104, 424, 28, 28}, false},
        {SpeedButton6, {136, 424, 28, 28}, false},
        {BitBtn1, {168, 424, 144, 28}, false},
        {Memo1, {9, 456, 303, 88 + taller}, false},
        {LabelNote, {9, 548 + taller, 303, 78}, false},
        {ProgressBar1, {9, 548 + taller, 303, 22}, false},
    };
    for (const Place& place : places) {
        place.control->setGeometry(
            place.rect.translated(0, place.inGroup ? kGroupBoxClientTop : 0));
    }
}

void TForm1::CreateFileGroup() {
    GroupBox1 = Make<QGroupBox>(Panel1, "GroupBox1");
    GroupBox1->setTitle(QStringLiteral("Load Well log file"));
    Edit1 = Make<QLineEdit>(GroupBox1, "Edit1");
    SpeedButton2 = MakeGlyphButton(GroupBox1, "SpeedButton2", QStringLiteral("Load Well Log File"),
                                   QStyle::SP_DialogOpenButton);
    SpeedButton1 = MakeGlyphButton(GroupBox1, "SpeedButton1", QStringLiteral("Rename Logs"),
                                   QStyle::SP_FileDialogDetailedView);
    // The arrow at the box's end drops down the wells opened last, each ready to open again.
    RecentWellsMenu = Make<QMenu>(Edit1, "RecentWellsMenu");
    ActionRecentWells = new QAction(style()->standardIcon(QStyle::SP_ArrowDown),
                                    QStringLiteral("Recent wells"), Edit1);
    ActionRecentWells->setObjectName(QStringLiteral("ActionRecentWells"));
    ActionRecentWells->setToolTip(QStringLiteral("Recent wells (Alt+Down)"));
    ActionRecentWells->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Down));
    ActionRecentWells->setShortcutContext(Qt::WidgetShortcut);
    ActionRecentWells->setEnabled(!RecentWells().isEmpty());
    Edit1->addAction(ActionRecentWells, QLineEdit::TrailingPosition);
}

void TForm1::CreateLogDefinitionGroup() {
    GroupBox2 = Make<QGroupBox>(Panel1, "GroupBox2");
    GroupBox2->setTitle(QStringLiteral("Log Definition"));
    struct SelectorRow {
        QLabel*& label;
        const char* labelName;
        const char* caption;
        QComboBox*& selector;
        const char* selectorName;
    };
    const SelectorRow rows[] = {
        {Label1, "Label1", "Vp", ComboBox1, "ComboBox1"},
        {Label2, "Label2", "Vs", ComboBox2, "ComboBox2"},
        {Label3, "Label3", "Den", ComboBox3, "ComboBox3"},
        {Label4, "Label4", "Target", ComboBox4, "ComboBox4"},
        {Label5, "Label5", "Color", ComboBox5, "ComboBox5"},
    };
    for (const SelectorRow& row : rows) {
        row.label = MakeLabel(GroupBox2, row.labelName, QString::fromLatin1(row.caption));
        row.selector = Make<CurveSelector>(GroupBox2, row.selectorName);
        row.selector->setEditable(false);
    }
    SpeedButton4 = MakeGlyphButton(GroupBox2, "SpeedButton4", QStringLiteral("Change Unit"),
                                   QStyle::SP_BrowserReload);
    SpeedButton5 = MakeGlyphButton(GroupBox2, "SpeedButton5", QStringLiteral("Change Unit"),
                                   QStyle::SP_BrowserReload);
    CreateUnitLabels();
}

void TForm1::CreateUnitLabels() {
    // The conversion in force stands between each velocity selector and its button, which
    // makes room for it: an analysis of slownesses taken as velocities looks plausible and is
    // wrong, so what the analysis will do must be visible.
    for (auto [label, name] :
         {std::pair{&LabelVpUnit, "LabelVpUnit"}, std::pair{&LabelVsUnit, "LabelVsUnit"}}) {
        *label = Make<QLabel>(GroupBox2, name);
        (*label)->setWordWrap(true);
        (*label)->setAlignment(Qt::AlignCenter);
        QFont small = (*label)->font();
        small.setPixelSize(8);
        (*label)->setFont(small);
    }
}

void TForm1::CreateWindowGroup() {
    GroupBox3 = Make<QGroupBox>(Panel1, "GroupBox3");
    GroupBox3->setTitle(QStringLiteral("Window"));
    const auto makeLabeledEdit = [this](QLineEdit*& edit, QLabel*& label, const char* name,
                                        const char* caption) {
        edit = Make<QLineEdit>(GroupBox3, name);
        label = MakeLabel(GroupBox3, "", QString::fromLatin1(caption));
        label->setObjectName(QString::fromLatin1(name) + QStringLiteral("Label"));
        label->setBuddy(edit);
    };
    makeLabeledEdit(LabeledEdit1, LabeledEdit1Label, "LabeledEdit1", "Top");
    makeLabeledEdit(LabeledEdit2, LabeledEdit2Label, "LabeledEdit2", "Bottom");
    // Between the window's ends: whether samples outside their quantity's physical range (a
    // porosity of -4,631) are set aside.
    CheckBoxRanges = Make<QCheckBox>(GroupBox3, "CheckBoxRanges");
    CheckBoxRanges->setText(QStringLiteral("Ranges"));
    CheckBoxRanges->setChecked(true);
    CheckBoxRanges->setToolTip(
        QStringLiteral("Set aside samples outside the physical range of their quantity"));
    CreateZoneSelector();
}

void TForm1::CreateZoneSelector() {
    // Formation tops are an occasional input beside the depth window, not a step of every
    // analysis: they are loaded from the window group's context menu (as the correlation table
    // is saved from its plot's) or Ctrl+T, and the selector appears only for a well they list.
    ActionTops = new QAction(QStringLiteral("Tops\u2026"), this);
    ActionTops->setObjectName(QStringLiteral("ActionTops"));
    ActionTops->setToolTip(QStringLiteral("Load formation tops (CSV: well, zone, top, base)"));
    ActionTops->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    addAction(ActionTops);
    GroupBox3->addAction(ActionTops);
    GroupBox3->setContextMenuPolicy(Qt::ActionsContextMenu);
    GroupBox3->setToolTip(QStringLiteral("Right-click: formation tops (Ctrl+T)"));
    // The edits and the file box keep their own menu (cut, copy, paste) and offer the tops below
    // it.
    for (QLineEdit* edit : {Edit1, LabeledEdit1, LabeledEdit2}) {
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(edit, &QWidget::customContextMenuRequested, this, [this, edit](QPoint at) {
            const std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
            menu->addSeparator();
            menu->addAction(ActionTops);
            menu->exec(edit->mapToGlobal(at));
        });
    }
    ZoneSelector = Make<QComboBox>(GroupBox3, "ZoneSelector");
    ZoneSelector->setEditable(false);
    ZoneSelector->addAction(ActionTops);
    ZoneSelector->setContextMenuPolicy(Qt::ActionsContextMenu);
    ZoneSelector->hide();
}

void TForm1::CreateChiGroup() {
    GroupBox4 = Make<QGroupBox>(Panel1, "GroupBox4");
    GroupBox4->setTitle(QStringLiteral("Set EEI Chi angle"));
    TrackBar1 = Make<QSlider>(GroupBox4, "TrackBar1");
    TrackBar1->setOrientation(Qt::Horizontal);
    TrackBar1->setRange(kChiMin, kChiMax);
    TrackBar1->setValue(kChiMin);
    TrackBar1->setTickPosition(QSlider::NoTicks);
    TrackBar1->setEnabled(false);
    TrackBar1->setToolTip(QStringLiteral("Ctrl+B: the strongest angle. A click on the "
                                         "correlation plot picks the angle there."));
}

void TForm1::CreateActionButtons() {
    // The row of buttons between the slider and the report, left to right, each with its
    // tooltip and glyph. Save LAS has nothing to save before the first analysis: it waits for
    // it with the slider. SpeedButton7 flat (auto-raise) selects the EEI range of the selected
    // angle, raised the global range.
    struct ActionButton {
        QToolButton*& button;
        const char* name;
        const char* tip;
        QStyle::StandardPixmap glyph;
        int left;
    };
    const ActionButton buttons[] = {
        {BitBtn2, "BitBtn2", "Save LAS with EEI(selected) (Ctrl+S)", QStyle::SP_DialogSaveButton,
         8},
        {BitBtn3, "BitBtn3", "Save Image (Ctrl+Shift+S)", QStyle::SP_DesktopIcon, 40},
        {SpeedButton3, "SpeedButton3", "Change Colorscale", QStyle::SP_DriveDVDIcon, 72},
        {SpeedButton7, "SpeedButton7", "Switch between local/global X axis", QStyle::SP_ArrowRight,
         104},
        {SpeedButton6, "SpeedButton6", "Help/About", QStyle::SP_MessageBoxQuestion, 136},
    };
    for (const ActionButton& b : buttons) {
        b.button = MakeGlyphButton(Panel1, b.name, QString::fromLatin1(b.tip), b.glyph);
        b.button->setGeometry(b.left, 424, 28, 28);
    }
    BitBtn2->setEnabled(false);
    SpeedButton7->setAutoRaise(false);
    BitBtn1 = Make<QPushButton>(Panel1, "BitBtn1");
    BitBtn1->setText(QStringLiteral("Calc EEI"));
    BitBtn1->setToolTip(
        QStringLiteral("Calculate EEI logs on all Chi angles (Ctrl+Return, or Enter in Top or "
                       "Bottom)"));
    BitBtn1->setIcon(BitBtn1->style()->standardIcon(QStyle::SP_MediaPlay));
}

void TForm1::CreateReport() {
    Memo1 = Make<QPlainTextEdit>(Panel1, "Memo1");
    Memo1->setReadOnly(true);
    // What the user should know about the last analysis, without a box to dismiss.
    LabelNote = Make<QLabel>(Panel1, "LabelNote");
    LabelNote->setWordWrap(true);
    LabelNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabelNote->setStyleSheet(QStringLiteral("color: #a04000; font-size: 10px;"));
    LabelNote->hide();
    ProgressBar1 = Make<QProgressBar>(Panel1, "ProgressBar1");
    ProgressBar1->setRange(0, 1000);
    ProgressBar1->hide();
}

void TForm1::CreatePlotArea() {
    Image1 = Make<ImageControl>(this, "Image1");
    Image2 = Make<ImageControl>(this, "Image2");
    Image3 = Make<ImageControl>(this, "Image3");
    Image4 = Make<ImageControl>(this, "Image4");
    // The table behind the correlation plot, from the plot's context menu or Ctrl+Shift+C; like
    // Save LAS it waits for the first analysis.
    ActionSaveCorrelations = new QAction(QStringLiteral("Save correlations as CSV\u2026"), this);
    ActionSaveCorrelations->setObjectName(QStringLiteral("ActionSaveCorrelations"));
    ActionSaveCorrelations->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    ActionSaveCorrelations->setEnabled(false);
    addAction(ActionSaveCorrelations);
    Image3->addAction(ActionSaveCorrelations);
    Image3->setContextMenuPolicy(Qt::ActionsContextMenu);

    QLabel** plotLabels[] = {&Label8,  &Label9,  &Label10, &Label11, &Label12, &Label13, &Label14,
                             &Label15, &Label16, &Label17, &Label18, &Label19, &Label20, &Label21,
                             &Label22, &Label23, &Label24, &Label25, &Label26, &Label27, &Label28};
    for (std::size_t i = 0; i < kPlotLabelCount; ++i) {
        const QByteArray name = "Label" + QByteArray::number(static_cast<int>(i) + kFirstPlotLabel);
        *plotLabels[i] =
            MakeLabel(this, name.constData(), QString::fromLatin1(PlotLabelCaptions()[i]));
    }
    // Every plot label stays hidden until the first analysis has something to annotate.
    for (QLabel* label : PlotAreaLabels()) {
        label->setVisible(false);
    }
}

void TForm1::WireEvents() {
    // Every handler runs through RunHandler, which shows any error that escapes it.
    const auto wire = [this](auto* sender, auto signal, void (TForm1::*handler)()) {
        connect(sender, signal, this,
                [this, handler] { RunHandler([this, handler] { (this->*handler)(); }); });
    };
    wire(SpeedButton2, &QToolButton::clicked, &TForm1::OnButtomClick);
    wire(new QShortcut(QKeySequence::Open, this), &QShortcut::activated, &TForm1::OnButtomClick);
    wire(SpeedButton1, &QToolButton::clicked, &TForm1::SpeedButton1Click);
    wire(SpeedButton4, &QToolButton::clicked, &TForm1::SpeedButton4Click);
    wire(SpeedButton5, &QToolButton::clicked, &TForm1::SpeedButton5Click);
    wire(BitBtn1, &QPushButton::clicked, &TForm1::BitBtn1Click);
    wire(BitBtn2, &QToolButton::clicked, &TForm1::BitBtn2Click);
    wire(BitBtn3, &QToolButton::clicked, &TForm1::BitBtn3Click);
    wire(TrackBar1, &QSlider::valueChanged, &TForm1::OnTrackbarChange);
    wire(SpeedButton3, &QToolButton::clicked, &TForm1::SpeedButton3Click);
    wire(SpeedButton7, &QToolButton::clicked, &TForm1::SpeedButton7Click);
    wire(SpeedButton6, &QToolButton::clicked, &TForm1::SpeedButton6Click);
    wire(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_B), this), &QShortcut::activated,
         &TForm1::GoToStrongestAngle);
    wire(Edit1, &QLineEdit::returnPressed, &TForm1::OnFileNameEntered);
    connect(RecentWellsMenu, &QMenu::aboutToShow, this, &TForm1::ListRecentWells);
    connect(ActionRecentWells, &QAction::triggered, this, [this] {
        RecentWellsMenu->popup(Edit1->mapToGlobal(Edit1->rect().bottomLeft()));
    });
    // The keys of the three buttons act as a click does: a disabled button (Save LAS before an
    // analysis) takes none.
    const auto clickOn = [this](const QKeySequence& keys, QAbstractButton* button) {
        connect(new QShortcut(keys, this), &QShortcut::activated, button, &QAbstractButton::click);
    };
    clickOn(QKeySequence(Qt::CTRL | Qt::Key_Return), BitBtn1);
    clickOn(QKeySequence(Qt::CTRL | Qt::Key_Enter), BitBtn1);
    clickOn(QKeySequence(Qt::CTRL | Qt::Key_S), BitBtn2);
    clickOn(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), BitBtn3);
    // Enter in Top or Bottom runs the analysis of the window just typed.
    for (QLineEdit* edit : {LabeledEdit1, LabeledEdit2}) {
        connect(edit, &QLineEdit::returnPressed, BitBtn1, &QAbstractButton::click);
    }
    wire(ActionSaveCorrelations, &QAction::triggered, &TForm1::SaveCorrelationsClick);
    wire(ActionTops, &QAction::triggered, &TForm1::TopsClick);
    // A pick of the entry shown already counts too: "Whole well" after a depth typed by hand
    // gives back the whole range.
    wire(ZoneSelector, &QComboBox::currentIndexChanged, &TForm1::OnZoneChosen);
    wire(ZoneSelector, &QComboBox::activated, &TForm1::OnZoneChosen);
    wire(LabeledEdit1, &QLineEdit::textEdited, &TForm1::OnDepthTyped);
    wire(LabeledEdit2, &QLineEdit::textEdited, &TForm1::OnDepthTyped);
    connect(Image3, &ImageControl::Pointed, this,
            [this](int x) { RunHandler([this, x] { OnCorrelationPlotPointed(x); }); });
    connect(ComboBox1, &QComboBox::currentIndexChanged, this,
            [this] { OnVelocityCurveChosen(ComboBox1, State.VpUnit); });
    connect(ComboBox2, &QComboBox::currentIndexChanged, this,
            [this] { OnVelocityCurveChosen(ComboBox2, State.VsUnit); });
}

void TForm1::OnVelocityCurveChosen(const QComboBox* selector, VelocityConversion& conversion) {
    const int curve = selector->currentIndex();
    if (curve < 0 || curve >= static_cast<int>(OpenedFile.CurveLines.size())) {
        ShowUnits(); // an estimate of Vs, or nothing chosen: no curve to take a unit from
        return;
    }
    // A curve whose header gives no unit says nothing to convert by: it is taken as it is.
    const bool headerGivesUnit =
        !OpenedFile.CurveLines[static_cast<std::size_t>(curve)].Unit.empty();
    conversion = headerGivesUnit ? VelocityConversion::FromHeader : VelocityConversion::Unchanged;
    ShowUnits();
}

UnitInForce TForm1::ConversionInForce(const QComboBox* selector,
                                      VelocityConversion conversion) const {
    const int curve = selector->currentIndex();
    const bool shown = curve >= 0 && curve < static_cast<int>(OpenedFile.CurveLines.size());
    return ResolveConversion(
        conversion, shown ? OpenedFile.CurveLines[static_cast<std::size_t>(curve)].Unit : "");
}

std::optional<VsFromVp> TForm1::ChosenVsEstimate() const {
    const int curves = static_cast<int>(OpenedFile.CurveLines.size());
    const int entry = ComboBox2->currentIndex() - curves;
    if (entry < 0) {
        return std::nullopt;
    }
    const std::vector<VsEstimateEntry> estimates = VsEstimateEntries(OpenedFile.CurveLines);
    if (entry >= static_cast<int>(estimates.size())) {
        return std::nullopt;
    }
    return estimates[static_cast<std::size_t>(entry)].From;
}

void TForm1::OnFileNameEntered() {
    const QString typed = Edit1->text().trimmed();
    try {
        OpenLogFile(typed);
    } catch (...) {
        // The file open stays open, and the box names it again.
        Edit1->setText(OpenDialog1.FileName);
        throw;
    }
}

void TForm1::GoToStrongestAngle() {
    if (TrackBar1->isEnabled()) {
        TrackBar1->setValue(State.Last.Result.Peak.Chi);
    }
}

void TForm1::OnCorrelationPlotPointed(int x) {
    if (TrackBar1->isEnabled()) {
        TrackBar1->setValue(ChiAtPlotX(x, Image3->Picture().width()));
    }
}

QString TForm1::AnalysedFileName() const {
    return QFileInfo(QFile::decodeName(State.Last.Source.Path.c_str())).fileName();
}

void TForm1::NameAnalysedFile() {
    // After another file is opened, the plots still show the last analysis: the title says whose.
    if (TrackBar1->isEnabled() && State.Last.Source.Path != OpenedFile.Path) {
        titleText_ += QStringLiteral(" \u2014 ") + AnalysedFileName();
        FitLongLabels();
    }
}

QString TForm1::ProposedName(const QString& suffix, const char* kind) const {
    const QFileInfo analysed(QFile::decodeName(State.Last.Source.Path.c_str()));
    // A zone's files are named as the command line names them: "<well>.<zone>.eei.las".
    const QString zone = analysedZoneName_.empty()
                             ? QString()
                             : QStringLiteral(".") +
                                   QString::fromStdString(FileNamePart(analysedZoneName_));
    const QString folder = RememberedFolder(kind);
    const QDir into = folder.isEmpty() ? analysed.absoluteDir() : QDir(folder);
    return into.filePath(analysed.completeBaseName() + zone + suffix);
}

QString TForm1::RememberedFolder(const char* kind) const {
    return remembered_ == nullptr ? QString() : remembered_->value(FolderKey(kind)).toString();
}

void TForm1::RememberFolder(const char* kind, const QString& file) {
    if (remembered_ != nullptr) {
        remembered_->setValue(FolderKey(kind), QFileInfo(file).absolutePath());
    }
}

QStringList TForm1::RecentWells() const {
    return remembered_ == nullptr ? QStringList()
                                  : remembered_->value(RecentWellsKey()).toStringList();
}

void TForm1::AddRecentWell(const QString& path) {
    if (remembered_ == nullptr) {
        return;
    }
    QStringList wells = RecentWells();
    wells.removeAll(path);
    wells.prepend(path);
    while (wells.size() > kRecentWellCount) {
        wells.removeLast();
    }
    remembered_->setValue(RecentWellsKey(), wells);
    ActionRecentWells->setEnabled(true);
}

void TForm1::ListRecentWells() {
    RecentWellsMenu->clear();
    for (const QString& path : RecentWells()) {
        // A "&" in a path is a letter, not the menu's mark of a key.
        QString text = QString(path).replace(QLatin1Char('&'), QStringLiteral("&&"));
        const bool there = QFileInfo::exists(path);
        if (!there) {
            text += QStringLiteral("  (no longer there)");
        }
        QAction* entry = RecentWellsMenu->addAction(text);
        entry->setData(path);
        if (!there) {
            QFont font = entry->font();
            font.setItalic(true);
            entry->setFont(font);
            entry->setToolTip(QStringLiteral("Picking it takes it off the list"));
        }
        connect(entry, &QAction::triggered, this,
                [this, path] { RunHandler([this, path] { OpenRecentWell(path); }); });
    }
}

void TForm1::OpenRecentWell(const QString& path) {
    if (QFileInfo::exists(path)) {
        OpenLogFile(path);
        return;
    }
    QStringList wells = RecentWells();
    wells.removeAll(path);
    remembered_->setValue(RecentWellsKey(), wells);
    ActionRecentWells->setEnabled(!wells.isEmpty());
    prompts_.ShowMessage(this, QStringLiteral("\"") + path +
                                   QStringLiteral("\" is no longer there: moved, renamed or "
                                                  "deleted. It is taken off the recent wells."));
}
void TForm1::RunHandler(const std::function<void()>& handler) {
    if (running_ != nullptr) {
        return; // one thing at a time: an analysis is running
    }
    try {
        handler();
    } catch (const CancelledError&) {
        // the user stopped it; there is nothing to report
    } catch (const std::exception& error) {
        prompts_.ShowError(this, ShownText(UserMessage(error)));
    }
}

void TForm1::OnFormCreate() {
    MakeVector(State.Last.Result.ChiCorr, kChiCount - 1);
    State.VpUnit = VelocityConversion::Unchanged;
    State.VsUnit = VelocityConversion::Unchanged;
}

void TForm1::OnFormResize() {
    // Before the first analysis there is nothing to redraw.
    if (!TrackBar1->isEnabled()) {
        return;
    }
    DrawPlots();
    WriteSliderLabels();
}

void TForm1::OnTrackbarChange() {
    DrawPlots();
    WriteSliderLabels();
}

void TForm1::WriteSliderLabels() {
    const int chi = TrackBar1->value();
    const SliderLabelTexts texts =
        TextsAfterSlider(State.Last.Result, chi, analysedTarget_, RegionalFormat);
    GroupBox4->setTitle(QString::fromStdString(texts.GroupBox4));
    Label17->move(ChiLabelLeft(Image3->geometry(), chi), Label17->y());
    WriteLabels(texts.Labels);
    NameAnalysedFile();
    // The chi label runs under the correlation plot; where it reaches an end label, that one
    // steps aside.
    Label12->setVisible(!Label17->geometry().intersects(Label12->geometry()));
    Label13->setVisible(!Label17->geometry().intersects(Label13->geometry()));
}

void TForm1::SpeedButton7Click() {
    SpeedButton7->setAutoRaise(!SpeedButton7->autoRaise());
    DrawPlots();
}

PlotRequest TForm1::PlotRequestNow() const {
    PlotRequest request = PlotRequestFor(layout_);
    request.Result = &State.Last.Result;
    request.Chi = TrackBar1->value();
    request.Mode = XAxisMode();
    // The analysed well's own colour log, whatever the colour box of a file opened since says.
    request.HasColorLog = !State.Last.Result.ColorWin.empty();
    request.Interfaces = &State.Interfaces;
    request.Format = RegionalFormat;
    return request;
}

void TForm1::DrawPlots() {
    PlotPictures pictures =
        velkaro::DrawPlots(PlotRequestNow(), Form2->Scale.PlotPalette, pictures_);
    Image1->SetPicture(std::move(pictures.Crossplot));
    Image2->SetPicture(std::move(pictures.Legend));
    Image3->SetPicture(std::move(pictures.Correlation));
    Image4->SetPicture(std::move(pictures.Rotation));
    WriteLabels(pictures.AxisLabels);
}

void TForm1::SpeedButton6Click() {
    prompts_.ShowMessage(this, HelpText(QStringLiteral(VELKARO_VERSION)));
}

void TForm1::BitBtn1Click() {
    AnalysisSettings choices;
    choices.Vp = CurveChoice::AtColumn(ComboBox1->currentIndex());
    // An estimate of Vs stands in for the curve, which stays unchosen: the analysis makes it
    // from Vp as a curve of its own.
    choices.VsFrom = ChosenVsEstimate();
    if (!choices.VsFrom) {
        choices.Vs = CurveChoice::AtColumn(ComboBox2->currentIndex());
    }
    choices.Den = CurveChoice::AtColumn(ComboBox3->currentIndex());
    choices.Target = CurveChoice::AtColumn(ComboBox4->currentIndex());
    choices.Color = CurveChoice::AtColumn(ChosenColorCurve());
    if (const auto missing = MissingCurveMessage(choices)) {
        prompts_.ShowMessage(this, QString::fromStdString(*missing));
        return;
    }
    const auto depth = [this](const char* box, const QLineEdit* edit) {
        return static_cast<double>(
            ParseSettingNumber(box, edit->text().toStdString(), RegionalFormat));
    };
    choices.Top = depth("Top", LabeledEdit1);
    choices.Bottom = depth("Bottom", LabeledEdit2);
    // A conversion the header calls for is left to the analysis, which names it so.
    choices.VpUnit = State.VpUnit;
    choices.VsUnit = State.VsUnit;
    choices.RangeCheck = CheckBoxRanges->isChecked();
    choices.Scan.MessageFormat = RegionalFormat;
    const QString zone = ZoneReportLine();
    const std::string zoneName = ZoneNameNow();

    // Only a complete analysis reaches the state and the display.
    CommitAnalysis(State, NamingTheFile(QFile::decodeName(OpenedFile.Path.c_str()), [&] {
                       return AnalyseShowingProgress(MakeAnalysisRequest(OpenedFile, choices));
                   }));
    analysedZone_ = zone;
    analysedZoneName_ = zoneName;
    TrackBar1->setEnabled(true);
    BitBtn2->setEnabled(true);
    ActionSaveCorrelations->setEnabled(true);
    ShowScanLabels();
    ShowReport();
    DrawPlots();
}

std::optional<std::string> TForm1::AskSaveName(FileDialogSettings& dialog, const QString& suffix,
                                               const QString& extension, const char* kind) {
    dialog.FilterIndex = 1;
    dialog.FileName = ProposedName(suffix, kind);
    if (!prompts_.ExecuteSave(this, dialog)) {
        return std::nullopt;
    }
    // A name typed without an extension is a file of the kind offered all the same.
    if (QFileInfo(dialog.FileName).suffix().isEmpty()) {
        dialog.FileName += extension;
    }
    const std::string path = QFile::encodeName(dialog.FileName).toStdString();
    RefuseToReplaceInputs(path);
    RememberFolder(kind, dialog.FileName);
    return path;
}

void TForm1::RefuseToReplaceInputs(const std::string& path) const {
    InputFiles inputs;
    inputs.Add(std::vector<std::string>{OpenedFile.Path, State.Last.Source.Path},
               "well-log file");
    inputs.Add(zones_.TopsPath(), "tops file");
    inputs.RefuseToReplace(path);
}

void TForm1::BitBtn2Click() {
    if (!TrackBar1->isEnabled()) {
        return;
    }
    if (const auto path =
            AskSaveName(SaveDialog1, QStringLiteral(".eei.las"), QStringLiteral(".las"), "las")) {
        WriteWholeFile(*path, LasFileText(State.Last, TrackBar1->value()));
        prompts_.ShowMessage(this, QStringLiteral("LAS file created"));
    }
}

void TForm1::SaveCorrelationsClick() {
    if (!TrackBar1->isEnabled()) {
        return;
    }
    if (const auto path =
            AskSaveName(SaveDialog2, QStringLiteral(".corr.csv"), QStringLiteral(".csv"), "tables")) {
        // The target as its selector named it, which the user may have renamed: named as the
        // file's curve line of that text would be.
        const std::string target = CurveItemOf(analysedTarget_, State.Last.Source.Format).Mnemonic;
        WriteWholeFile(*path, CorrelationCsv(State.Last.Result, target, {}));
        prompts_.ShowMessage(this, QStringLiteral("Correlations saved"));
    }
}

void TForm1::BitBtn3Click() {
    const std::optional<QString> name = prompts_.SavePictureName(
        this, TrackBar1->isEnabled() ? ProposedName(QStringLiteral(".png"), "pictures")
                                     : RememberedFolder("pictures"));
    if (!name) {
        return;
    }
    RefuseToReplaceInputs(QFile::encodeName(*name).toStdString());
    RememberFolder("pictures", *name);
    PlotAreaPage page = PlotAreaNow();
    page.Subject = AnalysedFileName() +
                   (analysedZoneName_.empty()
                        ? QString()
                        : QStringLiteral(", zone ") + QString::fromStdString(analysedZoneName_));
    SavePlotArea(page, *name);
    prompts_.ShowMessage(this, QStringLiteral("Image saved!"));
}

PlotAreaPage TForm1::PlotAreaNow() const {
    // The labels as they stand, so that the picture shows what the window shows, drawn
    // off-screen as the command line draws it, so the window need not be visible.
    PlotAreaPage page;
    page.Client = size();
    page.Layout = layout_;
    const std::vector<QLabel*> labels = PlotAreaLabels();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        page.Layout.Labels[i].Rect = labels[i]->geometry();
        page.Texts[i] = labels[i] == Label20   ? colorLogName_
                        : labels[i] == Label23 ? titleText_
                                               : labels[i]->text();
        page.Visible[i] = !labels[i]->isHidden();
    }
    page.Request = PlotRequestNow();
    page.Colors = Form2->Scale.PlotPalette;
    return page;
}

AnalysisOutcome TForm1::AnalyseShowingProgress(const AnalysisRequest& request) {
    Progress progress;
    std::optional<AnalysisOutcome> outcome;
    std::atomic<bool> finished{false};
    // The analysis on a worker of its own; this thread keeps the window alive meanwhile. An
    // error of the analysis is raised here once both are done.
    RunWorkers(2, [&](unsigned worker) {
        if (worker == 1) {
            const struct Finish {
                std::atomic<bool>& finished;
                ~Finish() { finished = true; }
            } finish{finished};
            if (BeforeAnalysis) {
                BeforeAnalysis();
            }
            outcome = AnalyseLogFile(request, &progress);
        } else {
            WaitShowingProgress(progress, finished);
        }
    });
    return std::move(*outcome);
}

void TForm1::WaitShowingProgress(Progress& progress, const std::atomic<bool>& finished) {
    // Most analyses take less than a moment: the window waits for them as for any click.
    const auto start = std::chrono::steady_clock::now();
    constexpr auto kMoment = std::chrono::milliseconds(150);
    while (!finished && std::chrono::steady_clock::now() - start < kMoment) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (finished) {
        return;
    }
    running_ = &progress; // closing the window cancels through it
    Panel1->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LabelNote->hide();
    ProgressBar1->show();
    QEventLoop loop;
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (finished) {
            loop.quit();
            return;
        }
        const bool reading = progress.CurrentPhase() == Progress::Phase::Reading;
        ProgressBar1->setFormat(reading ? QStringLiteral("Reading the data\u2026 %p%")
                                        : QStringLiteral("Scanning chi angles\u2026 %p%"));
        ProgressBar1->setValue(static_cast<int>(progress.Fraction() * 1000));
    });
    poll.start(40);
    loop.exec();
    ProgressBar1->hide();
    QApplication::restoreOverrideCursor();
    Panel1->setEnabled(true);
    running_ = nullptr;
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Closing the window stops a running analysis at its next checkpoint.
    if (running_ != nullptr) {
        running_->Cancel();
    }
    QWidget::closeEvent(event);
}

void TForm1::ShowReport() {
    Memo1->clear();
    // The answer first, and whose it is; then what it was computed with.
    Memo1->appendPlainText(QStringLiteral("Well: ") + AnalysedFileName());
    if (!analysedZone_.isEmpty()) {
        Memo1->appendPlainText(analysedZone_);
    }
    // An estimated Vs changes what the answer means: said before the answer itself.
    const WindowAnalysis& result = State.Last.Result;
    if (result.VsFrom.Estimated()) {
        Memo1->appendPlainText(QStringLiteral("Vs: ") + ShownText(VsSourceText(result.VsFrom)));
    }
    for (const std::string& line : AnswerReport(result, RegionalFormat)) {
        Memo1->appendPlainText(QString::fromStdString(line));
    }
    // The warnings (a file cut short, a split bootstrap, Spearman far from r) follow the answer
    // they qualify, not the constants below the fold; the note under the report shows them too.
    for (const std::string& note : result.Notes) {
        Memo1->appendPlainText(QStringLiteral("Warning: ") + ShownText(note));
    }
    for (const std::string& line : ConstantsReport(result, RegionalFormat)) {
        Memo1->appendPlainText(QString::fromStdString(line));
    }
    Memo1->moveCursor(QTextCursor::Start);
    QStringList notes;
    for (const std::string& note : result.Notes) {
        notes << ShownText(note);
    }
    LabelNote->setText(notes.join(QLatin1Char('\n')));
    LabelNote->setVisible(!notes.isEmpty());
}

void TForm1::SpeedButton1Click() {
    TForm3 form3(
        {ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox5}, OpenedFile.CurveLines,
        [this] {
            // New names reach the labels through a new run of a completed analysis.
            if (TrackBar1->isEnabled()) {
                BitBtn1Click();
            }
        },
        this);
    prompts_.RunModal(form3);
    form3.OnFormClose();
}

void TForm1::SpeedButton3Click() {
    Form2->show();
    Form2->raise();
    Form2->activateWindow();
}

void TForm1::SpeedButton4Click() {
    OpenUnitConverter(1);
}

void TForm1::SpeedButton5Click() {
    OpenUnitConverter(0);
}

void TForm1::OpenUnitConverter(int forVp) {
    const QComboBox* selector = forVp == 1 ? ComboBox1 : ComboBox2;
    VelocityConversion& conversion = forVp == 1 ? State.VpUnit : State.VsUnit;
    const VelocityConversion inForce = ConversionInForce(selector, conversion).Code;
    TForm4 form4(State.VpUnit, State.VsUnit, prompts_, this);
    form4.ForVp = forVp;
    // OK makes the conversion the user's, whatever the header says: without a unit chosen, the
    // one the header called for stays, as the user's.
    if (prompts_.RunModal(form4) == QDialog::Accepted &&
        conversion == VelocityConversion::FromHeader) {
        conversion = inForce;
    }
    ShowUnits();
}

void TForm1::ShowUnits() {
    for (auto [label, button, selector, conversion] :
         {std::tuple{LabelVpUnit, SpeedButton4, ComboBox1, State.VpUnit},
          {LabelVsUnit, SpeedButton5, ComboBox2, State.VsUnit}}) {
        const UnitInForce unit = ConversionInForce(selector, conversion);
        const bool fromHeader = unit.Source == UnitSource::Header;
        const QString text = QString::fromStdString(UnitCodeText(unit.Code)) +
                             (fromHeader ? QStringLiteral(", from the header") : QString());
        label->setText(text);
        button->setToolTip(QStringLiteral("Change Unit (now: ") + text + QStringLiteral(")"));
        button->setEnabled(true);
    }
    // Vs estimated from Vp is made in the unit of Vp after its conversion: there is nothing of
    // its own to convert. The selector, too narrow for the estimate's name, gives it whole.
    const bool estimated = ChosenVsEstimate().has_value();
    ComboBox2->setToolTip(estimated ? ComboBox2->currentText() : QString());
    if (estimated) {
        LabelVsUnit->setText(QStringLiteral("as Vp, estimated"));
        SpeedButton5->setToolTip(
            QStringLiteral("Vs estimated from Vp is in the unit of Vp after its conversion"));
        SpeedButton5->setEnabled(false);
    }
}

std::vector<QLabel*> TForm1::PlotAreaLabels() const {
    return {Label8,  Label9,  Label10, Label11, Label12, Label13, Label14,
            Label15, Label16, Label17, Label18, Label19, Label20, Label21,
            Label22, Label23, Label24, Label25, Label26, Label27, Label28};
}

int TForm1::ChosenColorCurve() const {
    return ColorCurveOfEntry(ComboBox5->currentIndex(), ComboBox5->count());
}

AxisMode TForm1::XAxisMode() const {
    return SpeedButton7->autoRaise() ? AxisMode::Local : AxisMode::Global;
}

void TForm1::ShowScanLabels() {
    analysedTarget_ = ComboBox4->currentText().toStdString();
    WriteLabels(TextsAfterScan(State.Last.Result, TrackBar1->value(), XAxisMode(), analysedTarget_,
                               ComboBox5->currentText().toStdString(), RegionalFormat));
    for (QLabel* label : PlotAreaLabels()) {
        label->setVisible(true);
    }
}

void TForm1::WriteLabels(const LabelTexts& texts) {
    const std::vector<QLabel*> labels = PlotAreaLabels();
    bool longLabelWritten = false;
    for (const LabelText& text : texts) {
        QLabel* label = labels[static_cast<std::size_t>(text.Label - kFirstPlotLabel)];
        const QString written = QString::fromStdString(text.Text);
        if (label == Label20) {
            colorLogName_ = written;
        } else if (label == Label23) {
            titleText_ = written;
        } else {
            label->setText(written);
        }
        longLabelWritten = longLabelWritten || label == Label20 || label == Label23;
    }
    // The axis labels of every redraw leave the title and the colour log's name as they stand.
    if (longLabelWritten) {
        FitLongLabels();
    }
}

void TForm1::FitLongLabels() {
    for (auto [label, n, text] :
         {std::tuple{Label20, 20, &colorLogName_}, std::tuple{Label23, 23, &titleText_}}) {
        const FittedLabel fitted = FitPlotLabel(layout_, size(), n, *text);
        label->setGeometry(fitted.Rect);
        label->setText(fitted.Shown);
    }
}

void TForm1::OnButtomClick() {
    FileDialogSettings chosen = OpenDialog1;
    chosen.Folder = RememberedFolder("wells");
    if (!prompts_.ExecuteOpen(this, chosen)) {
        return;
    }
    LoadLogFile(chosen);
}

void TForm1::OpenLogFile(const QString& fileName) {
    FileDialogSettings chosen = OpenDialog1;
    chosen.FileName = fileName;
    chosen.FilterIndex =
        FilterIndexOf(FormatForFileName(QFile::encodeName(fileName).toStdString()));
    LoadLogFile(chosen);
}

void TForm1::LoadLogFile(const FileDialogSettings& given) {
    // The file is named by its absolute path from here on: every analysis reads it again, and
    // the dialogs start in its folder, whatever the working folder is by then.
    FileDialogSettings chosen = given;
    chosen.FileName = QFileInfo(given.FileName).absoluteFilePath();
    OpenedLogFile file = NamingTheFile(chosen.FileName, [&] {
        return OpenWellLogFile(QFile::encodeName(chosen.FileName).toStdString(),
                               FormatOfFilterIndex(chosen.FilterIndex));
    });
    for (const std::string& warning : file.Warnings) {
        prompts_.ShowMessage(this, ShownText(warning));
    }

    OpenDialog1 = chosen;
    Edit1->setText(chosen.FileName);
    AddRecentWell(chosen.FileName);
    RememberFolder("wells", chosen.FileName);
    QStringList curves;
    for (const CurveItem& curve : file.CurveLines) {
        curves << ShownText(curve.Line);
    }
    for (QComboBox* selector : {ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox5}) {
        // Filling the lists chooses no curve: no conversion is taken from a header meanwhile.
        const QSignalBlocker quiet(selector);
        selector->clear();
        selector->addItems(curves);
        selector->setCurrentIndex(-1);
        // A curve of text or dates stays in its place in the list, so that entries keep their
        // columns, but cannot be chosen.
        auto* entries = qobject_cast<QStandardItemModel*>(selector->model());
        for (int column = 0; entries != nullptr && column < curves.size(); ++column) {
            if (file.CurveLines[static_cast<std::size_t>(column)].Text) {
                QStandardItem* entry = entries->item(column);
                entry->setEnabled(false);
                entry->setToolTip(QStringLiteral("Holds text or dates, not numbers"));
            }
        }
    }
    // Most wells have no shear sonic: Vs may be estimated from Vp instead, offered after the
    // curves so that every curve keeps its column as its entry.
    {
        const QSignalBlocker quiet(ComboBox2);
        for (const VsEstimateEntry& estimate : VsEstimateEntries(file.CurveLines)) {
            ComboBox2->addItem(ShownText(estimate.Text));
            ComboBox2->setItemData(ComboBox2->count() - 1,
                                   ShownText("Vs estimated from Vp by " + estimate.Hint +
                                             ", for brine-saturated rock"),
                                   Qt::ToolTipRole);
        }
    }
    ComboBox5->addItem(QString::fromLatin1(kNoColorLog));
    ComboBox5->setCurrentIndex(ComboBox5->count() - 1);
    // A conversion the last file's header called for is not this file's; one the user chose
    // stays, as the converter keeps it.
    for (VelocityConversion* conversion : {&State.VpUnit, &State.VsUnit}) {
        if (*conversion == VelocityConversion::FromHeader) {
            *conversion = VelocityConversion::Unchanged;
        }
    }
    ShowUnits();
    LabeledEdit1->setText(QString::fromStdString(DepthEditText(file.Top, RegionalFormat)));
    LabeledEdit2->setText(QString::fromStdString(DepthEditText(file.Bottom, RegionalFormat)));
    // The platform adds the program's name, " — Velkaro", after the file's.
    setWindowTitle(QFileInfo(chosen.FileName).fileName());
    OpenedFile = std::move(file);
    zones_.MatchWell(OpenedFile);
    ShowZones();
    if (TrackBar1->isEnabled()) {
        WriteSliderLabels(); // the title names the analysed file, now another is open
    }
}

void TForm1::TopsClick() {
    FileDialogSettings chosen = TopsDialog;
    chosen.Folder = RememberedFolder("tops");
    if (!prompts_.ExecuteOpen(this, chosen)) {
        return;
    }
    chosen.FileName = QFileInfo(chosen.FileName).absoluteFilePath();
    LoadTops(chosen.FileName);
    TopsDialog = chosen;
    RememberFolder("tops", chosen.FileName);
    if (remembered_ != nullptr) {
        remembered_->setValue(TopsFileKey(), chosen.FileName);
    }
    // Tops that do not list the open well change nothing the user can see: say why.
    if (!OpenedFile.Path.empty() && !zones_.Matched()) {
        prompts_.ShowMessage(this, ShownText(zones_.NoMatchMessage(
                                       OpenedFile, FileNameOf(zones_.TopsPath()).toStdString())));
    }
}

void TForm1::LoadTops(const QString& path) {
    zones_.LoadTops(QFile::encodeName(path).toStdString());
    zones_.MatchWell(OpenedFile);
    ShowZones();
}

void TForm1::RestoreTops() {
    if (remembered_ == nullptr) {
        return;
    }
    const QString path = remembered_->value(TopsFileKey()).toString();
    if (path.isEmpty()) {
        return;
    }
    TopsDialog.FileName = path; // the dialog starts in its folder all the same
    try {
        LoadTops(path);
    } catch (const IoError& error) {
        // Moved, deleted or on a drive not mounted now: the user loads tops again when needed.
        // One that is there but cannot be read (a FIFO, a file too large to be a tops table) is
        // forgotten, and the user told so once the window is up.
        if (QFileInfo::exists(path)) {
            remembered_->remove(TopsFileKey());
            const QString message =
                QStringLiteral("The tops file of the last session was not loaded. ") +
                ShownText(UserMessage(error));
            QTimer::singleShot(0, this, [this, message] { prompts_.ShowMessage(this, message); });
        }
    } catch (const FileFormatError&) {
        // changed since into a file that is no tops table: the user loads tops again when needed
    }
}

void TForm1::ShowZones() {
    const QSignalBlocker quiet(ZoneSelector);
    ZoneSelector->clear();
    for (const ZoneChoice& choice : zones_.Choices()) {
        const QString window = QString::fromStdString(DepthEditText(choice.Top, RegionalFormat)) +
                               QStringLiteral(" \u2013 ") +
                               QString::fromStdString(DepthEditText(choice.Bottom, RegionalFormat));
        ZoneSelector->addItem(choice.Zone.empty() ? QStringLiteral("Whole well")
                                                  : ShownText(choice.Zone));
        ZoneSelector->setItemData(ZoneSelector->count() - 1, window, Qt::ToolTipRole);
    }
    // A zone name longer than the selector shows whole in its list.
    ZoneSelector->view()->setMinimumWidth(ZoneSelector->view()->sizeHintForColumn(0) +
                                          2 * ZoneSelector->view()->frameWidth());
    QString tip;
    if (zones_.Matched()) {
        tip = QStringLiteral("Zones of well ") + ShownText(zones_.WellName()) +
              QStringLiteral(" in ") + FileNameOf(zones_.TopsPath()) +
              QStringLiteral(": a zone sets Top and Bottom");
        // Tops converted from another unit, or seemingly in one: said where the zones are.
        for (const std::string& warning : zones_.Warnings()) {
            tip += QStringLiteral("\n") + ShownText(warning);
        }
    }
    ZoneSelector->setToolTip(tip);
    ZoneSelector->setCurrentIndex(
        zones_.Matched() ? zones_.ChoiceOf(LabeledEdit1->text().toStdString(),
                                           LabeledEdit2->text().toStdString(), 0, RegionalFormat)
                         : -1);
    ZoneSelector->setVisible(zones_.Matched());
}

void TForm1::OnZoneChosen() {
    const int chosen = ZoneSelector->currentIndex();
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= zones_.Choices().size()) {
        return;
    }
    const ZoneChoice& zone = zones_.Choices()[static_cast<std::size_t>(chosen)];
    LabeledEdit1->setText(QString::fromStdString(DepthEditText(zone.Top, RegionalFormat)));
    LabeledEdit2->setText(QString::fromStdString(DepthEditText(zone.Bottom, RegionalFormat)));
}

void TForm1::OnDepthTyped() {
    if (!zones_.Matched()) {
        return;
    }
    const QSignalBlocker quiet(ZoneSelector); // the edits hold what the user typed
    ZoneSelector->setCurrentIndex(zones_.ChoiceOf(LabeledEdit1->text().toStdString(),
                                                  LabeledEdit2->text().toStdString(),
                                                  ZoneSelector->currentIndex(), RegionalFormat));
}

std::string TForm1::ZoneNameNow() const {
    if (!zones_.Matched()) {
        return {};
    }
    const int zone =
        zones_.ChoiceOf(LabeledEdit1->text().toStdString(), LabeledEdit2->text().toStdString(),
                        ZoneSelector->currentIndex(), RegionalFormat);
    return zone == 0 ? std::string() : zones_.Choices()[static_cast<std::size_t>(zone)].Zone;
}

QString TForm1::ZoneReportLine() const {
    if (!zones_.Matched()) {
        return {};
    }
    const int zone =
        zones_.ChoiceOf(LabeledEdit1->text().toStdString(), LabeledEdit2->text().toStdString(),
                        ZoneSelector->currentIndex(), RegionalFormat);
    if (zone == 0) {
        return {};
    }
    return QStringLiteral("Zone: ") +
           ShownText(zones_.Choices()[static_cast<std::size_t>(zone)].Zone) +
           QStringLiteral(" (well ") + ShownText(zones_.WellName()) +
           QStringLiteral(", tops file ") + FileNameOf(zones_.TopsPath()) + QStringLiteral(")");
}

void TForm1::PlaceControls() {
    Panel1->setGeometry(0, 0, kPanelWidth, height());
    PlacePanelControls();
    layout_ = LayoutPlotArea(size());
    Image1->setGeometry(layout_.Image1);
    Image2->setGeometry(layout_.Image2);
    Image3->setGeometry(layout_.Image3);
    Image4->setGeometry(layout_.Image4);
    const std::vector<QLabel*> labels = PlotAreaLabels();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const LabelPlace& place = layout_.Labels[i];
        labels[i]->setGeometry(place.Rect);
        labels[i]->setAlignment(place.Align);
        labels[i]->setFont(PlotLabelFont(place.Bold));
    }
    FitLongLabels();
}

void TForm1::ReadRegionalFormat() {
    RegionalFormat = RegionalNumberFormat(locale());
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() == 1 && urls.front().isLocalFile()) {
        event->acceptProposedAction();
    }
}

void TForm1::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) {
        return;
    }
    event->acceptProposedAction();
    const QString fileName = urls.front().toLocalFile();
    RunHandler([this, fileName] { OpenLogFile(fileName); });
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceControls();
    RunHandler([this] { OnFormResize(); });
}

void TForm1::changeEvent(QEvent* event) {
    // The regional separators are read again whenever the locale changes under the program.
    if (event->type() == QEvent::LocaleChange) {
        ReadRegionalFormat();
        if (Form2 != nullptr) {
            Form2->RegionalFormat = RegionalFormat;
        }
    }
    QWidget::changeEvent(event);
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!fittedOnce_ && screen() != nullptr) {
        FitToScreen(screen()->availableGeometry());
    }
}

void TForm1::FitToScreen(const QRect& available) {
    fittedOnce_ = true;
    QRect frame = frameGeometry();
    frame.moveCenter(available.center());
    const QRect fitted = FrameOnScreen(frame, available);
    const QSize client = fitted.size() - (frame.size() - size());
    // A screen smaller than the window's least size (a laptop at 200 %) still shows it whole:
    // the plots narrow and the report gives up height first.
    setMinimumSize(minimumSize().boundedTo(client));
    resize(client);
    move(fitted.topLeft());
}

} // namespace velkaro
