#include "config/SettingsPages.h"

#include "config/GeneratedPages.h"
#include "config/InterfaceDescription.h"
#include "config/PageBuilder.h"
#include "qtsupport/QtText.h"
#include "support/SimpleLog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTimer>

namespace {

// Keeps the page control hidden while its pages change, so they are not painted one by one,
// and shows it again however the change ends.
class HiddenWhileBuilding {
public:
    explicit HiddenWhileBuilding(QWidget* pages) : pages(pages) { pages->hide(); }
    ~HiddenWhileBuilding() { pages->show(); }
    HiddenWhileBuilding(const HiddenWhileBuilding&) = delete;
    HiddenWhileBuilding& operator=(const HiddenWhileBuilding&) = delete;

private:
    QWidget* pages;
};

// Hiding the page control takes the keyboard focus away from the control that had it (the
// terminal's entry, say); it goes back there once the pages are rebuilt, if that still exists.
class FocusKept {
public:
    FocusKept() : focused(QApplication::focusWidget()) {}
    ~FocusKept() {
        if (focused && focused->isVisible() && !focused->hasFocus())
            focused->setFocus(Qt::OtherFocusReason);
    }
    FocusKept(const FocusKept&) = delete;
    FocusKept& operator=(const FocusKept&) = delete;

private:
    QPointer<QWidget> focused;
};

} // namespace

SettingsPages::SettingsPages(QTabWidget* pages, QWidget* window, SimpleLog& log,
                             MessageSink& messages, SettingsPagesHooks hooks)
    : pages(pages), log(log), hooks(std::move(hooks)), marks(model, pages), scrolling(pages),
      completion(window, model, vocabulary, this->hooks.configVersion),
      fields(model, messages,
             FieldCheckHooks{[this](QLineEdit* edit) { completion.EditLeft(edit); },
                             [this](int32_t number) {
                                 if (this->hooks.unitParameterEdited)
                                     this->hooks.unitParameterEdited(number);
                             }}),
      events(*this) {}

SettingsPages::~SettingsPages() = default;

void SettingsPages::LoadInterface(int deviceTypeIndex, bool sender) {
    // A message box opened while "last.set" is applied runs an event loop; a second type change
    // from there would build its pages on top of these, and then the first would go on with
    // controls the second destroyed.
    if (changingType) {
        log.Write(TString(u"Device type change ignored while the pages are being rebuilt"));
        return;
    }
    const QScopedValueRollback changing(changingType, true);
    const FocusKept focus;
    // The user's changes come back with "last.set"; they still count as the user's.
    std::vector<int32_t> userChanges;
    for (const auto& [number, parameter] : model.Parameters())
        if (parameter.changedByUser)
            userChanges.push_back(number);
    if (builtTypeIndex != 0) {
        if (sender && hooks.saveLastSettings)
            hooks.saveLastSettings();
        completion.CloseCompletion();
        TearDownPages(pages, model, scrolling);
    }
    // Until a build succeeds there is nothing that may be saved over "last.set".
    builtTypeIndex = 0;
    if (deviceTypeIndex == 0 || !BuildPages(deviceTypeIndex))
        return;
    if (sender && hooks.loadLastSettings) {
        hooks.loadLastSettings();
        for (int32_t number : userChanges)
            if (Parameter* parameter = model.FindParameter(number))
                parameter->changedByUser = true;
    }
    builtTypeIndex = deviceTypeIndex;
}

bool SettingsPages::BuildPages(int deviceTypeIndex) {
    const TString hardwareCode = HardwareCodeOf(deviceTypeIndex);
    if (hardwareCode.IsEmpty()) {
        log.Write(TString(u"Settings pages not built: unknown device type ") +
                  TString(static_cast<int32_t>(deviceTypeIndex)));
        return false;
    }
    const std::optional<QJsonObject> description =
        LoadInterfaceDescription(InterfaceDescriptionPath(), log);
    if (!description)
        return false;
    const QJsonValue structure = (*description)[u"Structure"];
    if (!structure.isArray()) {
        log.Write(u"Interface description has no \"Structure\" list");
        return false;
    }
    {
        HiddenWhileBuilding hidden(pages);
        PageBuilder builder(PageBuildContext{pages, model, scrolling, events, log},
                            (*description)[u"Templates"].toObject(), hardwareCode, Version());
        builder.Build(pages, structure.toArray(), 0, nullptr);
    }
    for (const QString& problem : vocabulary.Load((*description)[u"Voices"]))
        log.Write(u"Interface description: " + ToTString(problem));
    return true;
}

TString SettingsPages::Version() const {
    const TString version = hooks.configVersion ? hooks.configVersion() : TString();
    return version.IsEmpty() ? TString(versionWithoutDevice) : version;
}

void SettingsPages::ReturnToField(QLineEdit* edit) {
    // Runs once the page switch that hid the field is over.
    QTimer::singleShot(0, edit, [this, edit] {
        for (int index = firstGeneratedPage; index < pages->count(); ++index)
            if (pages->widget(index)->isAncestorOf(edit))
                pages->setCurrentIndex(index);
        edit->setFocus(Qt::OtherFocusReason);
    });
}

void SettingsPages::ComboBoxSelect(QComboBox* list) {
    model.MarkModified(list);
}

void SettingsPages::CheckBoxMouseDown(QCheckBox* box) {
    model.MarkModified(box);
}

bool SettingsPages::LeaveFocusedField() {
    auto* edit = qobject_cast<QLineEdit*>(pages->window()->focusWidget());
    if (!edit || !model.NumberOf(edit))
        return true;
    if (!fields.Edit11Exit(edit))
        return false;
    // The field keeps the focus: what it holds now is what it was entered with.
    fields.EditEnter(edit);
    return true;
}
