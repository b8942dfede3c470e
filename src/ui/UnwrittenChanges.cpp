/*
 * Builds the unwritten-changes question and installs it as the window's pages close check. The
 * focused field must accept its text first; then the user is asked about dropping changes, if
 * there are any.
 */
#include "ui/UnwrittenChanges.h"

#include "config/ParameterModel.h"
#include "config/SettingsPages.h"
#include "ui/Dialogs.h"
#include "ui/TForm1.h"

QString UnwrittenChangesText(const ParameterModel& model) {
    const int count = model.UserChangeCount();
    // With three changes the text ends in ": 3."; with none it is empty, so
    // MayDropUnwrittenChanges asks nothing.
    return count == 0 ? QString()
                      : QStringLiteral("Не записано в устройство изменений: %1.").arg(count);
}

bool MayDropUnwrittenChanges(const ParameterModel& model, Dialogs& dialogs, const QString& action) {
    const QString changes = UnwrittenChangesText(model);
    return changes.isEmpty() ||
           dialogs.Question(QStringLiteral("Вопрос"), changes + QStringLiteral("\n") + action);
}

void GuardWindowClose(SettingsPages& pages, TForm1& window) {
    window.SetPagesCloseCheck([&pages, &window] {
        return pages.LeaveFocusedField() &&
               MayDropUnwrittenChanges(pages.Parameters(), window.GetDialogs(),
                                       QStringLiteral("Закрыть программу?"));
    });
}
