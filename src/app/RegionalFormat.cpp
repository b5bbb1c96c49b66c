#include "app/RegionalFormat.h"

namespace velkaro {

NumberFormat RegionalNumberFormat(const QLocale& locale) {
    NumberFormat format;
    const QString decimal = locale.decimalPoint();
    const QString thousand = locale.groupSeparator();
    format.DecimalSeparator = decimal.isEmpty() ? "." : decimal.toStdString();
    format.ThousandSeparator = thousand.isEmpty() ? "," : thousand.toStdString();
    return format;
}

} // namespace velkaro
