#pragma once
// The simulated device at the far end of in-memory serial lines: opens a line to it for every
// discovery attempt and moves bytes both ways, as a USB serial port would, with the write pacing
// of a manual clock.
#include "link/Clock.h"
#include "link/LinkFrame.h"
#include "link/MemorySerialLine.h"
#include "link/PortDiscovery.h"
#include "link/WritePacer.h"
#include "session/PortTimer.h"
#include "sim/model/DeviceModel.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

class OnePortEnumerator : public PortEnumerator {
public:
    std::vector<PortCandidate> List() override {
        return {{TString(u"mem0"), TString(u"Memory port (MEM0)")}};
    }
};

class ModelLine {
public:
    explicit ModelLine(DeviceOptions options = {}) : model(std::move(options)), pacer(clock) {}

    // Opens a fresh line to the device; the earlier one stays with its port until that goes.
    PortOpener Opener() {
        return [this](const TString&, uint32_t&) {
            MemoryLinePair pair = MakeMemoryLine(&clock);
            end = pair.end;
            ++linesOpened;
            return std::move(pair.line);
        };
    }

    // Time passes for the device and the pacer's clock.
    void Advance(uint32_t ms) {
        clock.Advance(ms);
        model.Advance(ms);
    }

    // Moves bytes both ways until the line is quiet. Only posted events run (the ports' queued
    // input), so no real-time timer fires behind the manual clock's back.
    void Exchange() {
        for (int round = 0; round < 100; ++round) {
            pacer.ReleaseDue();
            bool moved = DeliverOutput();
            if (end) {
                for (const MemoryLineEnd::Written& written : end->TakeWritten()) {
                    moved = true;
                    if (silent)
                        continue;
                    model.Receive(written.bytes.data(), written.bytes.size(), written.baud);
                    if (IsUnanswered(written.bytes))
                        model.TakeOutput();
                    else
                        DeliverOutput();
                }
            }
            QCoreApplication::sendPostedEvents();
            if (!moved)
                return;
        }
    }

    // Lets time pass in 10 ms steps, firing the port timer (and ending its holds) whenever the
    // interval has passed on the manual clock; real-time timers never fire.
    void RunPortTimer(PortTimer& portTimer, uint32_t ms) {
        for (uint32_t step = 0; step < ms; step += StepMs) {
            Advance(StepMs);
            sinceHold = portTimer.Held() ? sinceHold + StepMs : 0;
            if (portTimer.Held() && Elapsed(sinceHold, *portTimer.HoldTimer()))
                portTimer.HoldEnded();
            sinceTimer += StepMs;
            if (portTimer.Timer()->isActive() && Elapsed(sinceTimer, *portTimer.Timer())) {
                sinceTimer = 0;
                portTimer.Timer1Timer();
            }
            Exchange();
        }
    }

    // One frame from the device, as if the model had sent it.
    void DeliverLine(const TString& line, bool final = true) {
        const std::vector<uint8_t> payload =
            LinkFrame::LinePayload(LinkFrame::TextPayload, line.ToNarrow());
        end->Deliver(LinkFrame::Build(payload.data(), payload.size(), final ? 1 : 0, 0));
        Exchange();
    }

    // Commands the device received, keep-alives left out.
    std::vector<std::u16string> Commands() const {
        std::vector<std::u16string> commands;
        for (const TString& command : model.ReceivedCommands()) {
            if (!command.IsEmpty())
                commands.push_back(command.Str());
        }
        return commands;
    }

    ManualClock clock;
    DeviceModel model;
    WritePacer pacer;
    OnePortEnumerator enumerator;
    std::shared_ptr<MemoryLineEnd> end;
    int linesOpened = 0;
    bool silent = false;                 // the device hears nothing
    std::set<std::u16string> unanswered; // commands the device hears but does not answer

protected:
    static constexpr uint32_t StepMs = 10;

private:
    bool DeliverOutput() {
        const std::vector<uint8_t> output = model.TakeOutput();
        if (output.empty() || silent || !end)
            return false;
        end->Deliver(output);
        return true;
    }

    bool IsUnanswered(const std::vector<uint8_t>& frame) const {
        if (frame.size() < LinkFrame::Overhead + 1)
            return false;
        const char* text = reinterpret_cast<const char*>(frame.data() + LinkFrame::HeaderSize);
        const std::string narrow(text, strnlen(text, frame.size() - LinkFrame::Overhead));
        return unanswered.count(TString(narrow.c_str()).Str()) > 0;
    }

    static bool Elapsed(uint32_t since, const QTimer& timer) {
        return since >= static_cast<uint32_t>(timer.interval());
    }

    uint32_t sinceTimer = 0;
    uint32_t sinceHold = 0;
};
