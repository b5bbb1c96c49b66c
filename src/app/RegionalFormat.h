#pragma once

#include "welllog/NumberText.h"

#include <QLocale>

namespace velkaro {

// The decimal and thousands separators of a locale, for the numbers the user sees and types.
// A locale that gives none yields "." and ",".
NumberFormat RegionalNumberFormat(const QLocale& locale);

} // namespace velkaro
