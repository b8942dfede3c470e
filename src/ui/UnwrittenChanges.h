#pragma once
// The question before the user's unwritten changes on the settings pages are replaced or
// dropped (closing the window, another device type picked by hand, a settings file or the
// factory settings loaded over them), and the window's close that runs the focused field's
// leave handling and asks it.
#include <QString>

class Dialogs;
class ParameterModel;
class SettingsPages;
class TForm1;

// "Не записано в устройство изменений: N." for the user's unwritten changes; empty without any.
QString UnwrittenChangesText(const ParameterModel& model);
// True when there are no unwritten changes of the user, or the user agrees to go on with the
// action (a question such as "Закрыть программу?").
bool MayDropUnwrittenChanges(const ParameterModel& model, Dialogs& dialogs, const QString& action);
// The window closes only once the focused field's text is accepted and the user agrees to drop
// the unwritten changes; a termination request closes it without either.
void GuardWindowClose(SettingsPages& pages, TForm1& window);
