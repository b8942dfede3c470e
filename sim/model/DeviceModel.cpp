/*
 * Simulates the device end of the link. Bytes the programmer writes collect in a receive buffer
 * and are either cut into frames or handed to the boot loader's unframed exchange. Each command
 * frame is answered with the firmware's reply lines, sent as frames through the line faults into
 * an output buffer that TakeOutput drains. Advance drives model time: the unplug timer, firmware
 * reports, boot loader waits and the rotating radio lines. MsUntilNextEvent tells the caller how
 * far time may jump before the device acts unasked. Replace rebuilds firmware, faults and boot
 * loader and clears every buffer and counter; the constructor runs it too.
 */
#include "sim/model/DeviceModel.h"

#include "link/LinkFrame.h"
#include "sim/model/BootLoader.h"
#include "sim/model/DeviceFirmware.h"
#include "sim/model/LineFaults.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace {

// Kind byte given to LinkFrame::Build: MoreToCome marks a line with more to follow, FinalFrame
// ends a reply.
constexpr uint8_t MoreToCome = 0;
constexpr uint8_t FinalFrame = 1;
constexpr std::string_view PresenceText = "Korvan";
// Payload kind byte and terminating NUL around the line text.
constexpr size_t MaxLineBytes = LinkFrame::MaxPayload - 2;

// Longer lines lose their tail rather than spreading over several frames, so each line stays one
// frame.
std::vector<uint8_t> TextLinePayload(const TString& line) {
    std::string narrow = line.ToNarrow(1251);
    narrow.resize(std::min(narrow.size(), MaxLineBytes));
    return LinkFrame::LinePayload(LinkFrame::TextPayload, narrow);
}

TString CommandText(const uint8_t* payload, size_t length) {
    // The text ends at the first NUL, or at the payload's end when there is none; bytes after the
    // NUL are ignored.
    const size_t textLength = std::find(payload, payload + length, 0) - payload;
    return TString(FromCp1251(reinterpret_cast<const char*>(payload), textLength));
}

} // namespace

DeviceModel::DeviceModel(DeviceOptions options) {
    Replace(std::move(options));
}

// Options are stored first because the new firmware and boot loader are built from the member, not
// the parameter. The boot loader's payloads go out as final frames through the line faults, while
// its raw bytes go straight to the output, untouched by faults.
void DeviceModel::Replace(DeviceOptions next) {
    options = std::move(next);
    firmware = std::make_unique<DeviceFirmware>(options);
    faults = std::make_unique<LineFaults>(options.dropEveryNthReply, options.corruptEveryNthFrame,
                                          options.noiseBetweenFrames);
    // Reset before MakeBootLoader, which is handed uploads by reference and files completed images
    // into it.
    uploads = {};
    bootLoader = MakeBootLoader(
        options,
        {[this](const std::vector<uint8_t>& payload) { SendFrame(payload, FinalFrame); },
         [this](const std::vector<uint8_t>& bytes) {
             output.insert(output.end(), bytes.begin(), bytes.end());
         }},
        uploads);
    receivedCommands.clear();
    receiveBuffer.clear();
    output.clear();
    elapsedMs = 0;
    radioElapsedMs = 0;
    nextRadioLine = 0;
    unplugged = false;
}

DeviceModel::~DeviceModel() = default;

// Bytes written at another rate than the device's arrive as garbage, and a frame they cut
// into is lost with them.
void DeviceModel::Receive(const uint8_t* bytes, size_t count, int lineBaud) {
    // Once unplugged, everything written is discarded.
    if (unplugged)
        return;
    // The mismatch also throws away any partial frame already buffered, so a frame cut by a rate
    // change is lost.
    if (options.answerBaud != 0 && lineBaud != options.answerBaud) {
        receiveBuffer.clear();
        return;
    }
    receiveBuffer.insert(receiveBuffer.end(), bytes, bytes + count);
    // A frame may hand the line to the boot loader's unframed exchange and back again, so the
    // buffer is consumed by whichever of the two holds the line.
    while (!receiveBuffer.empty()) {
        if (!bootLoader->TakesRawBytes()) {
            ScanFrames();
            // The boot loader still does not hold the line, so anything left is an incomplete
            // frame waiting for more bytes.
            if (!bootLoader->TakesRawBytes())
                return;
        }
        // ReceiveRaw reports how many bytes it used; it stops early when it releases the line.
        const size_t taken = bootLoader->ReceiveRaw(receiveBuffer.data(), receiveBuffer.size());
        receiveBuffer.erase(receiveBuffer.begin(),
                            receiveBuffer.begin() + static_cast<std::ptrdiff_t>(taken));
    }
}

// Stops right after a frame that hands the line to the boot loader, keeping what follows it.
void DeviceModel::ScanFrames() {
    size_t consumed = 0;
    const LinkFrame::ScanResult scan = LinkFrame::Scan(
        receiveBuffer.data(), receiveBuffer.size(),
        [this, &consumed](const LinkFrame::Frame& frame) {
            HandleFrame(frame.payload, frame.length);
            // End of the frame just handled: the payload's offset, plus its length, plus Overhead
            // less HeaderSize.
            consumed = static_cast<size_t>(frame.payload - receiveBuffer.data()) + frame.length +
                       LinkFrame::Overhead - LinkFrame::HeaderSize;
            // Returning false stops the scan once the boot loader took the line, so the bytes
            // after this frame stay buffered for ReceiveRaw.
            return !bootLoader->TakesRawBytes();
        },
        [] {});
    // The scan ran to the end: keepFrom marks where the unused bytes start, and everything before
    // it is dropped.
    if (!scan.stopped)
        consumed = scan.keepFrom;
    receiveBuffer.erase(receiveBuffer.begin(),
                        receiveBuffer.begin() + static_cast<std::ptrdiff_t>(consumed));
}

void DeviceModel::HandleFrame(const uint8_t* payload, size_t length) {
    // The boot loader looks at every non-empty frame first; a frame it claims is neither recorded
    // nor answered as a command.
    if (length == 0 || bootLoader->HandleFrame(payload, length))
        return;
    const TString command = CommandText(payload, length);
    // Recorded even when the device has stopped answering, so ReceivedCommands also shows commands
    // sent into silence.
    receivedCommands.push_back(command);
    // Example: with stopAfterCommands 3, commands 1 to 3 are answered and the fourth and later get
    // nothing.
    const bool answering =
        options.stopAfterCommands <= 0 ||
        receivedCommands.size() <= static_cast<size_t>(options.stopAfterCommands);
    if (!answering)
        return;
    // An empty command is the keep-alive; it is answered with the presence payload in one final
    // frame.
    if (command.IsEmpty()) {
        SendFrame(LinkFrame::LinePayload(LinkFrame::PresencePayload, std::string(PresenceText)),
                  FinalFrame);
        return;
    }
    // When the firmware returns no lines, no frame is sent.
    SendLines(firmware->Execute(command), true);
}

void DeviceModel::SendLines(const std::vector<TString>& lines, bool lastIsFinal) {
    for (size_t i = 0; i < lines.size(); ++i) {
        // Example: three lines with lastIsFinal give kinds 0, 0, 1; unsolicited lines are all 0.
        const bool final = lastIsFinal && i + 1 == lines.size();
        SendFrame(TextLinePayload(lines[i]), final ? FinalFrame : MoreToCome);
    }
}

// The device never sets the flags byte: the programmer drops frames whose flags are 1.
void DeviceModel::SendFrame(const std::vector<uint8_t>& payload, uint8_t kind) {
    // Every framed output passes the faults: replies, presence answers, boot loader payloads and
    // unsolicited lines.
    const std::vector<uint8_t> wire =
        faults->Apply(LinkFrame::Build(payload.data(), payload.size(), kind, 0));
    output.insert(output.end(), wire.begin(), wire.end());
}

std::vector<uint8_t> DeviceModel::TakeOutput() {
    // Leaves the output empty, so each byte is handed out once.
    return std::exchange(output, {});
}

void DeviceModel::Advance(uint32_t ms) {
    if (unplugged)
        return;
    elapsedMs += ms;
    // Unplugging also discards output not yet taken.
    if (options.unplugAfterMs > 0 && elapsedMs >= static_cast<uint64_t>(options.unplugAfterMs)) {
        unplugged = true;
        output.clear();
        return;
    }
    // The firmware's reports fall silent while the boot loader owns the line unframed.
    const bool firmwareRuns = !bootLoader->TakesRawBytes();
    // The firmware always advances so its timers keep running; only its reports are dropped while
    // the boot loader holds the line.
    const std::vector<TString> reports = firmware->Advance(ms);
    if (firmwareRuns)
        EmitUnsolicitedLines(reports);
    bootLoader->Advance(ms);
    EmitDueRadioLines(ms, firmwareRuns);
}

void DeviceModel::EmitDueRadioLines(uint32_t ms, bool firmwareRuns) {
    if (options.radioEveryMs <= 0 || options.radioLines.empty())
        return;
    const uint32_t period = static_cast<uint32_t>(options.radioEveryMs);
    // One line per full period, with the remainder carried over: period 1000, 300 carried and 2500
    // passing give 2800, two lines and 800 left. The rotation advances even while silent, so
    // skipped lines are not sent later.
    for (radioElapsedMs += ms; radioElapsedMs >= period; radioElapsedMs -= period) {
        if (firmwareRuns)
            EmitUnsolicitedLine(TString(options.radioLines[nextRadioLine]));
        nextRadioLine = (nextRadioLine + 1) % options.radioLines.size();
    }
}

std::optional<uint32_t> DeviceModel::MsUntilNextEvent() const {
    if (unplugged)
        return std::nullopt;
    std::optional<uint32_t> due;
    // Cannot underflow: Advance unplugs as soon as elapsedMs reaches unplugAfterMs.
    if (options.unplugAfterMs > 0)
        due = static_cast<uint32_t>(static_cast<uint64_t>(options.unplugAfterMs) - elapsedMs);
    if (options.radioEveryMs > 0 && !options.radioLines.empty()) {
        // Positive, because EmitDueRadioLines always leaves radioElapsedMs below the period.
        const uint32_t radioDue = static_cast<uint32_t>(options.radioEveryMs) - radioElapsedMs;
        due = std::min(due.value_or(radioDue), radioDue);
    }
    if (const std::optional<uint32_t> reportDue = firmware->MsUntilNextReport())
        due = std::min(due.value_or(*reportDue), *reportDue);
    if (const std::optional<uint32_t> bootDue = bootLoader->MsUntilNextEvent())
        due = std::min(due.value_or(*bootDue), *bootDue);
    return due;
}

bool DeviceModel::Unplugged() const {
    return unplugged;
}

const std::vector<TString>& DeviceModel::ReceivedCommands() const {
    return receivedCommands;
}

void DeviceModel::SetParameter(int number, const TString& value) {
    firmware->Parameters().Set(number, value);
}

TString DeviceModel::Parameter(int number) const {
    return firmware->Parameters().Get(number);
}

// A radio report is no reply: it goes out in a frame that is not final, so it cannot complete
// a command the programmer is still waiting for.
void DeviceModel::EmitUnsolicitedLine(const TString& line) {
    EmitUnsolicitedLines({line});
}

void DeviceModel::EmitUnsolicitedLines(const std::vector<TString>& lines) {
    // Checked here because EmitUnsolicitedLine is public and may be called after the line went
    // away.
    if (!unplugged)
        SendLines(lines, false);
}

const DeviceOptions& DeviceModel::Options() const {
    return options;
}

bool DeviceModel::LoadParameters(const TString& path) {
    return firmware->Parameters().Load(path);
}

bool DeviceModel::SaveParameters(const TString& path) const {
    return firmware->Parameters().Save(path);
}

uint32_t DeviceModel::ParameterRevision() const {
    return firmware->Parameters().Revision();
}

const std::vector<uint8_t>& DeviceModel::ReceivedImage(DeviceImage kind) const {
    return uploads.Image(kind);
}

int DeviceModel::CompletedUploads() const {
    return uploads.CompletedCount();
}

DeviceImage DeviceModel::LastUploadKind() const {
    return uploads.LastKind();
}
