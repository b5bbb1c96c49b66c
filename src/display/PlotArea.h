#pragma once

#include "display/Plots.h"

#include <QFont>
#include <QRect>
#include <QString>

#include <array>

namespace velkaro {

// Design size of the main window's client area and of its left control panel.
constexpr int kDesignClientWidth = 1159;
constexpr int kDesignClientHeight = 631;
constexpr int kPanelWidth = 320;

// The plot labels are Label8 to Label28.
constexpr int kFirstPlotLabel = 8;
// The title above the plots (Label23): the crossplot's axes and the target's curve line.
constexpr int kTitleLabel = 23;
constexpr int kLastPlotLabel = 28;
constexpr std::size_t kPlotLabelCount = kLastPlotLabel - kFirstPlotLabel + 1;

struct LabelPlace {
    QRect Rect;
    Qt::Alignment Align = Qt::AlignLeft | Qt::AlignVCenter;
    bool Bold = false;
};

// Where the four plots and their labels sit in a client area of the main window (window
// coordinates; the control panel takes the first kPanelWidth columns). The plots follow the
// window's edges: the crossplot grows both ways, the correlation plot in width, the legend in
// height, and the rotation plot keeps its size at the lower right.
struct PlotAreaLayout {
    QRect Image1, Image2, Image3, Image4;
    std::array<LabelPlace, kPlotLabelCount> Labels;
    const LabelPlace& Label(int n) const {
        return Labels[static_cast<std::size_t>(n - kFirstPlotLabel)];
    }
    LabelPlace& Label(int n) { return Labels[static_cast<std::size_t>(n - kFirstPlotLabel)]; }
};
PlotAreaLayout LayoutPlotArea(QSize client);

// The captions of Label8 to Label28 when the window opens.
const std::array<const char*, kPlotLabelCount>& PlotLabelCaptions();

// The texts of Label8 to Label28 in a window that was just opened once `written` has been
// written: those texts where given, the opening captions elsewhere.
std::array<QString, kPlotLabelCount> PlotLabelTexts(const LabelTexts& written);

// A redraw request with the four pictures sized as the layout places them.
PlotRequest PlotRequestFor(const PlotAreaLayout& layout);

// The colour log's name above the legend (Label20), its runs of blanks closed up: centred on the
// bar and as wide as the name, but kept between the crossplot and the window's right edge; a
// name too long for that room is cut at its end with an ellipsis, never at its start.
struct FittedLabel {
    QRect Rect;
    QString Shown;
};
FittedLabel FitColorLogLabel20(const PlotAreaLayout& layout, QSize client, const QString& name);
// Where a plot label stands and what it shows for a text: the colour log's name as above, the
// title (Label23) with its runs of blanks closed up and cut at its end with an ellipsis where it
// is wider than the plot area, every other label at its place as written.
FittedLabel FitPlotLabel(const PlotAreaLayout& layout, QSize client, int label,
                         const QString& text);

// The left edge of the chi label: 10 pixels left of the red marker of the correlation plot.
int ChiLabelLeft(const QRect& image3, int chi);

// The font of the plot labels, in the window and in pictures alike.
QFont PlotLabelFont(bool bold);

// Makes sure text can be drawn off-screen: on a machine whose system offers no font, the DejaVu
// fonts of the set-up are loaded from their Debian location. Needs a QGuiApplication.
void EnsurePlotFont();

// The plot area (right of the control panel) as one picture: white, the four plots at their
// places and the visible labels' texts, fitted as FitPlotLabel fits them. texts[i] and
// visible[i] belong to Label(8 + i).
QImage RenderPlotArea(QSize client, const PlotAreaLayout& layout, const PlotPictures& pictures,
                      const std::array<QString, kPlotLabelCount>& texts,
                      const std::array<bool, kPlotLabelCount>& visible);

// Everything a picture of the plot area is made from: the window's client size and layout (its
// label places as they stand), the plots' request and palette, and each label's text and whether
// it shows. Texts[i] and Visible[i] belong to Label(8 + i).
struct PlotAreaPage {
    QSize Client;
    PlotAreaLayout Layout;
    PlotRequest Request;
    Palette Colors{};
    std::array<QString, kPlotLabelCount> Texts;
    std::array<bool, kPlotLabelCount> Visible{};
    // Whose analysis the page shows, "15_9-F-4.las, zone Hugin": a saved picture leaves the
    // window that named it, so SavePlotArea puts it before the title, and gives it as the title
    // of a PDF or SVG document. Empty: the title as it stands.
    QString Subject;
};

// The page in pixels: the plots drawn for its request, then placed as above.
QImage RenderPlotArea(const PlotAreaPage& page);

// The page on a painter as lines, rectangles, fills and text, one unit of the painter for a
// pixel of RenderPlotArea's picture, the plot area's top-left corner at the painter's origin.
void PaintPlotArea(QPainter& painter, const PlotAreaPage& page);

// Writes the page in the format its file name's extension gives: PDF and SVG as PaintPlotArea
// draws it, on a page as large as the raster picture (points in a PDF, CSS pixels in an SVG);
// any other as SavePicture writes RenderPlotArea's picture. Its Subject leads the title.
void SavePlotArea(const PlotAreaPage& page, const QString& fileName);

// Writes a picture in the format its name's extension gives (compared without case), as BMP when
// the name has none; PDF and SVG hold it as one image on a page of its size. Throws IoError for
// an extension no writer knows or a file that cannot be written.
void SavePicture(const QImage& picture, const QString& fileName);
// The format SavePicture writes a name in; throws IoError as it does for an unknown extension.
QByteArray PictureFormatFor(const QString& fileName);

} // namespace velkaro
