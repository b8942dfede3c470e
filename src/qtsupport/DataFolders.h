#pragma once
// Where the program's own data is read from: the interface description ("Interface") and the
// factory settings ("Configs"). The files the program writes stay in the working folder.
#include <QString>

// The working folder's data folder of that name when it has one (a build folder, the tests);
// otherwise the one installed with the program, found relative to the executable so that a
// moved installation still finds it; the working folder's name when neither exists.
QString DataFolder(const QString& name);
