#pragma once
// The numbered configuration parameters, each bound to the one input control that shows it.
// The value lives in the control; the model converts to and from device text on demand.
#include "support/TString.h"

#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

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

class ParameterModel {
public:
    void SetNumberSource(std::vector<int32_t> list) { numberSource.Set(std::move(list)); }
    int NumbersRemaining() const { return numberSource.Remaining(); }

    // Each returns the number drawn, or none (and registers nothing) when the list is exhausted.
    std::optional<int32_t> RegisterEdit(QLineEdit* control, SpecialKind special,
                                        std::optional<EditLimits> limits = std::nullopt);
    std::optional<int32_t> RegisterCombo(QComboBox* control, std::vector<int32_t> values = {});
    std::optional<int32_t> RegisterCheck(QCheckBox* control);

    Parameter* FindParameter(int32_t number);
    const ParameterMap& Parameters() const { return parameters; }
    std::optional<int32_t> NumberOf(const QWidget* control) const;
    void MarkModified(const QWidget* control);
    // Forgets every parameter and control association, and the number list with them.
    void Clear();

private:
    std::optional<int32_t> Register(Parameter parameter);

    ParameterMap parameters;
    ControlIndex controls;
    NumberSource numberSource;
};

int32_t ComboValue(const Parameter& parameter);
void SetComboValue(const Parameter& parameter, int32_t value);
TString DeviceText(const Parameter& parameter);
void ApplyDeviceText(const Parameter& parameter, const TString& text);
