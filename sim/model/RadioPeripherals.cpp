#include "sim/model/RadioPeripherals.h"

#include "sim/model/DeviceModel.h"
#include "sim/model/RadioAssignments.h"

#include <algorithm>

namespace {

const char16_t* const DeletionDone = u" 0";
const char16_t* const DeletionFailed = u" 1";

// New devices take the kinds in this order, after the three the device starts with.
constexpr RadioKind NewDeviceKinds[] = {RadioKind::Remote, RadioKind::Thermometer,
                                        RadioKind::AlarmModule};

constexpr int FirstNewNumber = 4;
// Keeps the milliseconds within range; the programmer asks for 60.
constexpr int MaxAddingSeconds = 24 * 60 * 60;

uint32_t CountDown(uint32_t left, uint32_t ms) {
    return left > ms ? left - ms : 0;
}

} // namespace

RadioPeripherals::RadioPeripherals(const DeviceOptions& options, ParameterStore& parameters)
    : options(options), parameters(parameters), peripherals{{1, RadioKind::Remote},
                                                            {2, RadioKind::AlarmModule},
                                                            {3, RadioKind::Thermometer}} {}

void RadioPeripherals::StartAdding(int seconds) {
    addingLeftMs = static_cast<uint32_t>(std::clamp(seconds, 0, MaxAddingSeconds)) * 1000;
    // A silent peripheral set learns nothing either, so a model without reports sends nothing
    // unasked.
    const bool learns = addingLeftMs > 0 && options.radioReportEveryMs > 0;
    newDeviceInMs = learns ? std::optional<uint32_t>(NewDeviceAfterMs) : std::nullopt;
}

int RadioPeripherals::AddingSecondsLeft() const {
    return static_cast<int>((addingLeftMs + 999) / 1000);
}

TString RadioPeripherals::Delete(int number) {
    if (options.radioDeletionFails)
        return TString(number) + DeletionFailed;
    std::erase_if(peripherals, [number](const RadioPeripheral& peripheral) {
        return peripheral.number == number;
    });
    RemoveDeviceFromAssignments(parameters, number);
    return TString(number) + DeletionDone;
}

std::vector<TString> RadioPeripherals::Advance(uint32_t ms) {
    std::vector<TString> lines;
    // The new device is heard as soon as it is learned, ahead of its turn.
    if (NewDeviceDue(ms))
        lines.push_back(AddNewDevice());
    else
        CountDownNewDevice(ms);
    addingLeftMs = CountDown(addingLeftMs, ms);

    if (options.radioReportEveryMs <= 0 || peripherals.empty())
        return lines;
    const uint32_t step = ReportStepMs();
    for (sinceReportMs += ms; sinceReportMs >= step; sinceReportMs -= step) {
        nextToReport %= peripherals.size();
        lines.push_back(Report(peripherals[nextToReport++]));
    }
    return lines;
}

std::optional<uint32_t> RadioPeripherals::MsUntilNextReport() const {
    std::optional<uint32_t> due;
    if (newDeviceInMs && *newDeviceInMs <= addingLeftMs)
        due = newDeviceInMs;
    if (options.radioReportEveryMs > 0 && !peripherals.empty()) {
        const uint32_t reportDue = ReportStepMs() - sinceReportMs;
        due = std::min(due.value_or(reportDue), reportDue);
    }
    return due;
}

// Each peripheral reports once per interval; the reports are spread evenly over it.
uint32_t RadioPeripherals::ReportStepMs() const {
    const auto count = static_cast<uint32_t>(peripherals.size());
    return std::max(static_cast<uint32_t>(options.radioReportEveryMs) / count, 1u);
}

// A device still to come is not learned once the adding mode has ended.
void RadioPeripherals::CountDownNewDevice(uint32_t ms) {
    if (newDeviceInMs && addingLeftMs > ms)
        *newDeviceInMs -= ms;
    else
        newDeviceInMs.reset();
}

// Only while the adding mode still runs when the delay is over.
bool RadioPeripherals::NewDeviceDue(uint32_t ms) const {
    return newDeviceInMs && *newDeviceInMs <= ms && *newDeviceInMs <= addingLeftMs;
}

TString RadioPeripherals::Report(RadioPeripheral& peripheral) {
    ++reportsSent;
    RadioFault fault = RadioFault::None;
    if (options.radioInvalidEvery > 0 &&
        reportsSent % static_cast<uint32_t>(options.radioInvalidEvery) == 0)
        fault = invalidSent++ % 2 == 0 ? RadioFault::ZeroCode : RadioFault::CutValue;
    const TString line = RadioLine(peripheral, RadioMessage(peripheral, fault));
    ++peripheral.reports;
    return line;
}

TString RadioPeripherals::AddNewDevice() {
    newDeviceInMs.reset();
    // Numbers only grow, so a deleted device's number is not given to a new one.
    const RadioKind kind = NewDeviceKinds[addedCount % std::size(NewDeviceKinds)];
    peripherals.push_back({FirstNewNumber + addedCount, kind});
    ++addedCount;
    return Report(peripherals.back());
}
