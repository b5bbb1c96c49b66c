#pragma once

#include "colorscale/ColorScale.h"

#include <QDialog>

namespace velkaro {

// The colour-scale editor, "Set ColorScale": created hidden with the main window and shown
// non-modally when the user asks for it.
class TForm2 : public QDialog {
    Q_OBJECT

public:
    explicit TForm2(QWidget* parent = nullptr);

    // The colour scale of the run; the plots read its PlotPalette.
    ColorScale Scale;
};

} // namespace velkaro
