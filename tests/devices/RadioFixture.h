#pragma once
// The radio devices on a real list, with an edit for every unit parameter (user names 0–9,
// users' devices 20–29, zones 45–57 and, unless left out, thermometers 318–327) registered in a
// parameter model, on a session without a device. Messages are recorded; log.txt goes to a
// temporary folder.
#include "common/TempFolder.h"
#include "config/MessageSink.h"
#include "config/ParameterModel.h"
#include "devices/RadioDevices.h"
#include "link/PortDiscovery.h"
#include "qtsupport/QtText.h"
#include "session/DeviceSession.h"
#include "support/SimpleLog.h"

#include <QLineEdit>
#include <QStringList>
#include <QTreeWidget>
#include <QWidget>

#include <memory>
#include <vector>

class NoRadioPorts : public PortEnumerator {
public:
    std::vector<PortCandidate> List() override { return {}; }
};

class RecordedMessages : public MessageSink {
public:
    void ShowError(const QString& text, const QString& caption) override {
        shown << caption + QStringLiteral(": ") + text;
    }
    QStringList shown;
};

class RadioFixture {
public:
    explicit RadioFixture(bool thermometers = true) {
        std::vector<int32_t> numbers;
        for (const auto& [first, count] :
             std::vector<std::pair<int, int>>{{0, 10}, {20, 10}, {45, 13}, {318, 10}})
            if (thermometers || first != 318)
                for (int n = first; n < first + count; ++n)
                    numbers.push_back(n);
        model.SetNumberSource(numbers);
        for (size_t i = 0; i < numbers.size(); ++i)
            model.RegisterEdit(new QLineEdit(&page), SpecialKind::None);
        list.setColumnCount(7);
    }

    QLineEdit* Edit(int32_t number) {
        return static_cast<QLineEdit*>(model.FindParameter(number)->control);
    }
    QString Text(int32_t number) { return Edit(number)->text(); }
    void SetText(int32_t number, const QString& text) { Edit(number)->setText(text); }
    bool Modified(int32_t number) { return model.FindParameter(number)->modified; }
    void ForgetModifications() {
        for (const auto& [number, parameter] : model.Parameters())
            model.FindParameter(number)->modified = false;
    }
    // The user leaves the parameter's edit with the text.
    void Edited(int32_t number, const QString& text) {
        SetText(number, text);
        radio.Units().UnitParameterEdited(number);
    }

    QStringList Captions() {
        QStringList captions;
        for (int at = 0; at < radio.Rows().RowCount(); ++at)
            captions << radio.Rows().Row(at)->text(0);
        return captions;
    }
    // The row's sub-item, or "-" when there is no such row.
    QString Cell(const char16_t* caption, RadioColumn column) {
        const auto found = radio.Rows().Index().find(TString(caption).ToNarrow());
        if (found == radio.Rows().Index().end())
            return QStringLiteral("-");
        return ToQString(RadioDeviceList::SubItem(radio.Rows().Row(found->second), column));
    }
    QTreeWidgetItem* Row(const char16_t* caption) {
        return radio.Rows().FindOrAddRow(TString(caption));
    }
    std::string Log() const { return folder.ReadFile("log.txt"); }

    TempFolder folder;
    SimpleLog log;
    NoRadioPorts noPorts;
    PortDiscovery discovery{noPorts, {}, {}};
    DeviceSession session{discovery};
    QWidget page;
    ParameterModel model;
    QTreeWidget list;
    RecordedMessages messages;
    RadioDevices radio{session, model, &list, messages, log};
};
