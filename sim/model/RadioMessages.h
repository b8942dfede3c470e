#pragma once
// What the simulated radio peripherals say: the "#R" line of one report, with data bytes built from
// the radio message codes the programmer decodes (commands, states, battery, measured values).
#include "support/TString.h"

#include <cstdint>
#include <vector>

enum class RadioKind {
    Remote,      // key fob: guard commands
    AlarmModule, // guard and hood states, supply voltage
    Thermometer, // temperature
};

struct RadioPeripheral {
    int number = 0;
    RadioKind kind = RadioKind::Remote;
    uint32_t reports = 0; // reports sent so far; the readings drift with it

    // "!<number>!", or "%<number>%" for a thermometer, as the programmer's row captions are.
    TString Caption() const;
    TString Type() const;
};

// How a report is broken: a 0 code after the first item, or the last value cut short.
enum class RadioFault { None, ZeroCode, CutValue };

std::vector<uint8_t> RadioMessage(const RadioPeripheral& peripheral, RadioFault fault);
// "#R:<caption> <type> :<bytes in decimal, blank-separated>$"
TString RadioLine(const RadioPeripheral& peripheral, const std::vector<uint8_t>& message);
