#include "app/MainWindow.h"

#include "app/ColorScaleDialog.h"
#include "app/HelpText.h"
#include "app/ImageControl.h"
#include "app/RegionalFormat.h"
#include "eei/Analysis.h"
#include "welllog/DataReader.h"
#include "welllog/Errors.h"
#include "welllog/LogFile.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QToolButton>

#include <exception>

namespace velkaro {

namespace {

template <typename Widget> Widget* Make(QWidget* parent, const char* name) {
    auto* widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Places a control inside a group box at its position in the box's client area.
void PlaceInGroup(QWidget* control, int left, int top, int width, int height) {
    control->setGeometry(left, top + kGroupBoxClientTop, width, height);
}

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

} // namespace

TForm1::TForm1(Prompts& prompts, QWidget* parent) : QWidget(parent), prompts_(prompts) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Velkaro"));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    resize(kDesignClientWidth, kDesignClientHeight);

    // In the order of their indexes, kLasFilterIndex and kExportFilterIndex.
    OpenDialog1.Filters = {QStringLiteral("LAS file (*.las)"),
                           QStringLiteral("OpendTect Log Export file (*.dat)")};
    OpenDialog1.FilterIndex = kLasFilterIndex;
    SaveDialog1.Filters = {QStringLiteral("LAS file (*.las)"), QStringLiteral("BMP file (*.bmp)")};

    CreateControls();
    WireEvents();
    ReadRegionalFormat();
    PlaceControls();
    OnFormCreate();

    Form2 = new TForm2(this);
    Form2->hide();
}

TForm1::~TForm1() = default;

void TForm1::CreateControls() {
    // The title sits under the control panel where the two overlap, so it is made first.
    Label23 =
        MakeLabel(this, "Label23", QString::fromLatin1(PlotLabelCaptions()[23 - kFirstPlotLabel]));

    Panel1 = Make<QWidget>(this, "Panel1");
    // The panel keeps the platform's face colour; set explicitly, or it would inherit white.
    QPalette face = QApplication::palette();
    face.setColor(QPalette::Window, face.color(QPalette::Window));
    Panel1->setPalette(face);
    Panel1->setAutoFillBackground(true);

    GroupBox1 = Make<QGroupBox>(Panel1, "GroupBox1");
    GroupBox1->setTitle(QStringLiteral("Load Well log file"));
    GroupBox1->setGeometry(8, 8, 305, 64);
    Edit1 = Make<QLineEdit>(GroupBox1, "Edit1");
    PlaceInGroup(Edit1, 6, 8, 224, 23);
    SpeedButton2 = MakeGlyphButton(GroupBox1, "SpeedButton2", QStringLiteral("Load Well Log File"),
                                   QStyle::SP_DialogOpenButton);
    PlaceInGroup(SpeedButton2, 235, 8, 28, 27);
    SpeedButton1 = MakeGlyphButton(GroupBox1, "SpeedButton1", QStringLiteral("Rename Logs"),
                                   QStyle::SP_FileDialogDetailedView);
    PlaceInGroup(SpeedButton1, 268, 8, 28, 27);

    GroupBox2 = Make<QGroupBox>(Panel1, "GroupBox2");
    GroupBox2->setTitle(QStringLiteral("Log Definition"));
    GroupBox2->setGeometry(8, 80, 304, 184);
    struct SelectorRow {
        QLabel*& label;
        const char* labelName;
        const char* caption;
        QComboBox*& selector;
        const char* selectorName;
        int top;
    };
    const SelectorRow rows[] = {
        {Label1, "Label1", "Vp", ComboBox1, "ComboBox1", 8},
        {Label2, "Label2", "Vs", ComboBox2, "ComboBox2", 40},
        {Label3, "Label3", "Den", ComboBox3, "ComboBox3", 72},
        {Label4, "Label4", "Target", ComboBox4, "ComboBox4", 104},
        {Label5, "Label5", "Color", ComboBox5, "ComboBox5", 135},
    };
    for (const SelectorRow& row : rows) {
        row.label = MakeLabel(GroupBox2, row.labelName, QString::fromLatin1(row.caption));
        PlaceInGroup(row.label, 8, row.top, 44, 23);
        row.selector = Make<QComboBox>(GroupBox2, row.selectorName);
        row.selector->setEditable(false);
        PlaceInGroup(row.selector, 56, row.top, 202, 23);
    }
    SpeedButton4 = MakeGlyphButton(GroupBox2, "SpeedButton4", QStringLiteral("Change Unit"),
                                   QStyle::SP_BrowserReload);
    PlaceInGroup(SpeedButton4, 264, 6, 28, 27);
    SpeedButton5 = MakeGlyphButton(GroupBox2, "SpeedButton5", QStringLiteral("Change Unit"),
                                   QStyle::SP_BrowserReload);
    PlaceInGroup(SpeedButton5, 264, 38, 28, 27);

    GroupBox3 = Make<QGroupBox>(Panel1, "GroupBox3");
    GroupBox3->setTitle(QStringLiteral("Window"));
    GroupBox3->setGeometry(9, 272, 304, 81);
    const auto makeLabeledEdit = [this](QLineEdit*& edit, const char* name, const char* caption,
                                        int left) {
        edit = Make<QLineEdit>(GroupBox3, name);
        PlaceInGroup(edit, left, 24, 96, 23);
        auto* label = MakeLabel(GroupBox3, "", QString::fromLatin1(caption));
        label->setObjectName(QString::fromLatin1(name) + QStringLiteral("Label"));
        label->setBuddy(edit);
        PlaceInGroup(label, left, 6, 96, 16);
    };
    makeLabeledEdit(LabeledEdit1, "LabeledEdit1", "Top", 6);
    makeLabeledEdit(LabeledEdit2, "LabeledEdit2", "Bottom", 198);

    GroupBox4 = Make<QGroupBox>(Panel1, "GroupBox4");
    GroupBox4->setTitle(QStringLiteral("Set EEI Chi angle"));
    GroupBox4->setGeometry(8, 360, 305, 56);
    TrackBar1 = Make<QSlider>(GroupBox4, "TrackBar1");
    TrackBar1->setOrientation(Qt::Horizontal);
    TrackBar1->setRange(kChiMin, kChiMax);
    TrackBar1->setValue(kChiMin);
    TrackBar1->setTickPosition(QSlider::NoTicks);
    TrackBar1->setEnabled(false);
    PlaceInGroup(TrackBar1, -2, 8, 304, 25);

    BitBtn2 = MakeGlyphButton(Panel1, "BitBtn2", QStringLiteral("Save LAS with EEI(selected)"),
                              QStyle::SP_DialogSaveButton);
    BitBtn2->setGeometry(8, 424, 28, 28);
    BitBtn3 =
        MakeGlyphButton(Panel1, "BitBtn3", QStringLiteral("Save Image"), QStyle::SP_DesktopIcon);
    BitBtn3->setGeometry(40, 424, 28, 28);
    SpeedButton3 = MakeGlyphButton(Panel1, "SpeedButton3", QStringLiteral("Change Colorscale"),
                                   QStyle::SP_DriveDVDIcon);
    SpeedButton3->setGeometry(72, 424, 28, 28);
    // Flat (auto-raise) selects the EEI range of the selected angle, raised the global range.
    SpeedButton7 = MakeGlyphButton(Panel1, "SpeedButton7",
                                   QStringLiteral("Switch between local/global X axis"),
                                   QStyle::SP_ArrowRight);
    SpeedButton7->setAutoRaise(false);
    SpeedButton7->setGeometry(104, 424, 28, 28);
    SpeedButton6 = MakeGlyphButton(Panel1, "SpeedButton6", QStringLiteral("Help/About"),
                                   QStyle::SP_MessageBoxQuestion);
    SpeedButton6->setGeometry(136, 424, 28, 28);
    BitBtn1 = Make<QPushButton>(Panel1, "BitBtn1");
    BitBtn1->setText(QStringLiteral("Calc EEI"));
    BitBtn1->setToolTip(QStringLiteral("Calculate EEI logs on all Chi angles"));
    BitBtn1->setIcon(BitBtn1->style()->standardIcon(QStyle::SP_MediaPlay));
    BitBtn1->setGeometry(168, 424, 144, 28);

    Memo1 = Make<QPlainTextEdit>(Panel1, "Memo1");
    Memo1->setReadOnly(true);
    Memo1->setGeometry(9, 456, 303, 88);

    Image1 = Make<ImageControl>(this, "Image1");
    Image2 = Make<ImageControl>(this, "Image2");
    Image3 = Make<ImageControl>(this, "Image3");
    Image4 = Make<ImageControl>(this, "Image4");

    QLabel** plotLabels[] = {&Label8,  &Label9,  &Label10, &Label11, &Label12, &Label13, &Label14,
                             &Label15, &Label16, &Label17, &Label18, &Label19, &Label20, &Label21,
                             &Label22, &Label23, &Label24, &Label25, &Label26, &Label27, &Label28};
    for (std::size_t i = 0; i < kPlotLabelCount; ++i) {
        const QByteArray name = "Label" + QByteArray::number(static_cast<int>(i) + kFirstPlotLabel);
        if (*plotLabels[i] == nullptr) { // the title exists already
            *plotLabels[i] =
                MakeLabel(this, name.constData(), QString::fromLatin1(PlotLabelCaptions()[i]));
        }
    }
    // Every plot label stays hidden until the first analysis has something to annotate.
    for (QLabel* label : PlotAreaLabels()) {
        label->setVisible(false);
    }
}

void TForm1::WireEvents() {
    connect(SpeedButton2, &QToolButton::clicked, this,
            [this] { RunHandler([this] { OnButtomClick(); }); });
    connect(BitBtn1, &QPushButton::clicked, this,
            [this] { RunHandler([this] { BitBtn1Click(); }); });
    connect(TrackBar1, &QSlider::valueChanged, this,
            [this] { RunHandler([this] { OnTrackbarChange(); }); });
    connect(SpeedButton7, &QToolButton::clicked, this,
            [this] { RunHandler([this] { SpeedButton7Click(); }); });
    connect(SpeedButton6, &QToolButton::clicked, this,
            [this] { RunHandler([this] { SpeedButton6Click(); }); });
}

void TForm1::RunHandler(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        prompts_.ShowError(this, QString::fromStdString(UserMessage(error)));
    }
}

void TForm1::OnFormCreate() {
    MakeVector(State.ChiCorr, kChiCount - 1);
    State.VpUnit = UnitCode::Unchanged;
    State.VsUnit = UnitCode::Unchanged;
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
    const SliderLabelTexts texts = TextsAfterSlider(State, chi, RegionalFormat);
    GroupBox4->setTitle(QString::fromStdString(texts.GroupBox4));
    Label17->move(ChiLabelLeft(Image3->geometry(), chi), Label17->y());
    WriteLabels(texts.Labels);
}

void TForm1::SpeedButton7Click() {
    SpeedButton7->setAutoRaise(!SpeedButton7->autoRaise());
    DrawPlots();
}

void TForm1::DrawPlots() {
    PlotRequest request = PlotRequestFor(LayoutPlotArea(size()));
    request.Result = &State;
    request.Chi = TrackBar1->value();
    request.Mode = XAxisMode();
    request.HasColorLog = ChosenColorCurve() >= 0;
    request.Format = RegionalFormat;
    PlotPictures pictures = velkaro::DrawPlots(request, Form2->Scale.PlotPalette, legends_);
    Image1->SetPicture(std::move(pictures.Crossplot));
    Image2->SetPicture(std::move(pictures.Legend));
    Image3->SetPicture(std::move(pictures.Correlation));
    Image4->SetPicture(std::move(pictures.Rotation));
    WriteLabels(pictures.AxisLabels);
}

void TForm1::SpeedButton6Click() {
    prompts_.ShowMessage(this, HelpText());
}

void TForm1::BitBtn1Click() {
    AnalysisChoices choices;
    choices.Vp = CurveChoice::AtColumn(ComboBox1->currentIndex());
    choices.Vs = CurveChoice::AtColumn(ComboBox2->currentIndex());
    choices.Den = CurveChoice::AtColumn(ComboBox3->currentIndex());
    choices.Target = CurveChoice::AtColumn(ComboBox4->currentIndex());
    choices.Color = CurveChoice::AtColumn(ChosenColorCurve());
    if (const auto missing = MissingCurveMessage(choices)) {
        prompts_.ShowMessage(this, QString::fromStdString(*missing));
        return;
    }
    const auto depth = [this](const QLineEdit* edit) {
        return static_cast<double>(ParseNumber(edit->text().toStdString(), RegionalFormat));
    };
    choices.Top = depth(LabeledEdit1);
    choices.Bottom = depth(LabeledEdit2);
    choices.VpUnit = State.VpUnit;
    choices.VsUnit = State.VsUnit;
    choices.MessageFormat = RegionalFormat;

    // Only a complete analysis reaches the state and the display.
    CommitAnalysis(State, AnalyseLogFile(MakeAnalysisRequest(OpenedFile, choices)));
    TrackBar1->setEnabled(true);
    ShowScanLabels();
    Memo1->clear();
    for (const std::string& line : ParametersReport(State, RegionalFormat)) {
        Memo1->appendPlainText(QString::fromStdString(line));
    }
    DrawPlots();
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
    WriteLabels(TextsAfterScan(State, TrackBar1->value(), XAxisMode(),
                               ComboBox4->currentText().toStdString(),
                               ComboBox5->currentText().toStdString(), RegionalFormat));
    for (QLabel* label : PlotAreaLabels()) {
        label->setVisible(true);
    }
}

void TForm1::WriteLabels(const LabelTexts& texts) {
    const std::vector<QLabel*> labels = PlotAreaLabels();
    for (const LabelText& text : texts) {
        labels[static_cast<std::size_t>(text.Label - kFirstPlotLabel)]->setText(
            QString::fromStdString(text.Text));
    }
}

void TForm1::OnButtomClick() {
    FileDialogSettings chosen = OpenDialog1;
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

void TForm1::LoadLogFile(const FileDialogSettings& chosen) {
    OpenedLogFile file = OpenWellLogFile(QFile::encodeName(chosen.FileName).toStdString(),
                                         FormatOfFilterIndex(chosen.FilterIndex));
    for (const std::string& warning : file.Warnings) {
        prompts_.ShowMessage(this, QString::fromStdString(warning));
    }

    OpenDialog1 = chosen;
    Edit1->setText(chosen.FileName);
    QStringList curves;
    for (const std::string& line : file.CurveLines) {
        curves << QString::fromStdString(line);
    }
    for (QComboBox* selector : {ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox5}) {
        selector->clear();
        selector->addItems(curves);
        selector->setCurrentIndex(-1);
    }
    ComboBox5->addItem(QString::fromLatin1(kNoColorLog));
    ComboBox5->setCurrentIndex(ComboBox5->count() - 1);
    const auto depthText = [this](const std::optional<long double>& depth) {
        return depth ? QString::fromStdString(GeneralText(*depth, 15, RegionalFormat)) : QString();
    };
    LabeledEdit1->setText(depthText(file.Top));
    LabeledEdit2->setText(depthText(file.Bottom));
    CommitOpenedFile(State, file);
    OpenedFile = std::move(file);
}

void TForm1::PlaceControls() {
    Panel1->setGeometry(0, 0, kPanelWidth, height());
    const PlotAreaLayout layout = LayoutPlotArea(size());
    Image1->setGeometry(layout.Image1);
    Image2->setGeometry(layout.Image2);
    Image3->setGeometry(layout.Image3);
    Image4->setGeometry(layout.Image4);
    const std::vector<QLabel*> labels = PlotAreaLabels();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const LabelPlace& place = layout.Labels[i];
        labels[i]->setGeometry(place.Rect);
        labels[i]->setAlignment(place.Align);
        labels[i]->setFont(PlotLabelFont(place.Bold));
    }
}

void TForm1::ReadRegionalFormat() {
    RegionalFormat = RegionalNumberFormat(locale());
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
    }
    QWidget::changeEvent(event);
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!centredOnce_ && screen() != nullptr) {
        centredOnce_ = true;
        QRect frame = frameGeometry();
        frame.moveCenter(screen()->availableGeometry().center());
        move(frame.topLeft());
    }
}

} // namespace velkaro
