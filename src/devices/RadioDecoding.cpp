/*
 * Splits a radio line into identifier, type and data bytes, and turns the bytes into text.
 * DecodeRadioData walks the bytes as items: the upper four bits of each code give the length of
 * its value, which is read little-endian. The code's text from the table is then joined with the
 * formatted value. Codes builds the table once, on first use.
 */
#include "devices/RadioDecoding.h"

#include "support/SimpleLog.h"

#include <array>
#include <cstdlib>

namespace {

constexpr int HeadLength = 3;
constexpr char16_t NoDevice = u'@';
constexpr char16_t DataEnd = u'$';

constexpr uint8_t FirstValueCode = 0xB0;
// Codes below 0xB0 carry no value; from there the upper nibble sets the length. 0xB4 has nibble 11
// and 1 byte, 0xC0 has 12 and 2 bytes, and 0xD0 has 13 and 4 bytes.
constexpr int ValueLengthShift = 11; // value length = 2 ^ (upper four bits − 11)

enum : uint8_t {
    SignalLevel = 0xB0,
    SignalQuality = 0xB1,
    SupplyVoltage = 0xB4,
    Temperature = 0xC0,
    FuelLevel = 0xC1,
    BConstant = 0xC2,
    Checksum = 0xD0,
};

constexpr uint8_t FirstBatteryCode = 128;
constexpr std::array<const char16_t*, 16> BatteryTexts = {
    u"состояние батареи 0 %",  u"состояние батареи 7 %",  u"состояние батареи 13 %",
    u"состояние батареи 20 %", u"состояние батареи 27 %", u"состояние батареи 33 %",
    u"состояние батареи 40 %", u"состояние батареи 47 %", u"состояние батареи 53 %",
    u"состояние батареи 60 %", u"состояние батареи 67 %", u"состояние батареи 73 %",
    u"состояние батареи 80 %", u"состояние батареи 87 %", u"состояние батареи 93 %",
    u"состояние батареи 100 %"};

using CodeTable = std::array<const char16_t*, 256>;

CodeTable MakeCodeTable() {
    CodeTable table{};
    table[1] = u"Постановка на охрану";
    table[2] = u"Снятие с охраны";
    table[6] = u"Функция пользователя 1";
    table[7] = u"Функция пользователя 2";
    table[9] = u"Тихая постановка на охрану";
    table[10] = u"Тихое снятие с охраны";
    table[11] = u"Функция пользователя 3";
    table[12] = u"Функция пользователя 4";
    table[13] = u"Запрос состояния блокировки";
    table[14] = u"Включение блокировки двигателя для бензонасоса";
    table[15] = u"Выключение блокировки двигателя для бензонасоса";
    table[16] = u"Отключение блокировки двигателя до связи с ЦБ";
    table[17] = u"Разрешение запроса инициализации блокировки двигателя";
    table[18] = u"Включение блокировки при старте (пассивный режим)";
    table[19] = u"Отключение блокировки при старте (активный режим)";
    table[20] = u"Запрос состояния замка капота";
    table[21] = u"Запрос текущей температуры для калибровки";
    table[22] = u"Перевод термодатчика в режим калибровки";
    table[23] = u"Включение блокировки двигателя для стартера";
    table[24] = u"Выключение блокировки двигателя для стартера";
    table[25] = u"Запрет управления блокировкой";
    table[26] = u"Разрешение управления блокировкой";
    table[126] = u"Тест частоты кварцевого резонатора";
    table[127] = u"Команда перехода в загрузчик";
    // Codes 128 to 143 take the 16 battery texts in order, so code 130 gets the third.
    for (size_t n = 0; n < BatteryTexts.size(); ++n)
        table[FirstBatteryCode + n] = BatteryTexts[n];
    table[144] = u"охрана включена";
    table[145] = u"охрана включена с нарушениями";
    table[146] = u"охрана отключена";
    table[148] = u"капот открыт";
    table[149] = u"капот закрыт";
    table[SignalLevel] = u"уровень сигнала ";
    table[SignalQuality] = u"качество сигнала ";
    table[SupplyVoltage] = u"Напряжение питания ";
    table[Temperature] = u"температура ";
    table[FuelLevel] = u"значение ДУТ ";
    table[BConstant] = u"B-константа ";
    table[Checksum] = u"исключающее ИЛИ ";
    return table;
}

const CodeTable& Codes() {
    // A function-local static builds the table once, on the first call.
    static const CodeTable table = MakeCodeTable();
    return table;
}

size_t ValueLength(uint8_t code) {
    return code < FirstValueCode ? 0 : size_t{1} << ((code >> 4) - ValueLengthShift);
}

// Little-endian; only the 1-, 2- and 4-byte ranges carry a value that is read.
uint32_t ReadValue(const uint8_t* bytes, size_t length) {
    if (length > sizeof(uint32_t))
        return 0;
    uint32_t value = 0;
    // Reads from the highest byte down, so the bytes 0x34 0x12 give 0x1234.
    for (size_t i = length; i-- > 0;)
        value = value << 8 | bytes[i];
    return value;
}

TString ValueText(uint8_t code, uint32_t value) {
    switch (code) {
    case SignalLevel: // dBm: the signed byte halved toward zero, less 74
        // For the byte 0xA0 (-96 as signed) this gives -48 - 74 = -122.
        return TString(static_cast<int32_t>(static_cast<int8_t>(value) / 2 - 74));
    case SupplyVoltage:
        // The raw value is scaled by 3.75/256, so 128 gives 1.875, which RoundTo2 then rounds.
        return TString(RoundTo2(value * 3.75 / 256));
    case Temperature: // tenths of a kelvin
        // 2980 tenths gives 298.0 - 273 = 25.
        return TString(value * 0.1 - 273);
    default:
        return TString(value);
    }
}

} // namespace

std::optional<RadioReply> ParseRadioReply(const TString& line) {
    // Skipping HeadLength characters passes "#R" and the character after it, so the identifier
    // starts at index 3.
    if (line.Length() <= HeadLength || line[HeadLength] == NoDevice)
        return std::nullopt;
    const TString blank(u" ");
    const int identifierEnd = line.Find(blank, HeadLength);
    const int typeEnd = identifierEnd < 0 ? -1 : line.Find(blank, identifierEnd + 1);
    if (typeEnd < 0)
        return std::nullopt;
    RadioReply reply;
    reply.identifier = line.SubString(HeadLength, identifierEnd - HeadLength);
    reply.type = line.SubString(identifierEnd + 1, typeEnd - identifierEnd - 1);
    const int marker = typeEnd + 1;
    // A reply with identifier and type but no data is returned when the line ends right after the
    // type's blank or the marker is "@".
    if (marker >= line.Length() || line[marker] == NoDevice)
        return reply;
    const int dataEnd = line.Find(TString(DataEnd), marker + 1);
    const int end = dataEnd < 0 ? line.Length() : dataEnd;
    // Each value starts after a blank; atol-like, so blanks before a value are skipped.
    for (int at = marker + 1; at > 0 && at < end; at = line.Find(blank, at) + 1)
        reply.data.push_back(static_cast<uint8_t>(line.SubString(at, end - at).ToInt()));
    return reply;
}

TString DecodeRadioData(const std::vector<uint8_t>& bytes, FileLogBase& log) {
    TString text;
    for (size_t at = 0; at < bytes.size();) {
        const uint8_t code = bytes[at++];
        const size_t length = ValueLength(code);
        // at never exceeds the size here, so the subtraction cannot wrap. A code 0, or too few
        // bytes left for the value, stops the walk.
        if (code == 0 || bytes.size() - at < length) {
            log.WriteData(TString(u"Incorrect radio data"), bytes.data(), bytes.size());
            break;
        }
        const uint32_t value = ReadValue(bytes.data() + at, length);
        if (length <= sizeof(uint32_t))
            at += length;
        const char16_t* entry = Codes()[code];
        if (!entry)
            continue;
        if (!text.IsEmpty())
            text += TString(u"; ");
        text += TString(entry);
        // The value text follows the code's text directly; the texts of value-carrying codes end
        // with a blank for that.
        if (length > 0)
            text += ValueText(code, value);
    }
    return text;
}
