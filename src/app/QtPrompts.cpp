#include "app/QtPrompts.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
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
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setNameFilters(settings.Filters);
    if (settings.FilterIndex >= 1 && settings.FilterIndex <= settings.Filters.size()) {
        dialog.selectNameFilter(settings.Filters.at(settings.FilterIndex - 1));
    }
    if (!settings.FileName.isEmpty()) {
        dialog.selectFile(settings.FileName);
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

std::optional<QString> QtPrompts::SavePictureName(QWidget* parent) {
    QStringList patterns;
    for (const QByteArray& format : QImageWriter::supportedImageFormats()) {
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    }
    const QString filter =
        QStringLiteral("Pictures (") + patterns.join(QLatin1Char(' ')) + QStringLiteral(")");
    const QString name = QFileDialog::getSaveFileName(parent, QString(), QString(), filter);
    if (name.isEmpty()) {
        return std::nullopt;
    }
    return name;
}

std::optional<QColor> QtPrompts::ChooseColor(QWidget* parent, const QColor& initial) {
    const QColor chosen = QColorDialog::getColor(initial, parent);
    if (!chosen.isValid()) {
        return std::nullopt;
    }
    return chosen;
}

} // namespace velkaro
