#pragma once
// Checks of a generated edit when the user leaves it: integer limits, phone lists, and the
// voice completion hand-off; marks the parameter when its text really changed.

#include <QString>

#include <cstdint>
#include <functional>

class MessageSink;
class ParameterModel;
class QLineEdit;

inline constexpr char16_t inputErrorCaption[] = u"Ошибка ввода";
inline constexpr char16_t integerErrorPrefix[] = u"Некорректное значение в поле ";
inline constexpr char16_t generatedFieldName[] = u"редактирования";
inline constexpr char16_t phoneListError[] =
    u"Номера телефонов должны быть написанны корректно, через запятую, без пробелов";

// The integer check usable for any edit: accepts a control hidden by code; otherwise the text must
// be 1..6 characters, an optional "-" and digits, within [minimum, maximum]. A rejection shows
// "Некорректное значение в поле " + fieldName.
bool CheckIntegerField(const QLineEdit& control, const QString& fieldName, MessageSink& owner,
                       int32_t minimum, int32_t maximum);

// "NO", or only digits, commas and plus signs (the empty text too).
bool IsPhoneList(const QString& text);

struct FieldCheckHooks {
    // A voice edit was left: it becomes the completion target and the list is closed soon.
    std::function<void(QLineEdit*)> voiceEditLeft;
    // Runs after every leave, valid or not: the radio devices follow the parameters that list
    // them. May be empty.
    std::function<void(int32_t number)> parameterLeft;
};

class FieldChecks {
public:
    FieldChecks(ParameterModel& model, MessageSink& messages, FieldCheckHooks hooks);

    void EditEnter(const QLineEdit* edit);
    // True when the text was accepted (also for an edit without a parameter).
    bool Edit11Exit(QLineEdit* edit);

    // The device reply handling puts the received text here before setting the edit.
    void SetEntryText(const QString& text) { entryText = text; }
    const QString& EntryText() const { return entryText; }

private:
    bool CheckPhoneField(QLineEdit* edit);

    ParameterModel& model;
    MessageSink& messages;
    FieldCheckHooks hooks;
    QString entryText;
};
