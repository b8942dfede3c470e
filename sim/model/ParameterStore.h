#pragma once
// The device's numbered configuration parameters. A number never written reads as its factory
// default, so a fresh simulator answers every parameter the settings pages ask for.
#include "support/TString.h"

#include <cstdint>
#include <map>

class ParameterStore {
public:
    TString Get(int number) const;
    void Set(int number, const TString& value);

    // The file holds one "number=value" line per stored parameter, Windows-1251, with "\\", "\n"
    // and "\r" escaped so that any value survives the round trip.
    bool Load(const TString& path);
    bool Save(const TString& path) const;

    // Changes with every Set, so the owner can tell when the file is out of date.
    uint32_t Revision() const { return revision; }

private:
    static TString FactoryDefault(int number);

    std::map<int, TString> values;
    uint32_t revision = 0;
};
