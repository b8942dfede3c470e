#pragma once
// The generated settings pages of the main window as one object: the device type change that
// tears them down and builds them again from the interface description, the parameter model
// behind them, the field checks, the voice completion and the page scrolling.
#include "config/FieldChecks.h"
#include "config/ModificationMarks.h"
#include "config/PageEvents.h"
#include "config/PageScrolling.h"
#include "config/ParameterModel.h"
#include "config/VoiceCompletion.h"
#include "config/VoiceVocabulary.h"
#include "support/TString.h"

#include <QPoint>

#include <functional>

class MessageSink;
class QTabWidget;
class QWidget;
class SimpleLog;

struct SettingsPagesHooks {
    // Saving and loading "last.set"; either may be empty.
    std::function<void()> saveLastSettings;
    std::function<void()> loadLastSettings;
    // The connected device's configuration version; empty text when no device is connected.
    std::function<TString()> configVersion;
    // Runs after a generated edit is left (its new text is in the edit), for the radio devices
    // listed in parameters.
    std::function<void(int32_t number)> unitParameterEdited;
};

class SettingsPages : private PageEvents {
public:
    // pages already holds the two fixed pages; window owns the completion list and the messages.
    SettingsPages(QTabWidget* pages, QWidget* window, SimpleLog& log, MessageSink& messages,
                  SettingsPagesHooks hooks);
    ~SettingsPages() override;
    SettingsPages(const SettingsPages&) = delete;
    SettingsPages& operator=(const SettingsPages&) = delete;

    // The device type change; sender: made by the user or by identification (not by a file).
    void LoadInterface(int deviceTypeIndex, bool sender);
    int BuiltTypeIndex() const { return builtTypeIndex; }
    // The settings files are made after the pages they serve, so they plug in here.
    void SetLastSettingsHooks(std::function<void()> save, std::function<void()> load) {
        hooks.saveLastSettings = std::move(save);
        hooks.loadLastSettings = std::move(load);
    }

    // The radio devices are made after the pages whose parameters they follow.
    void SetUnitParameterHook(std::function<void(int32_t number)> edited) {
        hooks.unitParameterEdited = std::move(edited);
    }

    ParameterModel& Parameters() { return model; }
    const ParameterModel& Parameters() const { return model; }
    const ModificationMarks& Marks() const { return marks; }
    FieldChecks& Fields() { return fields; }
    VoiceCompletion& Completion() { return completion; }
    const VoiceVocabulary& Voices() const { return vocabulary; }
    PageScrolling& Scrolling() { return scrolling; }

    // The handlers of the generated controls; code that sets a value and must act as the user
    // did (device replies, settings files) runs them too.
    void EditEnter(QLineEdit* edit) override { fields.EditEnter(edit); }
    bool Edit11Exit(QLineEdit* edit) override { return fields.Edit11Exit(edit); }
    bool Edit11KeyPress(QLineEdit* edit, const QKeyEvent& key) override {
        return completion.Edit11KeyPress(edit, key);
    }
    void ComboBoxSelect(QComboBox* list) override;
    void CheckBoxMouseDown(QCheckBox* box) override;

    // The header buttons and the window's close take no focus, so a field being typed in is
    // never left: its leave handling runs here before they act. False when it refused the text
    // (its message was shown); the action must not run then.
    bool LeaveFocusedField();

    // The main window's wheel event; true when it scrolled a generated page.
    bool HandleWheel(QPoint globalPosition, int delta) {
        return scrolling.FormMouseWheel(globalPosition, delta);
    }

private:
    void ReturnToField(QLineEdit* edit) override;
    TString Version() const;
    bool BuildPages(int deviceTypeIndex);

    QTabWidget* pages;
    SimpleLog& log;
    SettingsPagesHooks hooks;
    ParameterModel model;
    ModificationMarks marks;
    PageScrolling scrolling;
    VoiceVocabulary vocabulary;
    VoiceCompletion completion;
    FieldChecks fields;
    ControlEvents events;
    int builtTypeIndex = 0;
    bool changingType = false;
};
