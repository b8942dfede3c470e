#pragma once
// The device's version line ("ver: Korvan GSM Конфигурация 1.58 HV401"): the configuration
// version and the hardware version it carries.
#include "support/TString.h"

#include <cstdint>
#include <optional>

// Lines that begin with "Версия" or "ver:".
bool IsVersionLine(const TString& line);

struct VersionNumbers {
    TString configVersion;
    // Absent when the line has no "HV": the hardware version known before stays.
    std::optional<int32_t> hardwareVersion;
};

// Empty when the line has no "Конфигурация".
std::optional<VersionNumbers> ParseVersionLine(const TString& line);
