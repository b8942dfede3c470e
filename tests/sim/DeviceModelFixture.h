#pragma once
// A device model driven with whole command frames, for the model-level tests.
#include "sim/SimFrames.h"
#include "sim/model/DeviceModel.h"

#include <gtest/gtest.h>
#include <memory>

using Lines = std::vector<TString>;
inline constexpr int AnyRate = 115200;

class DeviceModelTest : public testing::Test {
protected:
    void Start(DeviceOptions options) { model = std::make_unique<DeviceModel>(std::move(options)); }

    DecodedOutput Send(const TString& command, int baud = AnyRate) {
        const std::vector<uint8_t> frame = CommandFrame(command);
        model->Receive(frame.data(), frame.size(), baud);
        return Decode(model->TakeOutput());
    }

    Lines Ask(const TString& command) { return Send(command).Lines(); }

    // What the device sends unasked in this much model time.
    DecodedOutput Wait(uint32_t ms) {
        model->Advance(ms);
        return Decode(model->TakeOutput());
    }

    std::unique_ptr<DeviceModel> model = std::make_unique<DeviceModel>();
};
