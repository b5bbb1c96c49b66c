#pragma once

#include <QColor>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QDialog;
class QWidget;

namespace velkaro {

// What an open or save dialog keeps between uses: the filters, the one chosen last (1-based)
// and the last file name. The open dialog's two values name the loaded file and its format.
struct FileDialogSettings {
    QString Title;
    QStringList Filters; // "LAS file (*.las)"
    int FilterIndex = 1;
    QString FileName;
    // Where the dialog starts when it names no file: the folder this kind of file was last
    // opened from or saved to.
    QString Folder;

    // The folder the dialog opens in: the named file's, else Folder (empty: the platform's).
    QString StartFolder() const {
        return FileName.isEmpty() ? Folder : QFileInfo(FileName).absolutePath();
    }
};

// Every modal question the program asks the user goes through this interface: the desktop uses
// real dialogs, tests answer from a script and never block.
class Prompts {
public:
    virtual ~Prompts() = default;

    // A modal box with the text and an OK button, for information and warnings.
    virtual void ShowMessage(QWidget* parent, const QString& text) = 0;
    // The same for an error that ended a user action.
    virtual void ShowError(QWidget* parent, const QString& text) = 0;
    // Run an open or save dialog. On confirmation the chosen file name and filter index are
    // stored back into the settings and the result is true; on cancel nothing changes.
    virtual bool ExecuteOpen(QWidget* parent, FileDialogSettings& dialog) = 0;
    virtual bool ExecuteSave(QWidget* parent, FileDialogSettings& dialog) = 0;
    // Ask for the name of a picture file, proposing `proposed`; empty when cancelled.
    virtual std::optional<QString> SavePictureName(QWidget* parent, const QString& proposed) = 0;
    // Ask for a colour, offering the given custom colours; empty when cancelled.
    virtual std::optional<QColor> ChooseColor(QWidget* parent, const QColor& initial,
                                              const std::vector<QColor>& customColors) = 0;
    // Shows one of the program's own dialogs modally and returns its result
    // (QDialog::Accepted or QDialog::Rejected) once it has been closed.
    virtual int RunModal(QDialog& dialog) = 0;
};

} // namespace velkaro
