/*
 * Validates what the user typed into a generated parameter edit when focus leaves it. EditEnter
 * records the text on entry. Edit11Exit looks up the edit's parameter in the model and checks the
 * text by the parameter's special kind. A rejection is reported through the MessageSink and, where
 * the edit is visible, focus is returned. The parameter is marked as changed by the user only when
 * the text is accepted and differs from the recorded one.
 */
#include "config/FieldChecks.h"

#include "config/MessageSink.h"
#include "config/ParameterModel.h"

#include <QLineEdit>

namespace {

constexpr int longestInteger = 6;

bool IsIntegerText(const QString& text) {
    // The length limit counts the minus sign, so "-12345" passes and "1234567" fails before any
    // range check; the limit also keeps toInt within int.
    if (text.isEmpty() || text.size() > longestInteger)
        return false;
    const QStringView digits = QStringView(text).mid(text.startsWith(u'-') ? 1 : 0);
    // A lone "-" leaves no digits and is rejected.
    if (digits.isEmpty())
        return false;
    for (const QChar c : digits)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// A control hidden by code, as opposed to one on a page that is merely not shown now.
bool IsHiddenOnPurpose(const QWidget& control) {
    // WA_WState_ExplicitShowHide is set only once code has shown or hidden the widget itself, so a
    // control on a tab that is merely not shown now is still checked.
    return control.testAttribute(Qt::WA_WState_ExplicitShowHide) && control.isHidden();
}

QString Caption() {
    return QString::fromUtf16(inputErrorCaption);
}

// Focus goes back only to an edit the user can see; a value set by code on a page that is not
// shown just reports the message.
void ReturnFocus(QLineEdit* edit) {
    if (edit->isVisible())
        edit->setFocus(Qt::OtherFocusReason);
}

// Which field and what it takes: the message itself names only "редактирования".
QString IntegerFieldDetails(const QLineEdit& control, int32_t minimum, int32_t maximum) {
    const QString range =
        QStringLiteral("допустимы целые числа от %1 до %2.").arg(minimum).arg(maximum);
    const QString caption = control.accessibleName();
    // Without an accessible name the range text stands alone with its first letter upper-cased.
    if (caption.isEmpty())
        return range.left(1).toUpper() + range.mid(1);
    return QStringLiteral("Поле «%1»: ").arg(caption) + range;
}

} // namespace

bool CheckIntegerField(const QLineEdit& control, const QString& fieldName, MessageSink& owner,
                       int32_t minimum, int32_t maximum) {
    if (IsHiddenOnPurpose(control))
        return true;
    const QString text = control.text();
    if (IsIntegerText(text)) {
        const int value = text.toInt();
        if (minimum <= value && value <= maximum)
            return true;
    }
    owner.ShowErrorWithDetails(QString::fromUtf16(integerErrorPrefix) + fieldName, Caption(),
                               IntegerFieldDetails(control, minimum, maximum));
    return false;
}

bool IsPhoneList(const QString& text) {
    // Only the exact upper-case "NO" counts; a space or any other character makes the list
    // invalid, so "+79001,555" passes and "555, 666" does not.
    if (text == u"NO")
        return true;
    for (const QChar c : text)
        if (!((c >= u'0' && c <= u'9') || c == u',' || c == u'+'))
            return false;
    return true;
}

FieldChecks::FieldChecks(ParameterModel& model, MessageSink& messages, FieldCheckHooks hooks)
    : model(model), messages(messages), hooks(std::move(hooks)) {}

void FieldChecks::EditEnter(const QLineEdit* edit) {
    entryText = edit->text();
}

bool FieldChecks::Edit11Exit(QLineEdit* edit) {
    const std::optional<int32_t> number = model.NumberOf(edit);
    Parameter* parameter = number ? model.FindParameter(*number) : nullptr;
    if (!parameter)
        return true;
    bool valid = true;
    switch (parameter->special) {
    case SpecialKind::Integer:
        // An empty Integer edit is accepted without any check.
        valid = edit->text().isEmpty() ||
                CheckIntegerField(*edit, QString::fromUtf16(generatedFieldName), messages,
                                  parameter->minimum, parameter->maximum);
        if (!valid)
            ReturnFocus(edit);
        break;
    case SpecialKind::Phone:
        valid = CheckPhoneField(edit);
        break;
    case SpecialKind::Voice:
        if (hooks.voiceEditLeft)
            hooks.voiceEditLeft(edit);
        break;
    case SpecialKind::None:
        break;
    }
    // Leaving an edit with its text unchanged does not mark the parameter, and a rejected text
    // never does.
    if (valid && edit->text() != entryText)
        model.MarkChangedByUser(*parameter);
    // Runs for every edit that has a parameter, even after a rejection; an edit without one has
    // already returned above.
    if (hooks.parameterLeft)
        hooks.parameterLeft(*number);
    return valid;
}

bool FieldChecks::CheckPhoneField(QLineEdit* edit) {
    if (IsPhoneList(edit->text()))
        return true;
    messages.ShowError(QString::fromUtf16(phoneListError), Caption());
    ReturnFocus(edit);
    return false;
}
