#pragma once
// The simulated Korvan device: answers framed commands the way the hardware does, with optional
// line faults, so the programmer can be exercised without a real device.
#include "sim/model/ReceivedUploads.h"
#include "support/TString.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class BootLoader;
class DeviceFirmware;
class LineFaults;

struct DeviceOptions {
    int hardwareVersion = 401; // "HV401" in the version line
    std::u16string configVersion = u"1.58";
    std::u16string serialNumber = u"860000000000001";
    int answerBaud = 0; // 0: answer at any rate; 9600/115200: only frames written at that rate
    int stopAfterCommands = 0;       // fault: stop answering after N commands (0: never)
    int dropEveryNthReply = 0;       // fault: drop every Nth reply frame (0: never)
    int corruptEveryNthFrame = 0;    // fault: flip a checksum byte in every Nth frame sent
    bool noiseBetweenFrames = false; // fault: junk bytes before every frame sent
    int unplugAfterMs = 0;           // fault: the line goes away after this much model time

    int exitDelayTenths = 300;    // guard exit delay after " #S0=1", register 0 counts it down
    int supplyTenthsOfVolt = 127; // register 6
    int gsmSignal = 17;           // " gsm?": level 0..31, operator, registration state digit
    std::u16string gsmOperator = u"XYZ";
    int gsmState = 1;
    std::vector<std::u16string> radioLines{}; // "#R" lines of the radio peripherals, sent in turn
    int radioEveryMs = 0; // one radio line per this much model time (0: only on demand)
    // The built-in radio peripherals (a remote, an alarm module, a thermometer, and those the
    // adding mode brings): each reports once per this much model time (0: they stay silent and
    // the adding mode brings none).
    int radioReportEveryMs = 0;
    int radioInvalidEvery = 0;       // every Nth peripheral report is a broken message (0: never)
    bool radioDeletionFails = false; // register 64 answers every deletion with a failure result

    // Boot loader; its generation follows hardwareVersion.
    int rejectPiece = 0; // fault: reject the Nth record or block of an upload (from 1; 0: none)
    bool rejectAlways = false;   // fault: reject that piece at every send, not only the first time
    int negativeOffset = -1;     // fault: a rejected "6"/"8" block's answer names this offset
                                 // (-1: the block's own)
    int capacityBytes = 1 << 20; // profile capacity in the prompt boot loader's block-size reply
    int busyMs = 0;          // the prompt boot loader reports busy (0x03) this long after a profile
    bool bootSilent = false; // the boot loader hears everything and answers nothing
};

class DeviceModel {
public:
    explicit DeviceModel(DeviceOptions options = {});
    ~DeviceModel();
    DeviceModel(const DeviceModel&) = delete;
    DeviceModel& operator=(const DeviceModel&) = delete;
    // Another device on the same line, as if the user swapped them: everything starts afresh.
    void Replace(DeviceOptions next);

    // Bytes the programmer wrote, with the line's baud rate at the moment they were written.
    void Receive(const uint8_t* bytes, size_t count, int lineBaud);
    // Everything the device has sent since the last call, ready for the wire: frames, and the
    // boot loader's unframed bytes.
    std::vector<uint8_t> TakeOutput();
    // Model time passes: exit-delay countdown of the guard, radio reports and adding mode, unplug
    // timer, boot loader waits.
    void Advance(uint32_t ms);
    // Model time until the device acts unasked (next radio line, unplugging, the boot loader's
    // busy period or giving up); none when it only answers. The countdowns of the status registers
    // need no wake-up: a read sees them as due.
    std::optional<uint32_t> MsUntilNextEvent() const;
    bool Unplugged() const;
    // Texts of the commands received so far, decoded from Windows-1251 (" ver", " #P5?", "" for a
    // keep-alive).
    const std::vector<TString>& ReceivedCommands() const;
    void SetParameter(int number, const TString& value);
    TString Parameter(int number) const;
    // Queues an unsolicited "#R" line as the radio peripherals send them.
    void EmitUnsolicitedLine(const TString& line);
    const DeviceOptions& Options() const;
    // The image of the last completed upload of that kind (empty: none yet), how many uploads
    // have completed and the kind of the last one.
    const std::vector<uint8_t>& ReceivedImage(DeviceImage kind) const;
    int CompletedUploads() const;
    DeviceImage LastUploadKind() const;

    // The parameter file (see ParameterStore); the revision changes with every stored value.
    bool LoadParameters(const TString& path);
    bool SaveParameters(const TString& path) const;
    uint32_t ParameterRevision() const;

private:
    void ScanFrames();
    void HandleFrame(const uint8_t* payload, size_t length);
    void SendLines(const std::vector<TString>& lines, bool lastIsFinal);
    void SendFrame(const std::vector<uint8_t>& payload, uint8_t kind);
    void EmitDueRadioLines(uint32_t ms, bool firmwareRuns);
    void EmitUnsolicitedLines(const std::vector<TString>& lines);

    DeviceOptions options;
    std::unique_ptr<DeviceFirmware> firmware;
    std::unique_ptr<LineFaults> faults;
    ReceivedUploads uploads;
    std::unique_ptr<BootLoader> bootLoader;
    std::vector<TString> receivedCommands;
    std::vector<uint8_t> receiveBuffer;
    std::vector<uint8_t> output;
    uint64_t elapsedMs = 0;
    uint32_t radioElapsedMs = 0;
    size_t nextRadioLine = 0;
    bool unplugged = false;
};
