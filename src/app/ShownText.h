#pragma once

#include "welllog/TextLines.h"

#include <QString>

#include <string_view>

namespace velkaro {

// Text from a well-log file (curve lines, messages quoting it) as the window shows it: UTF-8 as
// it stands, anything else read as Latin-1, so that no character turns into a replacement mark.
inline QString ShownText(std::string_view text) {
    return QString::fromStdString(AsUtf8(text));
}

} // namespace velkaro
