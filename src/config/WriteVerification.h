#pragma once
// What one write batch sent and what the device reported back for it. A parameter is confirmed
// when the reply to its read-back command (" #P<n>?" after " #S15=1", or the read-back appended
// to the write line of configurations before 1.58) holds the value sent; a different value, or no
// such reply by the end of the batch, leaves it unconfirmed.
#include "config/ParameterModel.h"
#include "support/TString.h"

#include <cstdint>
#include <string>
#include <vector>

struct WrittenParameter {
    enum class State { Waiting, Confirmed, Differs, Unanswered };

    int32_t number = 0;
    TString sent;         // the device text sent
    std::string line;     // the write line as it went on the wire (Windows-1251)
    std::string readBack; // the command whose reply confirms the value (Windows-1251)
    State state = State::Waiting;
    TString reported; // what the device reported, when it differs
};

// The result shown after a write.
struct WriteReport {
    int written = 0;                  // parameters whose write line was sent
    std::vector<int32_t> unconfirmed; // in number order
    int leftOut = 0;                  // Integer fields without a value, not sent
};

// Whether the device text the device reported holds the value sent, as the parameter's control
// would show it (numbers compare by value, check boxes by being set, texts exactly).
bool SameDeviceValue(const Parameter& parameter, const TString& sent, const TString& reported);

class WriteVerification {
public:
    WriteVerification(std::vector<WrittenParameter> parameters, int leftOut);

    // A "#P" reply for the parameter arrived while the awaited command was awaited. Returns
    // false when the verification keeps the value off the page: a reply to the write line
    // itself, or a read-back that differs from the value sent. Replies for parameters it does
    // not wait for are left to the ordinary reply handling (true).
    bool Replied(const Parameter& parameter, const TString& value, const std::string& awaited);
    // An awaited command went unanswered.
    void Unanswered(const std::string& command);
    // The batch is over: what is still waiting was not answered. Unconfirmed parameters are
    // marked for the next write; a differing value becomes the parameter's confirmed one.
    WriteReport Finish(ParameterModel& model);

private:
    WrittenParameter* Waiting(int32_t number, const std::string& command);

    std::vector<WrittenParameter> parameters;
    int leftOut;
};
