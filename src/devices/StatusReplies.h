#pragma once
// Parsing of the device's status replies: "#S" + register + ":" + value, and the GSM line
// "...Уровень сигнала=<level>,...Оператор=<name>, <state digit>...".
#include "support/TString.h"

#include <QString>

struct StatusReply {
    enum class Kind {
        Register,  // register and value below are valid
        NoColon,   // no ":" at or after index 3: the line is ignored
        BadNumber, // the register number is not a decimal integer
    };
    Kind kind = Kind::NoColon;
    int registerNumber = 0;
    TString valueText;
    int value = 0; // leading integer of valueText, as atol reads it
};

StatusReply ParseStatusReply(const TString& line);

struct GsmStatus {
    int signal = 0;
    TString operatorName;
    QString state;
};

// Every part that is missing leaves its result and all later ones at their empty start values.
GsmStatus ParseGsmReply(const TString& line);
