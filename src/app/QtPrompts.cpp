#include "app/QtPrompts.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageWriter>
#include <QMessageBox>

namespace velkaro {

namespace {

// Message texts keep the CR LF line breaks they are written with; a Qt label wants LF.
QString DisplayText(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

bool RunFileDialog(QWidget* parent, FileDialogSettings& settings, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, settings.Title);
    if (!settings.StartFolder().isEmpty()) {
        dialog.setDirectory(settings.StartFolder());
    }
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setNameFilters(settings.Filters);
    if (settings.FilterIndex >= 1 && settings.FilterIndex <= settings.Filters.size()) {
        dialog.selectNameFilter(settings.Filters.at(settings.FilterIndex - 1));
    }
    if (!settings.FileName.isEmpty()) {
        dialog.selectFile(QFileInfo(settings.FileName).fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return false;
    }
    settings.FileName = dialog.selectedFiles().constFirst();
    settings.FilterIndex =
        static_cast<int>(settings.Filters.indexOf(dialog.selectedNameFilter())) + 1;
    return true;
}

} // namespace

void QtPrompts::ShowMessage(QWidget* parent, const QString& text) {
    QMessageBox::information(parent, QApplication::applicationDisplayName(), DisplayText(text));
}

void QtPrompts::ShowError(QWidget* parent, const QString& text) {
    QMessageBox::critical(parent, QApplication::applicationDisplayName(), DisplayText(text));
}

bool QtPrompts::ExecuteOpen(QWidget* parent, FileDialogSettings& dialog) {
    return RunFileDialog(parent, dialog, QFileDialog::AcceptOpen);
}

bool QtPrompts::ExecuteSave(QWidget* parent, FileDialogSettings& dialog) {
    return RunFileDialog(parent, dialog, QFileDialog::AcceptSave);
}

std::optional<QString> QtPrompts::SavePictureName(QWidget* parent, const QString& proposed) {
    QStringList patterns = {QStringLiteral("*.pdf"), QStringLiteral("*.svg")};
    for (const QByteArray& format : QImageWriter::supportedImageFormats()) {
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    }
    // One format each for the usual choices: a report takes PDF or SVG, which stay sharp.
    const QStringList singles = {QStringLiteral("PNG pictures (*.png)"),
                                 QStringLiteral("PDF documents (*.pdf)"),
                                 QStringLiteral("SVG drawings (*.svg)")};
    const QString all =
        QStringLiteral("Pictures (") + patterns.join(QLatin1Char(' ')) + QStringLiteral(")");
    QString chosenFilter;
    QString name = QFileDialog::getSaveFileName(parent, QString(), proposed,
                                                QStringList(singles + QStringList{all}).join(
                                                    QStringLiteral(";;")),
                                                &chosenFilter);
    if (name.isEmpty()) {
        return std::nullopt;
    }
    // A name typed without an extension under a one-format filter takes that format's.
    if (QFileInfo(name).suffix().isEmpty() && singles.contains(chosenFilter)) {
        name += chosenFilter.mid(chosenFilter.indexOf(QLatin1String("(*")) + 2).chopped(1);
    }
    return name;
}

std::optional<QColor> QtPrompts::ChooseColor(QWidget* parent, const QColor& initial,
                                             const std::vector<QColor>& customColors) {
    for (std::size_t i = 0;
         i < customColors.size() && static_cast<int>(i) < QColorDialog::customCount(); ++i) {
        QColorDialog::setCustomColor(static_cast<int>(i), customColors[i]);
    }
    const QColor chosen = QColorDialog::getColor(initial, parent);
    if (!chosen.isValid()) {
        return std::nullopt;
    }
    return chosen;
}

int QtPrompts::RunModal(QDialog& dialog) {
    return dialog.exec();
}

} // namespace velkaro
