#include "app/LogNamesDialog.h"

#include "app/ShownText.h"
#include "welllog/NumberText.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velkaro {

namespace {

// Names take effect with every keystroke, not only when the cell is left.
class LiveNameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            const QPersistentModelIndex cell(index);
            QAbstractItemModel* model = const_cast<QAbstractItemModel*>(index.model());
            connect(line, &QLineEdit::textEdited, line, [model, cell](const QString& text) {
                model->setData(cell, text, Qt::EditRole);
            });
        }
        return editor;
    }
};

} // namespace

TForm3::TForm3(std::array<QComboBox*, 5> selectors, const std::vector<CurveItem>& curveLines,
               std::function<void()> onClose, QWidget* parent)
    : QDialog(parent), selectors_(selectors), curveLines_(curveLines),
      onClose_(std::move(onClose)) {
    setObjectName(QStringLiteral("TForm3"));
    setWindowTitle(QStringLiteral("Change Log Names"));
    resize(419, 275);

    StringGrid1 = new QTableWidget(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setColumnCount(1);
    StringGrid1->setHorizontalHeaderLabels({QStringLiteral("Log Names")});
    StringGrid1->horizontalHeader()->setStretchLastSection(true);
    StringGrid1->verticalHeader()->setMinimumWidth(64);
    StringGrid1->setShowGrid(true);
    StringGrid1->setItemDelegate(new LiveNameDelegate(StringGrid1));
    StringGrid1->setEditTriggers(QAbstractItemView::AllEditTriggers);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(50);
    Button2 = new QPushButton(QStringLiteral("Original Log Names"), Panel1);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(264, 9, 150, 25);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(StringGrid1);
    layout->addWidget(Panel1);

    // One row per entry of the P-wave selector, which lists every curve of the file.
    const int n = selectors_[0]->count();
    StringGrid1->setRowCount(n);
    QStringList rowNumbers;
    for (int i = 0; i < n; ++i) {
        StringGrid1->setItem(i, 0, new QTableWidgetItem(selectors_[0]->itemText(i)));
        rowNumbers << QString::fromStdString(IntegerText(i + 1));
    }
    StringGrid1->setVerticalHeaderLabels(rowNumbers);

    connect(StringGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        OnSetEditText(item->column() + 1, item->row() + 1, item->text());
    });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

void TForm3::OnSetEditText(int column, int row, const QString& text) {
    if (column != 1 || row < 1 || row > selectors_[0]->count()) {
        return;
    }
    for (QComboBox* selector : selectors_) {
        selector->setItemText(row - 1, text); // the selection stays where it is
    }
}

void TForm3::Button2Click() {
    const int rows = StringGrid1->rowCount();
    for (std::size_t i = 0; i < curveLines_.size() && static_cast<int>(i) < rows; ++i) {
        QTableWidgetItem* cell = StringGrid1->item(static_cast<int>(i), 0);
        cell->setText(ShownText(curveLines_[i].Line));
        OnSetEditText(1, static_cast<int>(i) + 1, cell->text());
    }
}

void TForm3::OnFormClose() {
    if (onClose_) {
        onClose_();
    }
}

} // namespace velkaro
