#pragma once
// The numbered configuration parameters, each bound to the one input control that shows it.
// The value lives in the control; the model converts to and from device text on demand, and
// keeps what the device last confirmed, whether the next write sends the value and whether the
// user changed it. Every change of those is published, so the marks on the pages follow it.
#include "support/TString.h"

#include <QObject>

#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

class QString;
class QWidget;
class QLineEdit;
class QComboBox;
class QCheckBox;

enum class ParameterKind : int32_t { Edit = 0, Combo = 1, Check = 2 };
enum class SpecialKind : int32_t { None = 0, Integer = 1, Phone = 2, Voice = 3 };

struct Parameter {
    int32_t number = 0;
    ParameterKind kind = ParameterKind::Edit;
    SpecialKind special = SpecialKind::None;
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t offset = 0;
    bool modified = true;
    QWidget* control = nullptr; // owned by its settings page
    std::vector<int32_t> values;
    // The device text the device last reported for the parameter; none until it did.
    std::optional<TString> confirmed;
    // The user changed the value (edit, list, check box, radio assignment) since the last read,
    // write or file load.
    bool changedByUser = false;
};

// Where the values on the pages came from.
struct ValuesOrigin {
    enum class Source { NotRead, Device, File, FactorySettings, LastSettings };
    Source source = Source::NotRead;
    TString detail; // the device's serial number, the file's name or the hardware code
};

using ParameterMap = std::map<int32_t, Parameter>;
using ControlIndex = std::unordered_map<const QWidget*, int32_t>;

// Parameter numbers handed out in order to the controls being registered.
class NumberSource {
public:
    void Set(std::vector<int32_t> list);
    int Remaining() const { return static_cast<int>(numbers.size()) - cursor; }
    std::optional<int32_t> Next();

private:
    std::vector<int32_t> numbers;
    int32_t cursor = 0;
};

struct EditLimits {
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t offset = 0;
};

class ParameterModel : public QObject {
    Q_OBJECT

public:
    void SetNumberSource(std::vector<int32_t> list) { numberSource.Set(std::move(list)); }
    int NumbersRemaining() const { return numberSource.Remaining(); }

    // Each returns the number drawn, or none (and registers nothing) when the list is exhausted.
    std::optional<int32_t> RegisterEdit(QLineEdit* control, SpecialKind special,
                                        std::optional<EditLimits> limits = std::nullopt);
    std::optional<int32_t> RegisterCombo(QComboBox* control, std::vector<int32_t> values = {});
    std::optional<int32_t> RegisterCheck(QCheckBox* control);

    Parameter* FindParameter(int32_t number);
    const Parameter* FindParameter(int32_t number) const;
    const ParameterMap& Parameters() const { return parameters; }
    std::optional<int32_t> NumberOf(const QWidget* control) const;
    // The user changed the control's value: the next write sends it.
    void MarkModified(const QWidget* control);
    void MarkChangedByUser(Parameter& parameter);
    // Whether the next write sends the parameter; the user's change is kept.
    void SetModified(Parameter& parameter, bool modified);
    // The device reported or confirmed this device text: nothing is left to write.
    void SetConfirmed(Parameter& parameter, const TString& deviceText);
    // A file replaced the values: earlier changes of the user no longer count as such.
    void ForgetUserChanges();
    // Parameters the next write sends; of them, those the user changed.
    int ModifiedCount() const;
    int UserChangeCount() const;

    const ValuesOrigin& Origin() const { return origin; }
    void SetOrigin(ValuesOrigin from);

    // Forgets every parameter and control association, and the number list with them; the
    // values count as not read.
    void Clear();

signals:
    // The parameter's modified flag was set (also when it did not change, and at registration).
    void ModifiedChanged(int32_t number);
    void OriginChanged();
    // Every parameter is gone (the pages are being torn down).
    void Cleared();

private:
    std::optional<int32_t> Register(Parameter parameter);

    ParameterMap parameters;
    ControlIndex controls;
    NumberSource numberSource;
    ValuesOrigin origin;
};

int32_t ComboValue(const Parameter& parameter);
void SetComboValue(const Parameter& parameter, int32_t value);
// The caption the page shows for the parameter: its field's label, its check box's text, or its
// table cell's line and column; the number when there is none.
QString Caption(const Parameter& parameter);
// False for an Integer edit whose text is not a decimal number, the empty field included: it has
// nothing to send, and the device keeps its value.
bool HoldsValue(const Parameter& parameter);
TString DeviceText(const Parameter& parameter);
void ApplyDeviceText(const Parameter& parameter, const TString& text);
