#pragma once
// Where the session hands the device's replies and its start and end: the parts of the program
// that understand them fill these in; an unset handler drops what it would get.
#include "support/TString.h"

#include <functional>

struct SessionHandlers {
    using LineHandler = std::function<void(const TString& line)>;

    LineHandler parameterReply; // "#P" lines: reading the configuration
    LineHandler statusReply;    // "#S" lines: the status panel
    LineHandler radioReply;     // "#R" lines: radio data
    LineHandler gsmReply;       // the reply to " gsm?"
    // After a version line: configuration version and hardware version as decimal text.
    std::function<void(const TString& configVersion, const TString& hardwareVersion)>
        identifyDevice;

    std::function<void()> batchDone;         // after the status text: rebuild the radio table
    std::function<void()> saveLastSettings;  // the session ends: keep the pages in "last.set"
    std::function<void()> clearRadioDevices; // the session ended: radio list and table
    std::function<void()> sessionEnded;      // the session ended: clear the settings question
};
