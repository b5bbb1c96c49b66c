#include "WindowTestSupport.h"
#include "support/VectorFiles.h"

#include "TestFiles.h"
#include "support/FileSizeLimit.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>

namespace velkaro {
namespace {

class SaveTest : public WindowTest {
protected:
    QTemporaryDir folder;
    QString InFolder(const char* name) { return folder.filePath(QString::fromLatin1(name)); }
    void SaveLasAs(const QString& name) {
        prompts.SaveAnswers.push_back(ScriptedPrompts::FileAnswer{name, kLasFilterIndex});
        Control<QToolButton>("BitBtn2")->click();
    }
    void SavePictureAs(const QString& name) {
        prompts.PictureAnswers.push_back(name);
        Control<QToolButton>("BitBtn3")->click();
    }
    std::string Contents(const QString& name) { return ReadWholeFile(name.toStdString()); }
};

TEST_F(SaveTest, LasFileOfTheSelectedAngleAfterAnAnalysisOnly) {
    EXPECT_FALSE(Control("BitBtn2")->isEnabled()) << "nothing to save before an analysis";
    AnalyseSampleWell();
    EXPECT_TRUE(Control("BitBtn2")->isEnabled());
    Control<QSlider>("TrackBar1")->setValue(18);
    form.SaveDialog1.FilterIndex = 2;
    SaveLasAs(InFolder("result.las"));
    EXPECT_EQ(form.SaveDialog1.FilterIndex, kLasFilterIndex);
    EXPECT_EQ(prompts.Messages, std::vector<QString>{QStringLiteral("LAS file created")});
    const std::string text = Contents(InFolder("result.las"));
    EXPECT_NE(text.find("\r\nEEI(18)                       .UNKNOWN             : 9     Name = "
                        "EEI18 - Type = Extended Elastic Impedance\r\n"),
              std::string::npos);
    // The first row: the sample well's first depth, its curves as the file has them, and no EEI
    // where the shear sonic is null; a later row with EEI at 18 as a separate evaluation of the
    // formulas gives it, 7096.735577 (tools/eei-reference.py).
    EXPECT_NE(text.find("\r\n 1800.0000        103.3171         -999.25          2.3861"
                        "               1           0.784          0.1408        114.5808"
                        "         -999.25\r\n"),
              std::string::npos)
        << text.substr(text.find("~A"), 300);
    EXPECT_NE(text.find("\r\n 1999.4916         85.6139          145.27          2.1292"
                        "          0.3429          0.0275          0.2768         33.2201"
                        "       7096.7356\r\n"),
              std::string::npos);
    // 24 header lines, the sample well's five other well items, its ~Parameter section (the
    // marker and four parameters) and 4,266 records.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 24 + 5 + 5 + 4266);
}

// The save dialog offers LAS files and all files, starts at a name made from the analysed file,
// and a name typed without an extension gets ".las"; one with an extension keeps it.
TEST_F(SaveTest, LasDialogOffersLasFilesAndAddsTheExtension) {
    AnalyseSampleWell();
    EXPECT_EQ(form.SaveDialog1.Filters,
              (QStringList{QStringLiteral("LAS files (*.las)"), QStringLiteral("All files (*)")}));
    SaveLasAs(InFolder("noext"));
    EXPECT_EQ(prompts.ProposedNames.back(), QFileInfo(QString::fromLatin1(VELKARO_SAMPLE_WELL))
                                                .absoluteDir()
                                                .filePath(QStringLiteral("sample-well.eei.las")));
    EXPECT_TRUE(QFile::exists(InFolder("noext.las")));
    EXPECT_FALSE(QFile::exists(InFolder("noext")));
    SaveLasAs(InFolder("eei.txt"));
    EXPECT_TRUE(QFile::exists(InFolder("eei.txt")));
    EXPECT_NE(Contents(InFolder("eei.txt")).find("~A"), std::string::npos);
}

// The correlation table of the analysis on screen, from the correlation plot's action: a header
// naming the target and the 181 correlations of the state, digit for digit; ".csv" is added to
// a name without an extension.
TEST_F(SaveTest, CorrelationTableFromThePlotsAction) {
    auto* action = form.findChild<QAction*>(QStringLiteral("ActionSaveCorrelations"));
    ASSERT_NE(action, nullptr);
    EXPECT_FALSE(action->isEnabled()) << "nothing to save before an analysis";
    AnalyseSampleWell();
    ASSERT_TRUE(action->isEnabled());
    prompts.SaveAnswers.push_back(ScriptedPrompts::FileAnswer{InFolder("corr"), 1});
    action->trigger();
    ASSERT_TRUE(prompts.Errors.empty()) << prompts.Errors.front().toStdString();
    EXPECT_EQ(prompts.ProposedNames.back(), QFileInfo(QString::fromLatin1(VELKARO_SAMPLE_WELL))
                                                .absoluteDir()
                                                .filePath(QStringLiteral("sample-well.corr.csv")));
    const QStringList lines =
        QString::fromStdString(Contents(InFolder("corr.csv"))).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 183);
    EXPECT_EQ(lines[0], QStringLiteral("chi,SW"));
    for (int i = 0; i < 181; ++i) {
        const QStringList fields = lines[i + 1].split(QLatin1Char(','));
        ASSERT_EQ(fields.size(), 2);
        EXPECT_EQ(fields[0].toInt(), i - 90);
        EXPECT_EQ(fields[1].toDouble(), form.State.Last.Result.ChiCorr[static_cast<std::size_t>(i)])
            << i;
    }
    EXPECT_EQ(Control<QWidget>("Image3")->actions().size(), 1) << "in the plot's context menu";
}

TEST_F(SaveTest, NumbersInTheLasFileAlwaysHaveAPoint) {
    form.setLocale(QLocale(QLocale::German, QLocale::Germany));
    AnalyseSampleWell();
    SaveLasAs(InFolder("comma.las"));
    const std::string text = Contents(InFolder("comma.las"));
    EXPECT_NE(text.find(" STOP .M       2449.986 :"), std::string::npos);
    EXPECT_NE(text.find(" 1800.1524        103.1758"), std::string::npos);
    EXPECT_EQ(text.find(','), std::string::npos);
}

TEST_F(SaveTest, CancelledOrRefusedSavesWriteNothing) {
    AnalyseSampleWell();
    prompts.SaveAnswers.push_back(std::nullopt);
    Control<QToolButton>("BitBtn2")->click();
    EXPECT_TRUE(prompts.Messages.empty());

    // The well-log file that is open is never replaced by a result.
    const QString well = InFolder("well.las");
    ASSERT_TRUE(QFile::copy(QString::fromLatin1(VELKARO_SAMPLE_WELL), well));
    form.OpenLogFile(well);
    const std::string before = Contents(well);
    SaveLasAs(well);
    // Nor is it replaced by a picture, though named as one or reached through a link.
    const QString link = InFolder("link.png");
    ASSERT_TRUE(QFile::link(well, link));
    prompts.PictureAnswers.push_back(link);
    Control<QToolButton>("BitBtn3")->click();
    ASSERT_EQ(prompts.Errors.size(), 2u);
    for (const QString& error : prompts.Errors) {
        EXPECT_TRUE(error.contains(QStringLiteral("that the result comes from")))
            << error.toStdString();
    }
    EXPECT_EQ(Contents(well), before);
    EXPECT_TRUE(prompts.Messages.empty());
}

TEST_F(SaveTest, FailedLasSaveLeavesTheEarlierFileIntact) {
    AnalyseSampleWell();
    const QString name = InFolder("result.las");
    SaveLasAs(name);
    const std::string earlier = Contents(name);
    Control<QSlider>("TrackBar1")->setValue(30);
    {
        const FileSizeLimit limit(64 * 1024);
        SaveLasAs(name);
    }
    ASSERT_EQ(prompts.Errors.size(), 1u);
    EXPECT_EQ(prompts.Errors[0],
              QStringLiteral("Cannot write \"") + name + QStringLiteral("\": File too large."));
    EXPECT_EQ(Contents(name), earlier);
    EXPECT_EQ(prompts.Messages.size(), 1u) << "only the first save was reported";
}

// Curve descriptions in Latin-1, as older logging software writes them: readable in the
// selectors, and written back into the result byte for byte.
TEST_F(SaveTest, Latin1DescriptionsAreShownReadablyAndWrittenBackUnchanged) {
    form.OpenLogFile(QString::fromStdString(TestFilePath("latin1_curve_descriptions.las")));
    EXPECT_EQ(Selector(4)->itemText(4), QStringLiteral(" PHIE.V/V : Porosit\u00E9 effective"));
    for (int n = 1; n <= 4; ++n) {
        Selector(n)->setCurrentIndex(n);
    }
    Control<QPushButton>("BitBtn1")->click();
    ASSERT_TRUE(prompts.Errors.empty()) << prompts.Errors.front().toStdString();
    EXPECT_TRUE(PlotLabel(23)->text().endsWith(QStringLiteral("Porosit\u00E9 effective")));
    SaveLasAs(InFolder("latin1.las"));
    const std::string text = Contents(InFolder("latin1.las"));
    EXPECT_NE(text.find("\r\n RHOB.G/C3 : Densit\xE9 apparente\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n PHIE.V/V : Porosit\xE9 effective\r\n"), std::string::npos);
}

TEST_F(SaveTest, PictureOfThePlotAreaAsDisplayed) {
    form.show();
    AnalyseSampleWell();
    Control<QSlider>("TrackBar1")->setValue(18);
    SavePictureAs(InFolder("plots.png"));
    EXPECT_EQ(prompts.Messages, std::vector<QString>{QStringLiteral("Image saved!")});
    const QImage saved(InFolder("plots.png"));
    ASSERT_EQ(saved.size(), QSize(839, 631));
    // The four plots are the pictures on screen, pixel for pixel, at their places.
    for (const char* name : {"Image1", "Image2", "Image3", "Image4"}) {
        const QRect place = Control(name)->geometry().translated(-320, 0);
        const QImage shown = form.findChild<QWidget*>(QString::fromLatin1(name))->grab().toImage();
        EXPECT_EQ(saved.copy(place).convertToFormat(QImage::Format_RGB32),
                  shown.convertToFormat(QImage::Format_RGB32))
            << name;
    }
    // The labels are there too: the chi label under the red marker at 18, and the title, which
    // in the picture opens with the well's name (the window shows it elsewhere).
    const QImage window = form.grab(QRect(320, 0, 839, 631)).toImage();
    const QRect title = PlotLabel(23)->geometry().translated(-320, 0);
    int differing = 0, differingInTitle = 0;
    for (int y = 0; y < saved.height(); ++y) {
        for (int x = 0; x < saved.width(); ++x) {
            const bool differs = saved.pixel(x, y) != window.pixel(x, y);
            (title.contains(x, y) ? differingInTitle : differing) += differs ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0) << "the saved picture is the window's plot area, pixel for pixel";
    EXPECT_GT(differingInTitle, 0) << "the picture's title names the well";
}

TEST_F(SaveTest, PdfAndSvgPicturesHoldThePlotAreaAsTheWindowShowsIt) {
    form.show();
    AnalyseSampleWell();
    Control<QSlider>("TrackBar1")->setValue(18);
    const QString title = QStringLiteral("sample-well.las: EEI(18) vs. SW .V/V : Water saturation");
    SavePictureAs(InFolder("plots.pdf"));
    SavePictureAs(InFolder("plots.svg"));
    ASSERT_TRUE(prompts.Errors.empty()) << prompts.Errors.front().toStdString();
    EXPECT_EQ(prompts.Messages.size(), 2u);
    const PdfFile pdf = ReadPdf(InFolder("plots.pdf"));
    EXPECT_EQ(pdf.Pages, 1);
    EXPECT_EQ(pdf.PageSize, QSizeF(839, 631));
    const QString text = PdfText(InFolder("plots.pdf"));
    for (const QString& shown : {title, QStringLiteral("Corr=0.6827"), QStringLiteral("18")}) {
        EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << " in " << text.toStdString();
    }
    EXPECT_EQ(PdfImageCount(InFolder("plots.pdf")), 0);
    const SvgFile svg = ReadSvg(InFolder("plots.svg"));
    ASSERT_TRUE(svg.Valid) << svg.Error.toStdString();
    EXPECT_NEAR(svg.SizeInPixels.width(), 839, 0.01);
    EXPECT_NEAR(svg.SizeInPixels.height(), 631, 0.01);
    EXPECT_TRUE(svg.Texts.contains(title)) << svg.Texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(svg.Images, 0);

    // A window of another size gives a page of that size, the title fitted as the window fits it.
    form.resize(800, 700);
    SavePictureAs(InFolder("small.pdf"));
    EXPECT_EQ(ReadPdf(InFolder("small.pdf")).PageSize, QSizeF(480, 700));
    EXPECT_TRUE(PdfText(InFolder("small.pdf")).contains(PlotLabel(23)->text()));
}

TEST_F(SaveTest, PictureFormatsByExtension) {
    const struct {
        const char* name;
        const char* format;
    } cases[] = {{"plots", "bmp"}, {"plots.PNG", "png"}, {"plots.jpg", "jpeg"}, {"p.bmp", "bmp"}};
    for (const auto& c : cases) {
        SavePictureAs(InFolder(c.name));
        QImageReader reader(InFolder(c.name));
        EXPECT_EQ(reader.format(), QByteArray(c.format)) << c.name;
        EXPECT_EQ(reader.read().size(), QSize(839, 631)) << c.name << ": a valid picture";
    }
    EXPECT_TRUE(prompts.Errors.empty());
    SavePictureAs(InFolder("plots.xyz"));
    ASSERT_EQ(prompts.Errors.size(), 1u);
    EXPECT_FALSE(QFile::exists(InFolder("plots.xyz")));
}

TEST_F(SaveTest, FailedPictureSaveLeavesTheEarlierFileIntact) {
    AnalyseSampleWell();
    const QString name = InFolder("plots.bmp");
    SavePictureAs(name);
    const std::string earlier = Contents(name);
    {
        const FileSizeLimit limit(100 * 1024); // a BMP of the plot area takes 1.5 MB
        SavePictureAs(name);
    }
    ASSERT_EQ(prompts.Errors.size(), 1u);
    EXPECT_TRUE(prompts.Errors[0].startsWith(QStringLiteral("Cannot write \"") + name))
        << prompts.Errors[0].toStdString();
    EXPECT_EQ(Contents(name), earlier);
}

} // namespace
} // namespace velkaro
