#pragma once
// korvan-sim's command line: the simulated device's options and the program's own.
#include "sim/model/DeviceModel.h"

#include <QString>
#include <QStringList>

struct SimSettings {
    DeviceOptions device;
    QString parameterFile; // empty: parameters live only while the simulator runs
};

// Parses the arguments; --help prints the options and exits, a bad value returns false with a
// message.
bool ParseSimArguments(const QStringList& arguments, SimSettings& settings, QString& error);
