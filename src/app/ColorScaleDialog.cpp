#include "app/ColorScaleDialog.h"

#include "app/ImageControl.h"
#include "app/Prompts.h"
#include "display/Canvas.h"
#include "display/Plots.h"

#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>

namespace velkaro {

namespace {

constexpr int kNumberColumn = 0;
constexpr int kColorColumn = 1;
constexpr int kValueColumn = 2;

QColor ToQColor(ColorValue c) {
    return {static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
            static_cast<int>((c >> 16) & 0xFF)};
}

ColorValue FromQColor(const QColor& c) {
    return PackColor(static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                     static_cast<std::uint8_t>(c.blue()));
}

// Paints the level cells through the editor's own rules.
class LevelCellDelegate : public QStyledItemDelegate {
public:
    explicit LevelCellDelegate(TForm2* form) : QStyledItemDelegate(form), form_(form) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        form_->OnDrawCelld(*painter, index.column(), index.row() + 1, option.rect,
                           (option.state & QStyle::State_Selected) != 0);
    }

private:
    TForm2* form_;
};

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, QRect place) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(place);
    return button;
}

} // namespace

const std::vector<QColor>& LevelCustomColors() {
    // Written as 0x00BBGGRR values, blue first.
    static const std::vector<QColor> colors = [] {
        const ColorValue values[] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000,
                                     0x800080, 0x808000, 0x808080, 0xC0C0C0, 0x0000FF,
                                     0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00,
                                     0xFFFFFF, 0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0};
        std::vector<QColor> list;
        for (const ColorValue value : values) {
            list.push_back(ToQColor(value));
        }
        return list;
    }();
    return colors;
}

TForm2::TForm2(Prompts& prompts, QWidget* parent)
    : QDialog(parent), Scale(DefaultColorScale()), prompts_(prompts) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Set ColorScale"));
    setModal(false);
    setFixedSize(415, 310);

    StringGrid1 = new QTableWidget(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setGeometry(8, 8, 152, 296);
    StringGrid1->setColumnCount(3);
    StringGrid1->setHorizontalHeaderLabels(
        {QStringLiteral("No."), QString(), QStringLiteral("Rel.Value")});
    StringGrid1->verticalHeader()->hide();
    StringGrid1->horizontalHeader()->setMinimumSectionSize(0);
    StringGrid1->horizontalHeader()->setDefaultSectionSize(100);
    StringGrid1->setColumnWidth(kNumberColumn, 20);
    StringGrid1->setColumnWidth(kColorColumn, 20);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setItemDelegate(new LevelCellDelegate(this));

    Button1 = MakeButton(this, "Button1", "Add Level", {168, 8, 144, 25});
    Button2 = MakeButton(this, "Button2", "Remove Level", {168, 40, 144, 25});
    Button3 = MakeButton(this, "Button3", "Change Color of Level", {168, 72, 144, 48});
    Button4 = MakeButton(this, "Button4", "OK", {168, 247, 144, 25});
    Button5 = MakeButton(this, "Button5", "Cancel", {168, 279, 144, 25});
    Image1 = new ImageControl(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(320, 8, 72, 298);

    connect(StringGrid1, &QTableWidget::currentCellChanged, this,
            [this](int row, int column) { OnSelectCell(column, row + 1); });
    connect(StringGrid1, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem* item) { EditValue(item->column(), item->row() + 1); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    OnFormCreate();
}

void TForm2::OnFormCreate() {
    FillGrid();
    PaintColorBar();
}

void TForm2::FillGrid() {
    const QSignalBlocker quiet(StringGrid1); // rewriting the grid is no edit by the user
    StringGrid1->setRowCount(Scale.LevelCount);
    for (int row = 0; row < Scale.LevelCount; ++row) {
        auto* number = new QTableWidgetItem(QString::fromStdString(IntegerText(row + 1)));
        number->setFlags(Qt::ItemIsEnabled);
        auto* color = new QTableWidgetItem();
        color->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        const double value = Scale.ColorLevels[static_cast<std::size_t>(row)].Value;
        auto* text =
            new QTableWidgetItem(QString::fromStdString(GeneralText(value, kEditableDigits, RegionalFormat)));
        StringGrid1->setItem(row, kNumberColumn, number);
        StringGrid1->setItem(row, kColorColumn, color);
        StringGrid1->setItem(row, kValueColumn, text);
    }
    StringGrid1->viewport()->update();
}

void TForm2::OnSelectCell(int, int row) {
    SelectedLevel = row - 1;
}

void TForm2::OnDrawCelld(QPainter& painter, int column, int row, const QRect& rect, bool selected) {
    QColor fill = palette().color(QPalette::Base);
    if (column == kNumberColumn) {
        fill = palette().color(QPalette::Button);
    } else if (selected) {
        fill = palette().color(QPalette::Highlight);
    } else if (column == kColorColumn && row >= 1 && row <= Scale.LevelCount) {
        fill = ToQColor(Scale.ColorLevels[static_cast<std::size_t>(row - 1)].Color);
    }
    painter.fillRect(rect, fill);
    const QTableWidgetItem* item = StringGrid1->item(row - 1, column);
    if (item != nullptr) {
        painter.setPen(Qt::black);
        painter.drawText(rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, item->text());
    }
}

void TForm2::EditValue(int column, int row) {
    if (column != kValueColumn || row < 1 || row > Scale.LevelCount) {
        return;
    }
    // A value that is no number, or that would pass a neighbouring level, is ignored and the
    // typed text stays in the cell.
    double value = 0;
    if (TryParseNumber(StringGrid1->item(row - 1, column)->text().toStdString(), value,
                       RegionalFormat)) {
        SetLevelValue(Scale, row - 1, value);
    }
    RebuildAndPreview();
}

void TForm2::Button1Click() {
    if (SelectedLevel == 0 || Scale.LevelCount >= kMaxColorLevels) {
        return;
    }
    const auto chosen = prompts_.ChooseColor(this, lastColor_, LevelCustomColors());
    if (!chosen) {
        return;
    }
    lastColor_ = *chosen;
    if (InsertLevel(Scale, SelectedLevel, FromQColor(*chosen))) {
        FillGrid();
        RebuildAndPreview();
    }
}

void TForm2::Button2Click() {
    if (RemoveLevel(Scale, SelectedLevel)) {
        FillGrid();
        RebuildAndPreview();
    }
}

void TForm2::Button3Click() {
    const auto chosen = prompts_.ChooseColor(this, lastColor_, LevelCustomColors());
    if (!chosen || SelectedLevel < 0 || SelectedLevel >= Scale.LevelCount) {
        return;
    }
    lastColor_ = *chosen;
    Scale.ColorLevels[static_cast<std::size_t>(SelectedLevel)].Color = FromQColor(*chosen);
    StringGrid1->viewport()->update();
    RebuildAndPreview();
}

void TForm2::Button4Click() {
    CommitPalette(Scale);
    hide();
    emit PaletteApplied();
}

void TForm2::Button5Click() {
    hide();
}

void TForm2::RebuildAndPreview() {
    BuildColorTable(Scale);
    PaintColorBar();
}

void TForm2::PaintColorBar() {
    Image1->SetPicture(velkaro::PaintColorBar(Scale));
}

void TForm2::showEvent(QShowEvent* event) {
    // The table shown and later committed is the rounding one from the first showing on.
    BuildColorTable(Scale);
    PaintColorBar();
    QDialog::showEvent(event);
}

void TForm2::paintEvent(QPaintEvent* event) {
    BuildColorTable(Scale);
    QDialog::paintEvent(event);
}

} // namespace velkaro
