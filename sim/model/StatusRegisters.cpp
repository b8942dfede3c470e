/*
 * Serves the status registers. A number with a special entry reads and writes through functions
 * bound in the constructor to the options, the guard state or the radio peripherals. Any other
 * number is stored as plain text and reads "0" until written. Arming the guard starts an exit
 * delay that Advance counts down before the guard turns on.
 */
#include "sim/model/StatusRegisters.h"

#include "link/DeviceRegisters.h"
#include "sim/model/DeviceModel.h"
#include "sim/model/RadioPeripherals.h"

#include <algorithm>

namespace {

// Rounds up: 1 ms left gives 1 tenth, 100 gives 1 and 101 gives 2.
uint32_t CeilDiv(uint32_t value, uint32_t divisor) {
    return (value + divisor - 1) / divisor;
}

uint32_t CountDown(uint32_t left, uint32_t ms) {
    return left > ms ? left - ms : 0;
}

} // namespace

StatusRegisters::StatusRegisters(const DeviceOptions& options, RadioPeripherals& radio)
    : options(options) {
    // The functions capture this, so a copied object would still act on the original; that is why
    // copying is deleted.
    special[DeviceRegister::Guard] = {[this] { return ReadGuard(); },
                                      [this](const TString& value) { WriteGuard(value); }};
    // An empty write function makes the register read-only. Write then ignores the value and
    // answers the current reading.
    special[DeviceRegister::SupplyVoltage] = {
        [this] { return TString(this->options.supplyTenthsOfVolt); }, {}};
    special[DeviceRegister::SerialNumber] = {[this] { return TString(this->options.serialNumber); },
                                             {}};
    special[DeviceRegister::RadioAdding] = {
        [&radio] { return TString(radio.AddingSecondsLeft()); },
        [&radio](const TString& value) { radio.StartAdding(value.ToInt()); }};
    // The device reports "<number> <result>"; result 0 means the radio device is gone.
    special[DeviceRegister::RadioDeletion] = {
        [this] { return lastDeletion; },
        [this, &radio](const TString& value) { lastDeletion = radio.Delete(value.ToInt()); }};
}

TString StatusRegisters::Read(int number) const {
    const auto found = special.find(number);
    if (found != special.end())
        return found->second.read();
    const auto stored = plain.find(number);
    return stored != plain.end() ? stored->second : TString(u"0");
}

TString StatusRegisters::Write(int number, const TString& value) {
    const auto found = special.find(number);
    if (found == special.end())
        plain[number] = value;
    else if (found->second.write)
        found->second.write(value);
    // Answering by a read means a read-only register returns its unchanged value, and the deletion
    // register returns the fresh result.
    return Read(number);
}

void StatusRegisters::Advance(uint32_t ms) {
    if (exitDelayLeftMs > 0) {
        exitDelayLeftMs = CountDown(exitDelayLeftMs, ms);
        // The guard turns on in the same step that the delay reaches zero. With no delay running,
        // Advance changes nothing.
        guardOn = exitDelayLeftMs == 0;
    }
}

// While the exit delay runs the register holds the tenths of a second still to go; the last
// tenth already reads 1, which is also the value once the guard is on.
TString StatusRegisters::ReadGuard() const {
    if (exitDelayLeftMs > 0)
        return TString(CeilDiv(exitDelayLeftMs, 100));
    return TString(guardOn ? 1 : 0);
}

void StatusRegisters::WriteGuard(const TString& value) {
    if (value.ToInt() == 0) {
        guardOn = false;
        exitDelayLeftMs = 0;
        return;
    }
    // Arming again while armed or counting down does not restart the delay.
    if (guardOn || exitDelayLeftMs > 0)
        return;
    // A negative option counts as zero. For example, 300 tenths gives 30000 ms, while 0 turns the
    // guard on at once.
    exitDelayLeftMs = static_cast<uint32_t>(std::max(options.exitDelayTenths, 0)) * 100;
    guardOn = exitDelayLeftMs == 0;
}
