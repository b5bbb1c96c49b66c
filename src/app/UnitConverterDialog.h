#pragma once

#include "welllog/VelocityUnits.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QPushButton;

namespace velkaro {

class Prompts;

// The unit converter, "Unit Converter": the unit a velocity log is stored in ("From") and the
// unit the analysis should use ("To"). OK stores the conversion of the pair for the P-wave log
// when ForVp is 1, else for the S-wave log; Cancel changes nothing.
class TForm4 : public QDialog {
    Q_OBJECT

public:
    TForm4(VelocityConversion& vpUnit, VelocityConversion& vsUnit, Prompts& prompts,
           QWidget* parent = nullptr);

    int ForVp = 1;

    void BitBtn1Click();

private:
    VelocityConversion& vpUnit_;
    VelocityConversion& vsUnit_;
    Prompts& prompts_;

    QGroupBox* GroupBox1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
};

} // namespace velkaro
