/*
 * Checks what the window shows and stores when a log file is opened, from the curve selectors and
 * text boxes to the fields of form.OpenedFile. Most tests queue a scripted dialog answer and click
 * the open button, so path and filter index take the route of a user's choice; one calls
 * form.OpenLogFile directly, with no filter given. Results are then read from the widgets, the
 * form, and the messages and errors that prompts collects. Those two lists grow throughout a test,
 * which matters wherever several files are opened in a row.
 */
#include "WindowTestSupport.h"

#include "TestFiles.h"

#include <QToolButton>

namespace velkaro {
namespace {

class OpenLogFileTest : public WindowTest {
protected:
    // The answer has to be queued before the click, because the opening runs inside click() and is
    // finished when it returns; callers can check the results on the next line.
    void ChooseInDialog(const std::string& path, int filterIndex) {
        prompts.OpenAnswers.push_back(
            ScriptedPrompts::FileAnswer{QString::fromStdString(path), filterIndex});
        Control<QToolButton>("SpeedButton2")->click();
    }
};

TEST_F(OpenLogFileTest, LasFileFillsSelectorsEditsAndSettings) {
    const std::string path = TestFilePath("wrapped_depth_own_line.las");
    ChooseInDialog(path, kLasFilterIndex);
    // The streamed text is evaluated only when the check fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(prompts.Errors.empty()) << prompts.Errors.front().toStdString();
    EXPECT_TRUE(prompts.Messages.empty()) << "a 2.0 file raises no version warning";

    const QStringList curves = {
        QStringLiteral(" DEPT.M     : Depth"), QStringLiteral(" DT  .US/F  : Sonic"),
        QStringLiteral(" DTS .US/F  : Shear sonic"), QStringLiteral(" RHOB.G/C3  : Density")};
    for (int n = 1; n <= 4; ++n) {
        // Only the first four entries are compared, since selector 2 has more after the curves.
        // The entries keep the padding of the file's curve lines, so the spaces in the expected
        // strings count.
        EXPECT_EQ(Entries(n).mid(0, 4), curves) << n;
        // The Vs selector offers the five estimates from Vp after the curves (EstimatedVsTest);
        // the file has no shale volume for the sand-shale mix.
        EXPECT_EQ(Entries(n).size(), n == 2 ? 4 + 5 : 4) << n;
        EXPECT_EQ(Selector(n)->currentIndex(), -1) << "the user picks every curve";
    }
    // Unlike the four curve selectors, the colour selector has an extra last entry and starts on
    // it, so a colour log is optional.
    EXPECT_EQ(Entries(5), curves + QStringList{QStringLiteral("No Color Log")});
    EXPECT_EQ(Selector(5)->currentText(), QStringLiteral("No Color Log"));
    EXPECT_EQ(EditText("Edit1"), QString::fromStdString(path));
    EXPECT_EQ(EditText("LabeledEdit1"), QStringLiteral("1500"));
    EXPECT_EQ(EditText("LabeledEdit2"), QStringLiteral("1500.5"));

    EXPECT_EQ(form.OpenedFile.NullValue, -999.25);
    // WrapMode is an optional: comparing it with true also fails when it holds no value.
    EXPECT_EQ(form.OpenedFile.WrapMode, true);
    EXPECT_EQ(form.OpenedFile.DepthStep, 0.25);
    EXPECT_EQ(form.OpenedFile.CurveLines.size(), 4u);
    EXPECT_EQ(form.OpenDialog1.FileName, QString::fromStdString(path));
    EXPECT_EQ(form.OpenDialog1.FilterIndex, kLasFilterIndex);
    EXPECT_TRUE(form.State.Last.Data.Curves.empty()) << "opening reads no data";
}

TEST_F(OpenLogFileTest, OldVersionWarnsAndStillOpens) {
    ChooseInDialog(TestFilePath("version_1_2_comments.las"), kLasFilterIndex);
    // ASSERT rather than EXPECT, because the next check indexes Messages[0].
    ASSERT_EQ(prompts.Messages.size(), 1u);
    EXPECT_EQ(
        prompts.Messages[0],
        QStringLiteral("The file is not in LOG ASCII standard 2.0! It may not work correctly"));
    EXPECT_EQ(Entries(1).size(), 2);
    EXPECT_EQ(EditText("LabeledEdit1"), QStringLiteral("5000"));
    // The positive marker is the file's own and must not be turned into the common -999.25.
    EXPECT_EQ(form.OpenedFile.NullValue, 999.25);
}

TEST_F(OpenLogFileTest, ExportFileTakesTheFilterNotTheExtension) {
    ChooseInDialog(TestFilePath("export_md_vp_vs_rho.dat"), kExportFilterIndex);
    EXPECT_EQ(Entries(1), (QStringList{QStringLiteral("MD"), QStringLiteral("Vp"),
                                       QStringLiteral("Vs"), QStringLiteral("Rho")}));
    EXPECT_EQ(EditText("LabeledEdit1"), QStringLiteral("1500"));
    EXPECT_EQ(EditText("LabeledEdit2"), QStringLiteral("1501"));
    EXPECT_EQ(form.OpenedFile.NullValue, 1e30);
    EXPECT_EQ(form.OpenDialog1.FilterIndex, kExportFilterIndex);

    // The same LAS file chosen under the export filter is read as an export file and refused.
    ChooseInDialog(TestFilePath("recorded_upwards.las"), kExportFilterIndex);
    // The count covers both openings: the export file before must have raised no error either.
    ASSERT_EQ(prompts.Errors.size(), 1u);
    // The message names the file and the line.
    EXPECT_EQ(prompts.Errors[0],
              QStringLiteral("recorded_upwards.las, line 2: \"VERS. 2.0 :\" is an invalid float"));
}

TEST_F(OpenLogFileTest, DepthsShowInTheRegionalForm) {
    // Set before the file is chosen, so that the depth texts written on opening get the German
    // decimal comma.
    form.setLocale(QLocale(QLocale::German, QLocale::Germany));
    ChooseInDialog(TestFilePath("wrapped_depth_own_line.las"), kLasFilterIndex);
    EXPECT_EQ(EditText("LabeledEdit2"), QStringLiteral("1500,5"));
}

TEST_F(OpenLogFileTest, CancelledDialogChangesNothing) {
    ChooseInDialog(TestFilePath("wrapped_depth_own_line.las"), kLasFilterIndex);
    // An empty answer stands for a cancelled dialog.
    prompts.OpenAnswers.push_back(std::nullopt);
    Control<QToolButton>("SpeedButton2")->click();
    EXPECT_EQ(Entries(1).size(), 4);
    EXPECT_EQ(form.OpenDialog1.FileName,
              QString::fromStdString(TestFilePath("wrapped_depth_own_line.las")));
    EXPECT_TRUE(prompts.Errors.empty());
}

TEST_F(OpenLogFileTest, RegressionFailedOpenLeavesThePreviousFileInPlace) {
    const std::string good = TestFilePath("wrapped_depth_own_line.las");
    ChooseInDialog(good, kLasFilterIndex);
    // A fresh opening leaves the selectors at -1, so index 1 survives only if a failed opening
    // does not refill them.
    Selector(1)->setCurrentIndex(1);

    // The two cases fail at different stages: the first path cannot be read at all, while the
    // second file exists but lacks the curve section that the LAS filter calls for.
    const struct {
        std::string path;
        QString message;
    } failures[] = {
        {TestFilePath("no_such_file.las"),
         QStringLiteral("Cannot read \"") +
             QString::fromStdString(TestFilePath("no_such_file.las")) +
             QStringLiteral("\": No such file or directory.")},
        {TestFilePath("export_md_vp_vs_rho.dat"),
         QStringLiteral("export_md_vp_vs_rho.dat: The file has no ~C (curve information) "
                        "section, so its curves are unknown. Is it a LAS file?")},
    };
    for (const auto& failure : failures) {
        ChooseInDialog(failure.path, kLasFilterIndex);
        // Errors keeps the first round's entry in the second round, so it is the comparison of
        // back() that ties each message to its own file.
        ASSERT_FALSE(prompts.Errors.empty());
        EXPECT_EQ(prompts.Errors.back(), failure.message);
        EXPECT_EQ(Entries(1).size(), 4) << "selectors keep the previous file's curves";
        EXPECT_EQ(Selector(1)->currentIndex(), 1) << "and their selections";
        // Four curves plus "No Color Log".
        EXPECT_EQ(Entries(5).size(), 5);
        EXPECT_EQ(EditText("Edit1"), QString::fromStdString(good));
        EXPECT_EQ(EditText("LabeledEdit2"), QStringLiteral("1500.5"));
        // The dialog was answered with the failing path, yet its FileName must still name the file
        // that is open.
        EXPECT_EQ(form.OpenDialog1.FileName, QString::fromStdString(good));
        EXPECT_EQ(form.OpenedFile.CurveLines.size(), 4u);
        EXPECT_EQ(form.OpenedFile.NullValue, -999.25);
    }
}

TEST_F(OpenLogFileTest, FileNamedAtStartTakesItsFormatFromTheExtension) {
    SKIP_WITHOUT_SHARED_WELLS();
    // The upper-case extension must count as LAS too.
    form.OpenLogFile(QString::fromStdString(SharedWellPath("P-135_out.LAS")));
    EXPECT_EQ(form.OpenDialog1.FilterIndex, kLasFilterIndex);
    EXPECT_EQ(Entries(1).size(), 23);
    EXPECT_EQ(EditText("LabeledEdit1"), QStringLiteral("197.5104"));
    EXPECT_EQ(EditText("LabeledEdit2"), QStringLiteral("951.8904"));
    EXPECT_EQ(form.OpenedFile.WrapMode, true);

    form.OpenLogFile(QString::fromStdString(TestFilePath("export_md_vp_vs_rho.dat")));
    EXPECT_EQ(form.OpenDialog1.FilterIndex, kExportFilterIndex);
    EXPECT_EQ(Entries(1).size(), 4);
    // The LAS file opened just before set WrapMode to true, so an empty value here also shows that
    // nothing was carried over.
    EXPECT_FALSE(form.OpenedFile.WrapMode.has_value()) << "an export file has no wrap setting";
}

TEST_F(OpenLogFileTest, RegressionMissingWellItemsTakeNothingFromThePreviousFile) {
    ChooseInDialog(TestFilePath("wrapped_depth_own_line.las"), kLasFilterIndex);
    ChooseInDialog(TestFilePath("version_1_2_comments.las"), kLasFilterIndex);
    // These values differ from the ones expected below (999.25 against -999.25, 0.5 against 0), so
    // anything left over from the second file would show.
    ASSERT_EQ(form.OpenedFile.NullValue, 999.25);
    ASSERT_EQ(form.OpenedFile.DepthStep, 0.5);
    // The second file raised the version warning; without clearing it, the comparison of the whole
    // list at the end would fail.
    prompts.Messages.clear();
    // No STRT, STOP, STEP, NULL nor WRAP: none of the two files before may lend its value.
    ChooseInDialog(TestFilePath("no_well_items.las"), kLasFilterIndex);
    ASSERT_TRUE(prompts.Errors.empty()) << prompts.Errors.front().toStdString();
    EXPECT_EQ(EditText("LabeledEdit1"), QStringLiteral("2210"));
    EXPECT_EQ(EditText("LabeledEdit2"), QStringLiteral("2211.5"));
    EXPECT_EQ(form.OpenedFile.NullValue, -999.25) << "a zero porosity stays a value";
    EXPECT_EQ(form.OpenedFile.DepthStep, 0.0);
    // The first file set this to true. A missing WRAP falls back to false without being named in
    // the message, which lists only the other four items.
    EXPECT_EQ(form.OpenedFile.WrapMode, false);
    EXPECT_EQ(prompts.Messages,
              std::vector<QString>{QStringLiteral(
                  "The well section (~W) of the file declares no STRT, STOP, STEP, NULL: Top and "
                  "Bottom show the first and last depth of the data; the depth step is taken as "
                  "0; absent samples are taken to be marked -999.25.")});
}

TEST_F(OpenLogFileTest, RecordedUpwardsPutsTheSmallerDepthOnTop) {
    ChooseInDialog(TestFilePath("recorded_upwards.las"), kLasFilterIndex);
    // The first box takes the smaller depth whatever the order of recording, so the window's top
    // stays above its bottom.
    EXPECT_EQ(EditText("LabeledEdit1"), QStringLiteral("1500"));
    EXPECT_EQ(EditText("LabeledEdit2"), QStringLiteral("1501"));
}

} // namespace
} // namespace velkaro
