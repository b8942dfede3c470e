// File preparation by hardware version: hexadecimal firmware text, type-and-size headers and the
// sound set's name.
#include "upload/UploadFile.h"
#include "qtsupport/QtText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Bytes = std::vector<uint8_t>;

// The text's bytes as they are, with no terminating zero added.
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
    // ::Preparation names the global variant type, which this suite's own name Preparation hides.
    // It holds a PreparedFile on success and a TString problem otherwise.
    const ::Preparation preparation = PrepareUploadFile(c.kind, c.file, c.hardwareVersion);
    const auto* prepared = std::get_if<PreparedFile>(&preparation);
    ASSERT_TRUE(prepared);
    EXPECT_EQ(prepared->bytes, c.expected);
    EXPECT_EQ(prepared->contentType, c.contentType);
}

// Holds a zero byte and 0xFF, so it cannot pass for hex text.
const Bytes Raw{0x10, 0x00, 0xFF, 0x41};

// The cases pin the version boundaries 100/101, 299/300 and 400/401. Above 400, firmware and
// profiles get a type byte and a 32-bit length, low byte first (4 gives 04 00 00 00), while sounds
// stay as they are with content type 3. Versions 300 to 400 and those up to 100 decode hex
// firmware. Versions 101 and 299 send files unchanged, and sounds at 50 are prefixed with "psnd"
// and a zero.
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
        PreparationCase{
            "HexFirmware", 400, UploadKind::Firmware, Of("0a1B ff07"), {0x0A, 0x1B, 0xFF, 0x07}, 2},
        // Line ends and blanks add nothing: exactly the bytes the digit pairs spell.
        PreparationCase{
            "HexWithCrLf", 350, UploadKind::Firmware, Of("0102\r\n0304\r\n"), {1, 2, 3, 4}, 2},
        PreparationCase{
            "HexWithLf", 350, UploadKind::Firmware, Of("0102\n0304\n"), {1, 2, 3, 4}, 2},
        PreparationCase{"HexWithBlankLinesAndTrailingBlanks",
                        50,
                        UploadKind::Firmware,
                        Of("\r\n01 02  \t\r\n\r\n\n0 3\n  "),
                        {1, 2, 3},
                        2},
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

// Passes a file name so messages can quote it. Returns "(prepared)" on success, so an unexpected
// success shows up as a plain string mismatch.
std::string Problem(UploadKind kind, const Bytes& file, int32_t hardwareVersion) {
    const ::Preparation preparation =
        PrepareUploadFile(kind, file, hardwareVersion, TString(u"fw.enc"));
    const auto* problem = std::get_if<TString>(&preparation);
    return problem ? ToQString(*problem).toStdString() : "(prepared)";
}

TEST(Preparation, RefusesAFileItCannotSendExactly) {
    const struct {
        Bytes file;
        int32_t hardwareVersion;
        const char* problem;
    } cases[] = {
        {{}, 401, "Файл не найден."},
        {{}, 50, "Файл не найден."},
        {Of(" \r\n"), 350, "Файл не найден."}, // no digits at all
        {Of("0102\r\n03zz"), 350,
         "Файл «fw.enc» не является шестнадцатеричным текстом: строка 2, позиция 3."},
        {Of(":10000000"), 50,
         "Файл «fw.enc» не является шестнадцатеричным текстом: строка 1, позиция 1."},
        {Of("0102030405F"), 350,
         "Файл «fw.enc»: нечётное число шестнадцатеричных цифр, цифра без пары: строка 1, "
         "позиция 11."},
        {Of("01\n2\n"), 100,
         "Файл «fw.enc»: нечётное число шестнадцатеричных цифр, цифра без пары: строка 2, "
         "позиция 1."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Problem(UploadKind::Firmware, c.file, c.hardwareVersion), c.problem)
            << std::string(c.file.begin(), c.file.end());
    EXPECT_EQ(Problem(UploadKind::Sounds, {}, 50), "Файл не найден.");
}

// The same bytes are judged differently by version. Binary at 350 is NotHexText, while hex at 401
// or 299 is HexTextForBytes because those versions expect bytes.
TEST(Preparation, FirmwareFormIsJudgedByTheGeneration) {
    const Bytes hex = Of("0A1B\r\nFF\r\n");
    const Bytes image{0x02, 0xFF, 0x00, 'x'};
    const struct {
        const Bytes& file;
        int32_t hardwareVersion;
        FirmwareForm form;
    } cases[] = {
        {hex, 350, FirmwareForm::AsExpected},      {hex, 50, FirmwareForm::AsExpected},
        {image, 350, FirmwareForm::NotHexText},    {image, 100, FirmwareForm::NotHexText},
        {image, 401, FirmwareForm::AsExpected},    {image, 150, FirmwareForm::AsExpected},
        {hex, 401, FirmwareForm::HexTextForBytes}, {hex, 299, FirmwareForm::HexTextForBytes},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckFirmwareForm(c.file, c.hardwareVersion), c.form) << c.hardwareVersion;
}

} // namespace
