#pragma once
// The device's "#S" status registers: guard with its exit delay, supply voltage, serial number,
// radio adding mode and deletion (handed to the radio peripherals), and plain storage for every
// other number.
#include "support/TString.h"

#include <cstdint>
#include <functional>
#include <map>

struct DeviceOptions;
class RadioPeripherals;

class StatusRegisters {
public:
    StatusRegisters(const DeviceOptions& options, RadioPeripherals& radio);
    StatusRegisters(const StatusRegisters&) = delete;
    StatusRegisters& operator=(const StatusRegisters&) = delete;

    TString Read(int number) const;
    // Returns the register's value after the write, which is what the device answers.
    TString Write(int number, const TString& value);
    void Advance(uint32_t ms);

private:
    struct Register {
        std::function<TString()> read;
        std::function<void(const TString&)> write; // empty: read-only, writes are ignored
    };

    void WriteGuard(const TString& value);
    TString ReadGuard() const;

    const DeviceOptions& options;
    std::map<int, Register> special;
    std::map<int, TString> plain;
    bool guardOn = false;
    uint32_t exitDelayLeftMs = 0;
    TString lastDeletion = TString(u"0");
};
