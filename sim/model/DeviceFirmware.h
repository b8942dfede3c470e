#pragma once
// The device's command interpreter: a table of command texts and their handlers, each giving the
// reply lines (none: the device stays silent). New command families register with AddCommand.
#include "sim/model/ParameterStore.h"
#include "sim/model/RadioPeripherals.h"
#include "sim/model/StatusRegisters.h"
#include "support/TString.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

struct DeviceOptions;

class DeviceFirmware {
public:
    using Lines = std::vector<TString>;
    // Called with the text that follows the command's prefix.
    using Handler = std::function<Lines(const TString& argument)>;

    explicit DeviceFirmware(const DeviceOptions& options);

    // An exact command matches only its own text; a prefix command matches every text that
    // begins with it. The first matching entry wins.
    void AddCommand(const TString& text, bool exact, Handler handler);
    Lines Execute(const TString& command);
    // Model time passes; returns the lines the device sends unasked meanwhile.
    Lines Advance(uint32_t ms);
    std::optional<uint32_t> MsUntilNextReport() const { return radio.MsUntilNextReport(); }

    ParameterStore& Parameters() { return parameters; }
    const ParameterStore& Parameters() const { return parameters; }

private:
    struct Command {
        TString text;
        bool exact;
        Handler handler;
    };

    Lines VersionLine() const;
    Lines GsmLine() const;
    Lines ParameterCommand(const TString& argument);
    Lines RegisterCommand(const TString& argument);

    const DeviceOptions& options;
    ParameterStore parameters;
    RadioPeripherals radio;
    StatusRegisters registers;
    std::vector<Command> commands;
};
