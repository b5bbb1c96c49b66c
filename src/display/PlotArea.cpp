#include "display/PlotArea.h"

#include "display/Canvas.h"
#include "welllog/Errors.h"
#include "welllog/FileText.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <functional>
#include <memory>

namespace velkaro {

namespace {
constexpr int kLineHeight = 16;
constexpr int kSideWidth = 70;
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignCenter;
// Labels keep this far from the window's right edge and from the control panel.
constexpr int kLabelMargin = 4;
constexpr int kTitleTop = 3;
// Room for "-90" under the correlation plot's left end, and for "90" under its right one.
constexpr int kChiEndWidth = 24;
} // namespace

// One place per label, in one list, so that labels placed against each other are seen side by
// side: longer than most functions, on purpose.
PlotAreaLayout LayoutPlotArea(QSize client) {
    const int dx = client.width() - kDesignClientWidth;
    const int dy = client.height() - kDesignClientHeight;
    PlotAreaLayout layout;
    layout.Image1 = QRect(389, 40, std::max(1, 585 + dx), std::max(1, 288 + dy));
    layout.Image2 = QRect(1088 + dx, 64, 40, std::max(1, 260 + dy));
    layout.Image3 = QRect(389, 435 + dy, std::max(1, 585 + dx), 159);
    layout.Image4 = QRect(1008 + dx, 435 + dy, 120, 159);

    const QRect& crossplot = layout.Image1;
    const QRect& legend = layout.Image2;
    const QRect& correlation = layout.Image3;
    const QRect& rotation = layout.Image4;
    const auto place = [&](int n, QRect rect, Qt::Alignment align, bool bold = false) {
        layout.Label(n) = {rect, align, bold};
    };
    // Beside an image's left edge at height y, right-aligned, and never over the control panel.
    const auto leftOf = [&](const QRect& image, int y) {
        const int right = image.left() - 4;
        const int left = std::max(right - kSideWidth, kPanelWidth + kLabelMargin);
        return QRect(left, y - kLineHeight / 2, right - left, kLineHeight);
    };
    // A pair of labels on one line at an image's left and right ends: each takes at most half
    // of the image's width, so that at the smallest window the two never meet.
    const auto pairWidth = [](const QRect& image) {
        return std::min(2 * kSideWidth, image.width() / 2);
    };
    const auto atEnd = [&](const QRect& image, bool atRight, int top, int width) {
        const int left = atRight ? image.left() + image.width() - width : image.left();
        return QRect(left, top, width, kLineHeight);
    };
    const auto below = [&](const QRect& image, bool atRight) {
        return atEnd(image, atRight, image.bottom() + 3, pairWidth(image));
    };
    const auto above = [&](const QRect& image, bool atRight) {
        return atEnd(image, atRight, image.top() - kLineHeight - 3, pairWidth(image));
    };

    // The title has a line of its own above the plots' captions, across the plot area only.
    place(23,
          QRect(kPanelWidth + kLabelMargin, kTitleTop,
                client.width() - kPanelWidth - 2 * kLabelMargin, kLineHeight),
          kCentre, true);
    place(14, above(crossplot, false), kLeft, true);
    place(11, leftOf(crossplot, crossplot.top()), kRight);
    place(10, leftOf(crossplot, crossplot.bottom()), kRight);
    place(8, below(crossplot, false), kLeft);
    place(9, below(crossplot, true), kRight);

    place(24, QRect(legend.left() - 20, crossplot.top() - kLineHeight - 3, 80, kLineHeight), kLeft,
          true);
    // The colour log's name may be a whole LAS curve line: room for it, centred on the bar, on
    // a line between the "Legend" caption and the upper colour value.
    place(20,
          QRect(legend.center().x() - 120, legend.top() - kLineHeight / 2 - kLineHeight - 2, 240,
                kLineHeight),
          kCentre, true);
    place(22, leftOf(legend, legend.top()), kRight);
    place(21, leftOf(legend, legend.bottom()), kRight);

    place(15, above(correlation, false), kLeft, true);
    place(16, above(correlation, true), kRight);
    // "1" and "-1" stand at the grey lines of those levels, clear of the chi label below.
    place(18, leftOf(correlation, correlation.top() + CorrelationLevelRow(correlation.height(), 1)),
          kRight);
    place(19,
          leftOf(correlation, correlation.top() + CorrelationLevelRow(correlation.height(), -1)),
          kRight);
    // The ends of the chi axis hold "-90" and "90" only, which leaves the chi label the room
    // between them.
    place(12, atEnd(correlation, false, correlation.bottom() + 3, kChiEndWidth), kLeft);
    place(13, atEnd(correlation, true, correlation.bottom() + 3, kChiEndWidth), kRight);
    place(17, QRect(correlation.center().x() - 10, correlation.bottom() + 3, 20, kLineHeight),
          kCentre);

    place(25, atEnd(rotation, false, rotation.top() - kLineHeight - 3, 2 * kSideWidth), kLeft,
          true);
    place(26, QRect(rotation.left() - 14, rotation.top() - kLineHeight / 2, 12, kLineHeight),
          kLeft);
    place(27,
          QRect(rotation.left() + rotation.width() + 4, rotation.center().y() - kLineHeight / 2, 12,
                kLineHeight),
          kLeft);
    place(28,
          QRect(rotation.left() + rotation.width() - 2 * kSideWidth, rotation.bottom() + 3,
                2 * kSideWidth, 2 * kLineHeight),
          Qt::AlignRight | Qt::AlignTop, true);
    return layout;
}

const std::array<const char*, kPlotLabelCount>& PlotLabelCaptions() {
    static const std::array<const char*, kPlotLabelCount> captions = {"Label8",
                                                                      "Label9",
                                                                      "Label10",
                                                                      "Label11",
                                                                      "-90",
                                                                      "90",
                                                                      "EEI Crossplot",
                                                                      "Cross Correlation",
                                                                      "Label16",
                                                                      "Chi",
                                                                      "1",
                                                                      "-1",
                                                                      "Label20",
                                                                      "Label21",
                                                                      "Label22",
                                                                      "EEI vs. Target",
                                                                      "Legend",
                                                                      "Rotation Plot",
                                                                      "G",
                                                                      "P",
                                                                      "Label28"};
    return captions;
}

std::array<QString, kPlotLabelCount> PlotLabelTexts(const LabelTexts& written) {
    std::array<QString, kPlotLabelCount> texts;
    for (std::size_t i = 0; i < kPlotLabelCount; ++i) {
        texts[i] = QString::fromLatin1(PlotLabelCaptions()[i]);
    }
    for (const LabelText& text : written) {
        texts[static_cast<std::size_t>(text.Label - kFirstPlotLabel)] =
            QString::fromStdString(text.Text);
    }
    return texts;
}

PlotRequest PlotRequestFor(const PlotAreaLayout& layout) {
    PlotRequest request;
    request.Crossplot = layout.Image1.size();
    request.Legend = layout.Image2.size();
    request.Correlation = layout.Image3.size();
    request.Rotation = layout.Image4.size();
    return request;
}

FittedLabel FitColorLogLabel20(const PlotAreaLayout& layout, QSize client, const QString& name) {
    const LabelPlace& place = layout.Label(20);
    const QFontMetrics metrics(PlotLabelFont(place.Bold));
    // A LAS curve line pads its fields with runs of blanks, which say nothing here.
    const QString simple = name.simplified();
    // Room between the crossplot and the window's right edge, less a margin.
    const int rightEdge = client.width() - kLabelMargin;
    const int leftEdge = layout.Image1.left() + layout.Image1.width() + kLabelMargin;
    const int room = std::max(1, rightEdge - leftEdge);
    const int width = std::min(room, metrics.horizontalAdvance(simple) + 2);
    int left = layout.Image2.center().x() - width / 2;
    left = std::max(leftEdge, std::min(left, rightEdge - width));
    FittedLabel fitted;
    fitted.Rect = QRect(left, place.Rect.top(), width, place.Rect.height());
    fitted.Shown = metrics.elidedText(simple, Qt::ElideRight, width);
    return fitted;
}

FittedLabel FitPlotLabel(const PlotAreaLayout& layout, QSize client, int label,
                         const QString& text) {
    if (label == 20) {
        return FitColorLogLabel20(layout, client, text);
    }
    const LabelPlace& place = layout.Label(label);
    if (label != 23) {
        return {place.Rect, text};
    }
    // The title names the target by its whole curve line, whose padding says nothing here.
    const QFontMetrics metrics(PlotLabelFont(place.Bold));
    return {place.Rect, metrics.elidedText(text.simplified(), Qt::ElideRight, place.Rect.width())};
}

int ChiLabelLeft(const QRect& image3, int chi) {
    return image3.left() + Round(ChiFraction(chi) * image3.width()) - 10;
}

QFont PlotLabelFont(bool bold) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    font.setBold(bold);
    return font;
}

void EnsurePlotFont() {
    if (!QFontDatabase::families().isEmpty()) {
        return;
    }
    for (const char* file : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                             "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"}) {
        QFontDatabase::addApplicationFont(QString::fromLatin1(file));
    }
}

namespace {

// The visible labels' texts at their places, fitted as the window fits them.
void DrawPlotLabels(QPainter& painter, QSize client, const PlotAreaLayout& layout,
                    const std::array<QString, kPlotLabelCount>& texts,
                    const std::array<bool, kPlotLabelCount>& visible) {
    painter.setPen(Qt::black);
    for (std::size_t i = 0; i < kPlotLabelCount; ++i) {
        if (!visible[i]) {
            continue;
        }
        const LabelPlace& place = layout.Labels[i];
        painter.setFont(PlotLabelFont(place.Bold));
        const FittedLabel fitted =
            FitPlotLabel(layout, client, static_cast<int>(i) + kFirstPlotLabel, texts[i]);
        painter.drawText(fitted.Rect, static_cast<int>(place.Align), fitted.Shown);
    }
}

QSize AreaSize(QSize client) {
    return QSize(client.width() - kPanelWidth, client.height()).expandedTo(QSize(1, 1));
}

[[noreturn]] void FailToWrite(const QString& fileName, const QString& reason) {
    throw IoError("Cannot write \"" + fileName.toStdString() + "\": " + reason.toStdString() + ".");
}

// Puts the bytes of a picture in its file whole: written beside the target first and put in its
// place only when complete, so that a failure leaves an earlier file of that name as it was.
// The picture is made in memory first, because a painter that writes straight into a file may
// not notice a write that failed.
void WritePictureFile(const QString& fileName, const QByteArray& bytes) {
    WriteWholeFile(QFile::encodeName(fileName).toStdString(),
                   std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// One page of `size` units (points in a PDF, CSS pixels in an SVG) that `paint` draws.
QByteArray VectorPage(const QString& fileName, const QByteArray& format, QSize size,
                      const std::function<void(QPainter&)>& paint, const QString& subject = {}) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QString title = subject.isEmpty() ? QFileInfo(fileName).completeBaseName() : subject;
    std::unique_ptr<QPaintDevice> page;
    if (format == "pdf") {
        auto pdf = std::make_unique<QPdfWriter>(&buffer);
        // At 72 dots per inch a unit of the painter is a point: one pixel of the raster picture.
        pdf->setResolution(72);
        pdf->setPageSize(
            QPageSize(QSizeF(size), QPageSize::Point, QString(), QPageSize::ExactMatch));
        pdf->setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf->setTitle(title);
        pdf->setCreator(QStringLiteral("Velkaro"));
        page = std::move(pdf);
    } else {
        auto svg = std::make_unique<QSvgGenerator>();
        svg->setOutputDevice(&buffer);
        // At 96 dots per inch a unit of the painter is a CSS pixel: one pixel of the raster.
        svg->setResolution(96);
        svg->setSize(size);
        svg->setViewBox(QRect(QPoint(0, 0), size));
        svg->setTitle(title);
        svg->setDescription(QStringLiteral("EEI analysis plots, made by Velkaro"));
        page = std::move(svg);
    }
    QPainter painter;
    if (!painter.begin(page.get())) {
        FailToWrite(fileName, QStringLiteral("the picture could not be started"));
    }
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    paint(painter);
    painter.end();
    page.reset(); // a PDF is complete when its writer goes
    return bytes;
}

bool IsVectorFormat(const QByteArray& format) {
    return format == "pdf" || format == "svg";
}

} // namespace

QImage RenderPlotArea(QSize client, const PlotAreaLayout& layout, const PlotPictures& pictures,
                      const std::array<QString, kPlotLabelCount>& texts,
                      const std::array<bool, kPlotLabelCount>& visible) {
    QImage area = NewPicture(AreaSize(client));
    QPainter painter(&area);
    painter.translate(-kPanelWidth, 0);
    painter.drawImage(layout.Image1.topLeft(), pictures.Crossplot);
    painter.drawImage(layout.Image2.topLeft(), pictures.Legend);
    painter.drawImage(layout.Image3.topLeft(), pictures.Correlation);
    painter.drawImage(layout.Image4.topLeft(), pictures.Rotation);
    DrawPlotLabels(painter, client, layout, texts, visible);
    return area;
}

QImage RenderPlotArea(const PlotAreaPage& page) {
    PictureCache pictures;
    return RenderPlotArea(page.Client, page.Layout, DrawPlots(page.Request, page.Colors, pictures),
                          page.Texts, page.Visible);
}

void PaintPlotArea(QPainter& painter, const PlotAreaPage& page) {
    painter.save();
    painter.translate(-kPanelWidth, 0);
    const PlotAreaLayout& layout = page.Layout;
    PaintPlots(painter, page.Request, page.Colors,
               {layout.Image1.topLeft(), layout.Image2.topLeft(), layout.Image3.topLeft(),
                layout.Image4.topLeft()});
    DrawPlotLabels(painter, page.Client, layout, page.Texts, page.Visible);
    painter.restore();
}

void SavePlotArea(const PlotAreaPage& page, const QString& fileName) {
    const QByteArray format = PictureFormatFor(fileName);
    PlotAreaPage titled = page;
    if (!page.Subject.isEmpty()) {
        QString& title = titled.Texts[static_cast<std::size_t>(kTitleLabel - kFirstPlotLabel)];
        title = page.Subject + QStringLiteral(": ") + title;
    }
    if (IsVectorFormat(format)) {
        WritePictureFile(fileName, VectorPage(
                                       fileName, format, AreaSize(titled.Client),
                                       [&](QPainter& painter) { PaintPlotArea(painter, titled); },
                                       page.Subject));
    } else {
        SavePicture(RenderPlotArea(titled), fileName);
    }
}

QByteArray PictureFormatFor(const QString& fileName) {
    QByteArray format = QFileInfo(fileName).suffix().toLower().toLatin1();
    if (format.isEmpty()) {
        format = "bmp";
    }
    if (!IsVectorFormat(format) && !QImageWriter::supportedImageFormats().contains(format)) {
        throw IoError("Cannot write \"" + fileName.toStdString() + "\": \"" + format.toStdString() +
                      "\" is not a picture format this program writes (try .png, .pdf or .svg).");
    }
    return format;
}

void SavePicture(const QImage& picture, const QString& fileName) {
    const QByteArray format = PictureFormatFor(fileName);
    if (IsVectorFormat(format)) {
        // A picture that exists only in pixels goes onto the page as one image.
        WritePictureFile(fileName, VectorPage(fileName, format, picture.size(), [&](QPainter& p) {
                             p.drawImage(QPoint(0, 0), picture);
                         }));
        return;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(picture)) {
        FailToWrite(fileName, writer.errorString());
    }
    WritePictureFile(fileName, bytes);
}

} // namespace velkaro
