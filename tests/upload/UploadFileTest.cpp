// File preparation by hardware version: hexadecimal firmware text, type-and-size headers and the
// sound set's name.
#include "upload/UploadFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Of(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

struct PreparationCase {
    const char* name;
    int32_t hardwareVersion;
    UploadKind kind;
    Bytes file;
    Bytes expected;
    uint8_t contentType;
};

class Preparation : public testing::TestWithParam<PreparationCase> {};

TEST_P(Preparation, GivesTheBytesTheDeviceExpects) {
    const PreparationCase& c = GetParam();
    const std::optional<PreparedFile> prepared =
        PrepareUploadFile(c.kind, c.file, c.hardwareVersion);
    ASSERT_TRUE(prepared);
    EXPECT_EQ(prepared->bytes, c.expected);
    EXPECT_EQ(prepared->contentType, c.contentType);
}

const Bytes Raw{0x10, 0x00, 0xFF, 0x41};

INSTANTIATE_TEST_SUITE_P(
    ByHardwareVersion, Preparation,
    testing::Values(
        PreparationCase{"NewerFirmwareHeader",
                        401,
                        UploadKind::Firmware,
                        Raw,
                        {0x02, 4, 0, 0, 0, 0x10, 0x00, 0xFF, 0x41},
                        2},
        PreparationCase{"NewerProfileHeader",
                        500,
                        UploadKind::Profile,
                        Raw,
                        {0x01, 4, 0, 0, 0, 0x10, 0x00, 0xFF, 0x41},
                        2},
        PreparationCase{"NewerSoundsAsTheyAre", 401, UploadKind::Sounds, Raw, Raw, 3},
        PreparationCase{"HexFirmware",
                        400,
                        UploadKind::Firmware,
                        Of("0a1B\r\n ff 7"),
                        {0x0A, 0x1B, 0xFF, 0x07, 0x00},
                        2},
        PreparationCase{"ElevenHexCharactersGiveFiveBytes",
                        350,
                        UploadKind::Firmware,
                        Of("0102030405F"),
                        {1, 2, 3, 4, 5},
                        2},
        PreparationCase{
            "HexStopsAtANonDigit", 50, UploadKind::Firmware, Of("01zz0203"), {0x01, 0, 0, 0}, 2},
        PreparationCase{
            "HardwareHundredReadsHex", 100, UploadKind::Firmware, Of("A0B1"), {0xA0, 0xB1}, 2},
        PreparationCase{"OlderProfileAsItIs", 300, UploadKind::Profile, Raw, Raw, 2},
        PreparationCase{"OlderSoundsNamed",
                        50,
                        UploadKind::Sounds,
                        Raw,
                        {'p', 's', 'n', 'd', 0, 0x10, 0x00, 0xFF, 0x41},
                        2},
        PreparationCase{"RequestDevicesFirmwareAsItIs", 101, UploadKind::Firmware, Of("A0B1"),
                        Of("A0B1"), 2},
        PreparationCase{"RequestDevicesSoundsAsTheyAre", 299, UploadKind::Sounds, Raw, Raw, 2}),
    [](const testing::TestParamInfo<PreparationCase>& info) { return info.param.name; });

TEST(Preparation, FailsForAFileWithoutBytes) {
    EXPECT_FALSE(PrepareUploadFile(UploadKind::Firmware, {}, 401));
    EXPECT_FALSE(PrepareUploadFile(UploadKind::Sounds, {}, 50));
    EXPECT_FALSE(PrepareUploadFile(UploadKind::Firmware, Of("7"), 350)) << "half a hex byte";
}

} // namespace
