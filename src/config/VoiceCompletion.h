#pragma once
// Word completion for voice edits: refuses keys that would leave no vocabulary word, shows the
// matching words in a list under the edit, completes the word chosen there, and closes the list
// shortly after the edit is left.
#include "support/TString.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTimer>

#include <functional>

class ParameterModel;
class QKeyEvent;
class VoiceVocabulary;
struct CompletionStep;

class VoiceCompletion : public QObject {
public:
    // configVersion: the connected device's configuration version, empty without a device.
    VoiceCompletion(QWidget* window, ParameterModel& model, const VoiceVocabulary& vocabulary,
                    std::function<TString()> configVersion);
    ~VoiceCompletion() override;

    // True when the key is refused.
    bool Edit11KeyPress(QLineEdit* edit, const QKeyEvent& key);
    // Leave handling of a voice edit: it becomes the target, and the list closes on Timer3.
    void EditLeft(QLineEdit* edit);
    void ListView1SelectItem();
    void Timer3Timer();
    void CloseCompletion();

    QListWidget* List() const { return list; }
    const QTimer& Timer3() const { return timer3; }

private:
    bool IsVoiceEdit(const QLineEdit* edit) const;
    void ShowWords(QLineEdit* edit, const CompletionStep& step, const QStringList& words);

    QWidget* window;
    ParameterModel& model;
    const VoiceVocabulary& vocabulary;
    std::function<TString()> configVersion;
    QPointer<QListWidget> list;
    QPointer<QLineEdit> target;
    QTimer timer3;
};
