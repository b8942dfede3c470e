#pragma once
// What the settings files need from the main window: the device-type list, whether a device is
// connected, and its question and hint boxes. The window implements it; tests script it.
#include "support/TString.h"

#include <QString>

class SettingsWindow {
public:
    virtual ~SettingsWindow() = default;

    // Index of the entry selected in the device-type list (0: "Не известно").
    virtual int SelectedDeviceType() const = 0;
    // Selects an entry without running the list's change handling.
    virtual void SelectDeviceTypeQuietly(int index) = 0;
    // The device-type list entry for a hardware version in decimal; 0 when unknown.
    virtual int DeviceTypeFromHardware(const TString& hardwareVersion) const = 0;
    virtual bool DeviceConnected() const = 0;

    // A Yes/No question; true for Yes.
    virtual bool Ask(const QString& caption, const QString& text) = 0;
    virtual void Inform(const QString& caption, const QString& text) = 0;
};
