#include "app/ColorScaleDialog.h"

namespace velkaro {

TForm2::TForm2(QWidget* parent) : QDialog(parent), Scale(DefaultColorScale()) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Set ColorScale"));
    setModal(false);
}

} // namespace velkaro
