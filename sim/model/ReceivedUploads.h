#pragma once
// What the simulated boot loaders received: the image of the last completed upload of each kind,
// byte for byte as the programmer prepared it, so a test can compare it with the file it sent.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The kind as the device can tell it from the exchange. A sound set sent by the request protocol
// asks for "@profile.evc" like a profile and is filed as one.
enum class DeviceImage { Firmware, Profile, Sounds };

class ReceivedUploads {
public:
    void File(DeviceImage kind, std::vector<uint8_t> image);
    // Empty until an upload of that kind has completed.
    const std::vector<uint8_t>& Image(DeviceImage kind) const;
    int CompletedCount() const { return completed; }
    // The kind of the upload completed last (firmware before any).
    DeviceImage LastKind() const { return lastKind; }

private:
    std::array<std::vector<uint8_t>, 3> images;
    int completed = 0;
    DeviceImage lastKind = DeviceImage::Firmware;
};
