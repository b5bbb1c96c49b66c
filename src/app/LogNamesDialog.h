#pragma once

#include "welllog/HeaderScan.h"

#include <QDialog>

#include <array>
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QPushButton;
class QTableWidget;
class QWidget;

namespace velkaro {

// "Change Log Names": one row per curve, in which the user gives the curve the name the five log
// selectors show for it. Every keystroke renames at once; "Original Log Names" puts back the
// names of the last scanned file. The file's curve lines themselves never change.
class TForm3 : public QDialog {
    Q_OBJECT

public:
    // `selectors` are the main window's five log selectors (the colour selector's last entry,
    // "No Color Log", has no row); `curveLines` the curves of the last scan; `onClose` what the
    // main window does once the names are set.
    TForm3(std::array<QComboBox*, 5> selectors, const std::vector<CurveItem>& curveLines,
           std::function<void()> onClose, QWidget* parent = nullptr);

    // The text of cell (column, row) changed; column 1 holds the names, row r curve r - 1.
    void OnSetEditText(int column, int row, const QString& text);
    void Button2Click();
    // Called once the window has been closed.
    void OnFormClose();

private:
    std::array<QComboBox*, 5> selectors_;
    const std::vector<CurveItem>& curveLines_;
    std::function<void()> onClose_;

    // Column 1 of the grid is the table's only column; the row numbers of column 0 and the
    // header row are its fixed headers.
    QTableWidget* StringGrid1 = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* Button2 = nullptr;
};

} // namespace velkaro
