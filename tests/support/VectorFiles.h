#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>

// Reads PDF and SVG pictures back with parsers that share nothing with the code that wrote them:
// Poppler's command-line tools for PDF, an XML reader for SVG.

namespace velkaro {

// What an SVG file says of itself. Valid is false, with the parser's message in Error, when the
// file is not well-formed XML or its root is not <svg>.
struct SvgFile {
    bool Valid = false;
    QString Error;
    QSizeF SizeInPixels; // width and height in CSS pixels (96 per inch), from their units
    QString ViewBox;
    QString Title;
    QStringList Texts; // the contents of its <text> elements, in order
    int Images = 0;    // <image> elements: pictures held in pixels
    int Shapes = 0;    // rect, path, polyline, polygon and line elements
};
SvgFile ReadSvg(const QString& path);

// Runs a Poppler tool and gives its standard output; empty, with a test failure, when it fails.
QString RunPoppler(const QString& program, const QStringList& arguments);

// The page count and the first page's size in points, from pdfinfo; -1 and an empty size when
// the file is no PDF it can read.
struct PdfFile {
    int Pages = -1;
    QSizeF PageSize;
};
PdfFile ReadPdf(const QString& path);
QString PdfText(const QString& path);   // pdftotext of the whole file
int PdfImageCount(const QString& path); // pictures held in pixels, from pdfimages -list
// The first page in pixels at 72 dots per inch (a pixel per point), without smoothing.
QImage RenderPdf(const QString& path);

} // namespace velkaro
