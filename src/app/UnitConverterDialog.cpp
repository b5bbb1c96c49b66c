#include "app/UnitConverterDialog.h"

#include "app/Prompts.h"
#include "welllog/VelocityUnits.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QStyle>

namespace velkaro {

namespace {
QComboBox* UnitList(QGroupBox* box, const char* name, const auto& units) {
    auto* list = new QComboBox(box);
    list->setObjectName(QString::fromLatin1(name));
    // A list with an edit field, as the converter has always had; typed text selects nothing.
    list->setEditable(true);
    list->setInsertPolicy(QComboBox::NoInsert);
    for (const char* unit : units) {
        list->addItem(QString::fromLatin1(unit));
    }
    list->setGeometry(10, 22, 165, 23);
    return list;
}
} // namespace

TForm4::TForm4(VelocityConversion& vpUnit, VelocityConversion& vsUnit, Prompts& prompts,
               QWidget* parent)
    : QDialog(parent), vpUnit_(vpUnit), vsUnit_(vsUnit), prompts_(prompts) {
    setObjectName(QStringLiteral("TForm4"));
    setWindowTitle(QStringLiteral("Unit Converter"));
    setFixedSize(201, 189);

    GroupBox1 = new QGroupBox(QStringLiteral("From"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 8, 185, 56);
    ComboBox1 = UnitList(GroupBox1, "ComboBox1", kFromUnits);
    ComboBox1->setCurrentIndex(-1);

    GroupBox2 = new QGroupBox(QStringLiteral("To"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(8, 72, 185, 56);
    ComboBox2 = UnitList(GroupBox2, "ComboBox2", kToUnits);
    ComboBox2->setCurrentIndex(0);

    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton),
                              QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn1->setGeometry(8, 148, 88, 30);
    BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                              QStringLiteral("Cancel"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(105, 148, 88, 30);

    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        BitBtn1Click();
        accept(); // OK closes the converter whatever was chosen
    });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TForm4::BitBtn1Click() {
    const int from = ComboBox1->currentIndex();
    if (from == -1) {
        prompts_.ShowMessage(this, QStringLiteral("Please Add Input Unit!"));
        return;
    }
    const std::optional<VelocityConversion> conversion =
        UnitCodeFor(from, ComboBox2->currentIndex());
    if (!conversion) {
        return;
    }
    (ForVp == 1 ? vpUnit_ : vsUnit_) = *conversion;
}

} // namespace velkaro
