#pragma once
// The simulated Korvan device: answers framed commands the way the hardware does, with optional
// line faults, so the programmer can be exercised without a real device.
#include "support/TString.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct DeviceOptions {
    int hardwareVersion = 401;            // "HV401" in the version line
    std::u16string configVersion = u"1.58";
    std::u16string serialNumber = u"860000000000001";
    int answerBaud = 0;                   // 0: answer at any rate; 9600/115200: only frames written at that rate
    int stopAfterCommands = 0;            // fault: stop answering after N commands (0: never)
    int dropEveryNthReply = 0;            // fault: drop every Nth reply frame (0: never)
    int corruptEveryNthFrame = 0;         // fault: flip a checksum byte in every Nth frame sent
    bool noiseBetweenFrames = false;      // fault: junk bytes before every frame sent
    int unplugAfterMs = 0;                // fault: the line goes away after this much model time
};

class DeviceModel {
public:
    explicit DeviceModel(DeviceOptions options = {});
    // Bytes the programmer wrote, with the line's baud rate at the moment they were written.
    void Receive(const uint8_t* bytes, size_t count, int lineBaud);
    // Everything the device has sent since the last call (framed, ready for the wire).
    std::vector<uint8_t> TakeOutput();
    // Model time passes: exit-delay countdown of the guard, unplug timer.
    void Advance(uint32_t ms);
    bool Unplugged() const;
    // Texts of the commands received so far, decoded from Windows-1251 (" ver", " #P5?", "" for a keep-alive).
    const std::vector<TString>& ReceivedCommands() const;
    void SetParameter(int number, const TString& value);
    TString Parameter(int number) const;
    // Queues an unsolicited "#R" line as the radio peripherals send them.
    void EmitUnsolicitedLine(const TString& line);
    const DeviceOptions& Options() const;

private:
    DeviceOptions options;
    std::vector<TString> receivedCommands;
    std::vector<uint8_t> output;
    std::vector<uint8_t> pending;
    std::vector<TString> parameters;
    bool unplugged = false;
};
