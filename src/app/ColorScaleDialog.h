#pragma once

#include "colorscale/ColorScale.h"
#include "welllog/NumberText.h"

#include <QColor>
#include <QDialog>

#include <vector>

class QPainter;
class QPushButton;
class QTableWidget;

namespace velkaro {

class ImageControl;
class Prompts;

// The colour-scale editor, "Set ColorScale": created hidden with the main window and shown
// non-modally when the user asks for it. Its grid lists the levels (number, colour, relative
// value); the user types values, inserts, removes and recolours levels and watches the preview
// bar. "OK" hands the table to the plots, which are redrawn with it at once; "Cancel" only
// hides the window and keeps the edits for later.
class TForm2 : public QDialog {
    Q_OBJECT

public:
    explicit TForm2(Prompts& prompts, QWidget* parent = nullptr);

    // The colour scale of the run; the plots read its PlotPalette.
    ColorScale Scale;
    // The level of the grid row last selected.
    int SelectedLevel = 0;
    // Separators of the values the user types and sees.
    NumberFormat RegionalFormat;

    void OnFormCreate();
    void OnSelectCell(int column, int row);
    // Paints one cell of a level row (row from 1): the fixed number column in the button face,
    // a selected cell highlighted, the colour column in its level's colour, the text in black.
    void OnDrawCelld(QPainter& painter, int column, int row, const QRect& rect, bool selected);
    void EditValue(int column, int row);
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void PaintColorBar();

signals:
    // OK handed a new table to the plots.
    void PaletteApplied();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Rewrites the level rows: numbers and values (colours are painted from the levels).
    void FillGrid();
    void RebuildAndPreview();

    Prompts& prompts_;
    QColor lastColor_ = Qt::black;

    QTableWidget* StringGrid1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    ImageControl* Image1 = nullptr;
};

// The custom colours the colour dialog offers, in its order.
const std::vector<QColor>& LevelCustomColors();

} // namespace velkaro
