#include "cli/CliPictures.h"

#include "colorscale/ColorScale.h"
#include "display/FieldPicture.h"
#include "display/PlotArea.h"
#include "display/PlotLabels.h"
#include "welllog/NumberText.h"

#include <QFile>
#include <QGuiApplication>

namespace velkaro {

namespace {

// The size of each target's panel in the field's summary picture.
const QSize kSummaryPanelSize(960, 420);

// Qt warns when XDG_RUNTIME_DIR is unset, as it is in batch jobs and on the nodes of a cluster,
// and takes a folder of its own; pictures need nothing from there, and a line per run would only
// bury the wells' own messages in a field's log. Every other message passes as it would. Qt takes
// its message handler as a plain function, so the one it had waits in a static while this lives.
class QuietRuntimeFolderWarning {
public:
    QuietRuntimeFolderWarning() { previous_ = qInstallMessageHandler(&Pass); }
    ~QuietRuntimeFolderWarning() { qInstallMessageHandler(previous_); }
    QuietRuntimeFolderWarning(const QuietRuntimeFolderWarning&) = delete;
    QuietRuntimeFolderWarning& operator=(const QuietRuntimeFolderWarning&) = delete;

private:
    static void Pass(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (!message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) {
            previous_(type, context, message);
        }
    }
    static inline QtMessageHandler previous_ = nullptr;
};

// The name of a file as Qt opens it: the command line's bytes, read as the system's file names
// are.
QString FileNameOf(const std::string& path) {
    return QFile::decodeName(path.c_str());
}

class CliPictures final : public Pictures {
public:
    CliPictures() {
        // Pictures need fonts and a platform for them; the off-screen one serves without a
        // display.
        if (QCoreApplication::instance() == nullptr) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
                qputenv("QT_QPA_PLATFORM", "offscreen");
            }
            const QuietRuntimeFolderWarning quiet;
            gui_ = std::make_unique<QGuiApplication>(argc_, argv_);
        }
        EnsurePlotFont();
    }

    void CheckPictureName(const std::string& path) override { PictureFormatFor(FileNameOf(path)); }

    void SavePlotArea(const WindowAnalysis& analysis, int chi, const std::string& targetLine,
                      const std::string& colorLine, bool hasColorLog,
                      const std::string& subject, const std::string& path) override {
        PlotAreaPage page;
        page.Client = QSize(kDesignClientWidth, kDesignClientHeight);
        page.Layout = LayoutPlotArea(page.Client);
        page.Request = PlotRequestFor(page.Layout);
        page.Request.Result = &analysis;
        page.Request.Chi = chi;
        page.Request.HasColorLog = hasColorLog;
        const InterfaceCloud interfaces = InterfaceCloudOf(analysis);
        page.Request.Interfaces = &interfaces;
        page.Colors = DefaultColorScale().PlotPalette;
        page.Texts = PlotLabelTexts(TextsAfterScan(analysis, chi, AxisMode::Global, targetLine,
                                                   hasColorLog ? colorLine : kNoColorLog,
                                                   NumberFormat::Plain()));
        page.Visible.fill(true);
        page.Subject = QString::fromStdString(subject);
        velkaro::SavePlotArea(page, FileNameOf(path));
    }

    void SaveFieldSummary(const std::vector<SummaryPanel>& panels,
                          const std::string& path) override {
        std::vector<FieldPanel> fieldPanels;
        for (const SummaryPanel& panel : panels) {
            FieldPanel& fieldPanel =
                fieldPanels.emplace_back(FieldPanel{panel.Target, {}, panel.PooledChiCorr});
            for (std::size_t i = 0; i < panel.WellChiCorr.size(); ++i) {
                fieldPanel.Wells.push_back(
                    {{},
                     panel.WellChiCorr[i],
                     i < panel.WellChiInterval.size() ? panel.WellChiInterval[i] : std::nullopt,
                     i < panel.WellVsEstimated.size() && panel.WellVsEstimated[i]});
            }
        }
        SavePicture(DrawFieldSummary(fieldPanels, kSummaryPanelSize), FileNameOf(path));
    }

private:
    // QGuiApplication keeps its arguments for its whole life.
    int argc_ = 1;
    char name_[12] = "velkaro-cli";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QGuiApplication> gui_;
};

} // namespace

std::unique_ptr<Pictures> MakeCliPictures() {
    return std::make_unique<CliPictures>();
}

} // namespace velkaro
