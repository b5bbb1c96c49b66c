#pragma once

#include <QDialog>

namespace velkaro {

// The colour-scale editor, "Set ColorScale": created hidden with the main window and shown
// non-modally when the user asks for it.
class TForm2 : public QDialog {
    Q_OBJECT

public:
    explicit TForm2(QWidget* parent = nullptr);
};

} // namespace velkaro
