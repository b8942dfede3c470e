#pragma once
// The device's radio peripherals: a remote, an alarm module and a thermometer to begin with. They
// report in turn, spread over the report interval; the adding mode (register 63) brings a new one
// after a few seconds (only while the set reports at all), and a deletion (register 64) silences
// one and clears its assignments.
#include "sim/model/RadioMessages.h"
#include "support/TString.h"

#include <cstdint>
#include <optional>
#include <vector>

struct DeviceOptions;
class ParameterStore;

class RadioPeripherals {
public:
    static constexpr uint32_t NewDeviceAfterMs = 5000;

    RadioPeripherals(const DeviceOptions& options, ParameterStore& parameters);

    // Register 63: seconds of adding mode; 0 stops it.
    void StartAdding(int seconds);
    int AddingSecondsLeft() const;
    // Register 64: forgets the device and answers "<number> <result>", result "0" on success.
    TString Delete(int number);

    // The "#R" lines that fall due in this much model time.
    std::vector<TString> Advance(uint32_t ms);
    std::optional<uint32_t> MsUntilNextReport() const;

private:
    uint32_t ReportStepMs() const;
    bool NewDeviceDue(uint32_t ms) const;
    void CountDownNewDevice(uint32_t ms);
    TString Report(RadioPeripheral& peripheral);
    TString AddNewDevice();

    const DeviceOptions& options;
    ParameterStore& parameters;
    std::vector<RadioPeripheral> peripherals;
    size_t nextToReport = 0;
    uint32_t sinceReportMs = 0;
    uint32_t reportsSent = 0;
    uint32_t invalidSent = 0;
    uint32_t addingLeftMs = 0;
    std::optional<uint32_t> newDeviceInMs;
    int addedCount = 0;
};
