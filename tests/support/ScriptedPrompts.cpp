#include "support/ScriptedPrompts.h"

namespace velkaro {

namespace {

template <typename Answer>
std::optional<Answer> NextAnswer(std::deque<std::optional<Answer>>& answers,
                                 std::vector<QString>& unanswered, const QString& what) {
    if (answers.empty()) {
        unanswered.push_back(what);
        return std::nullopt;
    }
    // Copied out by value: GCC 12 misreads a moved-from optional<QString> as uninitialised.
    const bool confirmed = answers.front().has_value();
    const Answer value = confirmed ? *answers.front() : Answer{};
    answers.pop_front();
    if (!confirmed) {
        return std::nullopt;
    }
    return value;
}

bool ApplyFileAnswer(const std::optional<ScriptedPrompts::FileAnswer>& answer,
                     FileDialogSettings& dialog) {
    if (!answer) {
        return false;
    }
    dialog.FileName = answer->FileName;
    dialog.FilterIndex = answer->FilterIndex;
    return true;
}

} // namespace

void ScriptedPrompts::ShowMessage(QWidget*, const QString& text) {
    Messages.push_back(text);
}

void ScriptedPrompts::ShowError(QWidget*, const QString& text) {
    Errors.push_back(text);
}

bool ScriptedPrompts::ExecuteOpen(QWidget*, FileDialogSettings& dialog) {
    ProposedNames.push_back(dialog.FileName);
    StartFolders.push_back(dialog.StartFolder());
    return ApplyFileAnswer(NextAnswer(OpenAnswers, UnansweredDialogs, QStringLiteral("open")),
                           dialog);
}

bool ScriptedPrompts::ExecuteSave(QWidget*, FileDialogSettings& dialog) {
    ProposedNames.push_back(dialog.FileName);
    StartFolders.push_back(dialog.StartFolder());
    return ApplyFileAnswer(NextAnswer(SaveAnswers, UnansweredDialogs, QStringLiteral("save")),
                           dialog);
}

std::optional<QString> ScriptedPrompts::SavePictureName(QWidget*, const QString& proposed) {
    ProposedNames.push_back(proposed);
    return NextAnswer(PictureAnswers, UnansweredDialogs, QStringLiteral("picture"));
}

std::optional<QColor> ScriptedPrompts::ChooseColor(QWidget*, const QColor&,
                                                   const std::vector<QColor>& customColors) {
    OfferedCustomColors = customColors;
    return NextAnswer(ColorAnswers, UnansweredDialogs, QStringLiteral("colour"));
}

int ScriptedPrompts::RunModal(QDialog& dialog) {
    if (DialogActions.empty()) {
        UnansweredDialogs.push_back(dialog.windowTitle());
        dialog.reject();
        return dialog.result();
    }
    const std::function<void(QDialog&)> action = std::move(DialogActions.front());
    DialogActions.pop_front();
    dialog.setResult(QDialog::Rejected); // a dialog closed without OK counts as cancelled
    action(dialog);
    return dialog.result();
}

} // namespace velkaro
