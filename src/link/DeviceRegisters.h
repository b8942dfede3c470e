#pragma once
// The device's status registers, read with " #S<n>?" and written with " #S<n>=<value>"; the
// program and the simulated device share these numbers.
namespace DeviceRegister {

constexpr int Guard = 0;          // 0 off, 1 on, otherwise the exit delay in tenths of a second
constexpr int SupplyVoltage = 6;  // tenths of a volt
constexpr int SerialNumber = 54;  // read-only
constexpr int RadioAdding = 63;   // seconds left of the radio adding mode
constexpr int RadioDeletion = 64; // a radio device's number to delete; reads "<number> <result>"

} // namespace DeviceRegister
