#include "sim/model/RadioMessages.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr uint8_t ArmCommand = 1;
constexpr uint8_t DisarmCommand = 2;
constexpr uint8_t BatteryBase = 128; // + level 0..15
constexpr uint8_t GuardOn = 144;
constexpr uint8_t GuardOff = 146;
constexpr uint8_t HoodOpen = 148;
constexpr uint8_t HoodClosed = 149;
constexpr uint8_t SignalLevel = 0xB0;   // 1 byte: dBm = signed byte / 2 - 74
constexpr uint8_t SupplyVoltage = 0xB4; // 1 byte: volts = byte * 3.75 / 256
constexpr uint8_t Temperature = 0xC0;   // 2 bytes little-endian, tenths of a kelvin

// A small repeating wobble so that consecutive reports differ a little.
int Wobble(uint32_t reports) {
    constexpr int offsets[] = {0, 3, -2, 1, -1};
    return offsets[reports % std::size(offsets)];
}

// Full at first, one step down every 30 reports, never below a third.
uint8_t Battery(uint32_t reports) {
    constexpr uint32_t Full = 15;
    constexpr uint32_t Lowest = 5;
    return static_cast<uint8_t>(BatteryBase + Full - std::min(reports / 30, Full - Lowest));
}

// Around -60 dBm.
std::vector<uint8_t> Signal(uint32_t reports) {
    return {SignalLevel, static_cast<uint8_t>(28 + Wobble(reports))};
}

std::vector<uint8_t> RemoteItems(uint32_t reports) {
    std::vector<uint8_t> items{reports % 2 == 0 ? ArmCommand : DisarmCommand, Battery(reports)};
    const std::vector<uint8_t> signal = Signal(reports);
    items.insert(items.end(), signal.begin(), signal.end());
    return items;
}

// Guard changes every fourth report, the hood opens now and then; supply about 3.0 V.
std::vector<uint8_t> AlarmModuleItems(uint32_t reports) {
    std::vector<uint8_t> items{(reports / 4) % 2 == 0 ? GuardOn : GuardOff,
                               reports % 7 == 6 ? HoodOpen : HoodClosed, Battery(reports),
                               SupplyVoltage, static_cast<uint8_t>(205 + Wobble(reports))};
    const std::vector<uint8_t> signal = Signal(reports);
    items.insert(items.end(), signal.begin(), signal.end());
    return items;
}

// About 22.5 °C, moving by tenths of a degree.
std::vector<uint8_t> ThermometerItems(uint32_t reports) {
    const int tenthsOfKelvin = 2955 + 2 * Wobble(reports);
    std::vector<uint8_t> items{Battery(reports), Temperature,
                               static_cast<uint8_t>(tenthsOfKelvin & 0xFF),
                               static_cast<uint8_t>(tenthsOfKelvin >> 8)};
    const std::vector<uint8_t> signal = Signal(reports);
    items.insert(items.end(), signal.begin(), signal.end());
    return items;
}

std::vector<uint8_t> ValidMessage(const RadioPeripheral& peripheral) {
    switch (peripheral.kind) {
    case RadioKind::Remote:
        return RemoteItems(peripheral.reports);
    case RadioKind::AlarmModule:
        return AlarmModuleItems(peripheral.reports);
    case RadioKind::Thermometer:
        return ThermometerItems(peripheral.reports);
    }
    return {};
}

} // namespace

TString RadioPeripheral::Caption() const {
    const TString marker(kind == RadioKind::Thermometer ? u"%" : u"!");
    return marker + TString(number) + marker;
}

TString RadioPeripheral::Type() const {
    switch (kind) {
    case RadioKind::Remote:
        return TString(u"TW2");
    case RadioKind::AlarmModule:
        return TString(u"AM");
    case RadioKind::Thermometer:
        return TString(u"TW1");
    }
    return {};
}

// Every message ends with the signal level, a valued item, so cutting its last byte leaves the
// value incomplete.
std::vector<uint8_t> RadioMessage(const RadioPeripheral& peripheral, RadioFault fault) {
    std::vector<uint8_t> message = ValidMessage(peripheral);
    if (fault == RadioFault::ZeroCode)
        message.insert(message.begin() + 1, 0);
    else if (fault == RadioFault::CutValue)
        message.pop_back();
    return message;
}

TString RadioLine(const RadioPeripheral& peripheral, const std::vector<uint8_t>& message) {
    TString line = TString(u"#R:") + peripheral.Caption() + u" " + peripheral.Type() + u" :";
    for (size_t i = 0; i < message.size(); ++i) {
        if (i > 0)
            line += TString(u" ");
        line += TString(static_cast<uint32_t>(message[i]));
    }
    return line + u"$";
}
