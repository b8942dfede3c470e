#include "sim/model/DeviceModel.h"

#include <utility>

DeviceModel::DeviceModel(DeviceOptions options) : options(std::move(options)) {}

void DeviceModel::Receive(const uint8_t*, size_t, int) {}

std::vector<uint8_t> DeviceModel::TakeOutput() { return std::exchange(output, {}); }

void DeviceModel::Advance(uint32_t) {}

bool DeviceModel::Unplugged() const { return unplugged; }

const std::vector<TString>& DeviceModel::ReceivedCommands() const { return receivedCommands; }

void DeviceModel::SetParameter(int, const TString&) {}

TString DeviceModel::Parameter(int) const { return TString(); }

void DeviceModel::EmitUnsolicitedLine(const TString&) {}

const DeviceOptions& DeviceModel::Options() const { return options; }
