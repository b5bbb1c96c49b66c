/*
 * Turns written SVG and PDF pictures into plain values that tests can compare. The SVG side is one
 * forward pass of a stream reader, with lengths converted to CSS pixels on the way. The PDF side
 * starts an external tool for each question and parses its standard output or loads the image it
 * writes. Nothing is cached between calls, so the functions can be called in any order, and each
 * PDF question costs a new process.
 */
#include "support/VectorFiles.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace velkaro {

namespace {

// A length of SVG's width or height attribute in CSS pixels.
double CssPixels(QStringView length) {
    static const QRegularExpression form(QStringLiteral("^([0-9.]+)(mm|cm|in|pt|px)?$"));
    const QRegularExpressionMatch match = form.match(length.toString());
    // A missing attribute or a relative length such as "100%" doesn't match and gives -1, which no
    // matching length can give, since the pattern admits no sign.
    if (!match.hasMatch()) {
        return -1;
    }
    const double value = match.captured(1).toDouble();
    const QString unit = match.captured(2);
    // Absolute units go through inches at 96 pixels each: 25.4mm, 2.54cm, 1in and 72pt all give
    // 96. A bare number is already in pixels.
    if (unit == QLatin1String("mm")) {
        return value / 25.4 * 96;
    }
    if (unit == QLatin1String("cm")) {
        return value / 2.54 * 96;
    }
    if (unit == QLatin1String("in")) {
        return value * 96;
    }
    if (unit == QLatin1String("pt")) {
        return value / 72 * 96;
    }
    return value;
}

} // namespace

SvgFile ReadSvg(const QString& path) {
    SvgFile svg;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        svg.Error = file.errorString();
        return svg;
    }
    QXmlStreamReader xml(&file);
    bool root = true;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        const QStringView name = xml.name();
        // Only the first start element is checked as the root and supplies the size and view box.
        if (root) {
            root = false;
            if (name != QLatin1String("svg")) {
                svg.Error = QStringLiteral("the root element is not <svg>");
                return svg;
            }
            const QXmlStreamAttributes attributes = xml.attributes();
            svg.SizeInPixels = QSizeF(CssPixels(attributes.value(QLatin1String("width"))),
                                      CssPixels(attributes.value(QLatin1String("height"))));
            svg.ViewBox = attributes.value(QLatin1String("viewBox")).toString();
        } else if (name == QLatin1String("title")) {
            svg.Title = xml.readElementText();
        } else if (name == QLatin1String("text")) {
            // Text inside child elements is joined into one entry. Reading it moves the parser to
            // the closing tag, so those children aren't counted on their own.
            svg.Texts.append(xml.readElementText(QXmlStreamReader::IncludeChildElements));
        } else if (name == QLatin1String("image")) {
            ++svg.Images;
        } else if (name == QLatin1String("rect") || name == QLatin1String("path") ||
                   name == QLatin1String("polyline") || name == QLatin1String("polygon") ||
                   name == QLatin1String("line")) {
            ++svg.Shapes;
        }
    }
    if (xml.hasError()) {
        svg.Error =
            xml.errorString() + QStringLiteral(" at line ") + QString::number(xml.lineNumber());
        return svg;
    }
    // Reached only once the whole file has parsed, so a file broken near its end stays invalid
    // although its counts are partly filled.
    svg.Valid = !root;
    return svg;
}

QString RunPoppler(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // The wait is bounded at 60 seconds and also returns false when the program cannot start. The
    // failure recorded is non-fatal, so callers go on with an empty string and must cope with it.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " " << arguments.join(' ').toStdString()
                      << " failed: " << process.readAllStandardError().toStdString()
                      << process.errorString().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

PdfFile ReadPdf(const QString& path) {
    PdfFile pdf;
    const QString info = RunPoppler(QStringLiteral("pdfinfo"), {path});
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)$"),
                                          QRegularExpression::MultilineOption);
    static const QRegularExpression size(QStringLiteral("^Page size:\\s+([0-9.]+) x ([0-9.]+) pts"),
                                         QRegularExpression::MultilineOption);
    const QRegularExpressionMatch pagesMatch = pages.match(info);
    const QRegularExpressionMatch sizeMatch = size.match(info);
    // Both lines must be found, otherwise the defaults stand together. "Page size: 612 x 792 pts
    // (letter)" gives 612 by 792; that pattern has no end anchor, so the trailing note is
    // accepted.
    if (pagesMatch.hasMatch() && sizeMatch.hasMatch()) {
        pdf.Pages = pagesMatch.captured(1).toInt();
        pdf.PageSize = QSizeF(sizeMatch.captured(1).toDouble(), sizeMatch.captured(2).toDouble());
    }
    return pdf;
}

QString PdfText(const QString& path) {
    // The final "-" sends the text to standard output, which is what RunPoppler returns.
    return RunPoppler(QStringLiteral("pdftotext"),
                      {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
}

int PdfImageCount(const QString& path) {
    // A heading of two lines, then a line per image.
    const QStringList lines =
        RunPoppler(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Five lines mean three images. A failed run leaves no lines, and the lower bound turns -2
    // into 0.
    return static_cast<int>(std::max<qsizetype>(lines.size() - 2, 0));
}

QImage RenderPdf(const QString& path) {
    QTemporaryDir folder;
    const QString prefix = folder.filePath(QStringLiteral("page"));
    RunPoppler(QStringLiteral("pdftoppm"),
               {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-aa"),
                QStringLiteral("no"), QStringLiteral("-aaVector"), QStringLiteral("no"),
                QStringLiteral("-png"), QStringLiteral("-singlefile"), path, prefix});
    // With -singlefile the tool adds no page number, so the name is the prefix plus ".png". The
    // pixels are loaded before the temporary folder is removed on return; a failed run gives a
    // null image.
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

} // namespace velkaro
