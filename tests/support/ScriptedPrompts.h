#pragma once

#include "app/Prompts.h"

#include <deque>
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

    std::deque<std::optional<FileAnswer>> OpenAnswers;
    std::deque<std::optional<FileAnswer>> SaveAnswers;
    std::deque<std::optional<QString>> PictureAnswers;
    std::deque<std::optional<QColor>> ColorAnswers;

    void ShowMessage(QWidget* parent, const QString& text) override;
    void ShowError(QWidget* parent, const QString& text) override;
    bool ExecuteOpen(QWidget* parent, FileDialogSettings& dialog) override;
    bool ExecuteSave(QWidget* parent, FileDialogSettings& dialog) override;
    std::optional<QString> SavePictureName(QWidget* parent) override;
    std::optional<QColor> ChooseColor(QWidget* parent, const QColor& initial) override;
};

} // namespace velkaro
