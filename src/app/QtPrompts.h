#pragma once

#include "app/Prompts.h"

namespace velkaro {

// The desktop's prompts: Qt's message boxes and file and colour dialogs.
class QtPrompts final : public Prompts {
public:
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
