#pragma once

#include "display/Canvas.h"

#include <QImage>

#include <string>
#include <vector>

namespace velkaro {

// Renders "#" for pen-coloured pixels and "." for white, to compare small pictures whole.
inline std::vector<std::string> Picture(const QImage& image, QRgb ink) {
    std::vector<std::string> rows;
    for (int y = 0; y < image.height(); ++y) {
        std::string row;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            row += pixel == ink ? '#' : pixel == kWhite ? '.' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace velkaro
