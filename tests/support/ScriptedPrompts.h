#pragma once

#include "app/Prompts.h"

#include <QDialog>

#include <deque>
#include <functional>
#include <vector>

namespace velkaro {

// Prompts answered from a script, for tests: messages are recorded, dialogs take the next
// scripted answer. A dialog with no answer left counts as cancelled and is recorded in
// UnansweredDialogs, so a test sees the question it did not expect instead of hanging.
class ScriptedPrompts final : public Prompts {
public:
    struct FileAnswer {
        QString FileName;
        int FilterIndex = 1;
    };

    std::vector<QString> Messages;
    std::vector<QString> Errors;
    std::vector<QString> UnansweredDialogs;
    // The file names the open and save dialogs proposed, in order, and the folders they
    // started in.
    std::vector<QString> ProposedNames;
    std::vector<QString> StartFolders;

    std::deque<std::optional<FileAnswer>> OpenAnswers;
    std::deque<std::optional<FileAnswer>> SaveAnswers;
    std::deque<std::optional<QString>> PictureAnswers;
    std::deque<std::optional<QColor>> ColorAnswers;
    // The custom colours the last colour question offered.
    std::vector<QColor> OfferedCustomColors;
    // What the user does in each modal dialog the program shows, in order: the action finds the
    // dialog's controls, works them and closes the dialog (its OK or Cancel, or close()). A
    // dialog with no action left is cancelled and recorded in UnansweredDialogs.
    std::deque<std::function<void(QDialog&)>> DialogActions;

    void ShowMessage(QWidget* parent, const QString& text) override;
    void ShowError(QWidget* parent, const QString& text) override;
    bool ExecuteOpen(QWidget* parent, FileDialogSettings& dialog) override;
    bool ExecuteSave(QWidget* parent, FileDialogSettings& dialog) override;
    std::optional<QString> SavePictureName(QWidget* parent, const QString& proposed) override;
    std::optional<QColor> ChooseColor(QWidget* parent, const QColor& initial,
                                      const std::vector<QColor>& customColors) override;
    int RunModal(QDialog& dialog) override;
};

} // namespace velkaro
