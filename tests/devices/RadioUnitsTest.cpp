// The radio device list's order and row index, and the unit parameters behind its zone, user
// and thermometer columns: filling, editing, assigning and removing, with the modified flags.
#include "devices/RadioFixture.h"

#include <gtest/gtest.h>

namespace {

// These are parameter numbers from the fixture's ranges. Zone10 (54) is the tenth zone, and
// AlarmButton (55) follows it in the same range.
constexpr int32_t Zone1 = 45, Zone2 = 46, Zone10 = 54, AlarmButton = 55;
constexpr int32_t User0Name = 0, User0 = 20, User1 = 21;
constexpr int32_t Thermometer1 = 318, Thermometer2 = 319, Thermometer3 = 320;

// Copies the narrow-caption-to-row index into QString keys so it can be compared with a literal
// map.
std::map<QString, int> IndexOf(RadioFixture& fixture) {
    std::map<QString, int> index;
    for (const auto& [key, at] : fixture.radio.Rows().Index())
        index[QString::fromLatin1(key)] = at;
    return index;
}

// Rows are ordered by character code: '!' sorts before '%', and "%12%" before "%2%" because '1' <
// '2'. After a removal and two inserts, every index entry matches its row again. Ending the
// session clears both the rows and the index.
TEST(RadioList, RowsStandInOrdinalOrderAndTheIndexFollowsInsertsAndDeletes) {
    RadioFixture fixture;
    for (const char16_t* caption : {u"%12%", u"%2%", u"!3!"})
        fixture.Row(caption);
    EXPECT_EQ(fixture.Captions(), (QStringList{"!3!", "%12%", "%2%"}));
    EXPECT_EQ(IndexOf(fixture), (std::map<QString, int>{{"!3!", 0}, {"%12%", 1}, {"%2%", 2}}));
    EXPECT_EQ(fixture.Row(u"%12%"), fixture.radio.Rows().Row(1)) << "found, not added again";

    fixture.radio.Rows().RemoveRows([](QTreeWidgetItem* row) { return row->text(0) == "%12%"; });
    fixture.Row(u"%10%");
    fixture.Row(u"~1~");
    EXPECT_EQ(fixture.Captions(), (QStringList{"!3!", "%10%", "%2%", "~1~"}));
    EXPECT_EQ(IndexOf(fixture),
              (std::map<QString, int>{{"!3!", 0}, {"%10%", 1}, {"%2%", 2}, {"~1~", 3}}));

    fixture.radio.SessionEnded();
    EXPECT_TRUE(fixture.Captions().isEmpty());
    EXPECT_TRUE(fixture.radio.Rows().Index().empty());
}

// The 33 units are 10 user devices, 13 zones and 10 thermometers; the name parameters are not
// units. Duplicates and extra blanks in Zone2 yield !5! and !6! once each. "0" adds no device.
// Thermometer slot 3 holding 7 creates row "%7%". Single-digit unit numbers are padded with a
// blank, so "Радиозона  2" has two blanks while "Радиозона 10" has one.
TEST(RadioUnits, RefreshFillsTheColumnsFromTheParameters) {
    RadioFixture fixture;
    fixture.SetText(User0Name, "Иван");
    fixture.SetText(Zone1, "0");
    fixture.SetText(Zone2, " !5!  !6! !5! ");
    fixture.SetText(User0, "!6! 0");
    fixture.SetText(Thermometer1, "0");
    fixture.SetText(Thermometer3, "7");
    fixture.radio.Units().RefreshUnitTable();

    EXPECT_EQ(fixture.radio.Units().Table().size(), 33u);
    EXPECT_EQ(fixture.Captions(), (QStringList{"!5!", "!6!", "%7%"}));
    EXPECT_EQ(fixture.Cell(u"!5!", RadioColumn::Zone), "Радиозона  2");
    EXPECT_EQ(fixture.Cell(u"!6!", RadioColumn::Zone), "Радиозона  2");
    EXPECT_EQ(fixture.Cell(u"!6!", RadioColumn::User), "Иван");
    EXPECT_EQ(fixture.Cell(u"%7%", RadioColumn::Thermometer), "Термометр  3");

    // The user units keep the names they were given when the table was filled.
    fixture.SetText(User0Name, "Пётр");
    fixture.radio.Units().RefreshUnitTable();
    EXPECT_EQ(fixture.Cell(u"!6!", RadioColumn::User), "Иван");
    EXPECT_EQ(fixture.radio.Units().Find(Zone10)->name, TString(u"Радиозона 10"));
    EXPECT_EQ(fixture.radio.Units().Find(AlarmButton)->name, TString(u"Тревожная кнопка"));
}

// Giving Zone1 "!6! !7!" empties Zone2 and marks it modified. User1 is in another column and keeps
// "!6!". Thermometer 9 moves from slot 3 to slot 1, leaving "0" in slot 3. Clearing Zone1 removes
// its zone cells but takes nothing from Zone2. A name parameter edit leaves all five rows as they
// were.
TEST(RadioUnits, EditingAUnitTakesItsDevicesFromTheOtherUnitsOfItsColumn) {
    RadioFixture fixture;
    fixture.SetText(Zone1, "!5!");
    fixture.SetText(Zone2, "!6! !7!");
    fixture.SetText(User1, "!6!");
    fixture.SetText(Thermometer1, "8");
    fixture.SetText(Thermometer3, "9");
    fixture.radio.Units().RefreshUnitTable();
    fixture.ForgetModifications();

    fixture.Edited(Zone1, "!6! !7!");
    EXPECT_EQ(fixture.Text(Zone2), "");
    EXPECT_TRUE(fixture.Modified(Zone2)) << "its text changed, so the next write must send it";
    EXPECT_EQ(fixture.Text(User1), "!6!") << "another column";
    EXPECT_FALSE(fixture.Modified(User1));
    EXPECT_EQ(fixture.Cell(u"!5!", RadioColumn::Zone), "");
    EXPECT_EQ(fixture.Cell(u"!6!", RadioColumn::Zone), "Радиозона  1");

    fixture.Edited(Thermometer1, "9");
    EXPECT_EQ(fixture.Text(Thermometer3), "0");
    EXPECT_TRUE(fixture.Modified(Thermometer3));
    EXPECT_EQ(fixture.Text(Thermometer2), "0") << "a slot without a device shows 0";
    EXPECT_EQ(fixture.Cell(u"%8%", RadioColumn::Thermometer), "");
    EXPECT_EQ(fixture.Cell(u"%9%", RadioColumn::Thermometer), "Термометр  1");

    fixture.ForgetModifications();
    fixture.Edited(Zone1, "");
    EXPECT_EQ(fixture.Cell(u"!6!", RadioColumn::Zone), "");
    EXPECT_EQ(fixture.Cell(u"!7!", RadioColumn::Zone), "");
    EXPECT_FALSE(fixture.Modified(Zone2)) << "nothing taken from it";

    // Parameters that are not units are left alone.
    fixture.radio.Units().UnitParameterEdited(User0Name);
    EXPECT_EQ(fixture.Captions().size(), 5);
}

// Moving !5! to Zone2 leaves "!6! " in Zone1 and appends " !5!" to Zone2, and both are marked
// modified. For thermometers, the new device replaces the old one in the slot, and nullopt writes
// "0".
TEST(RadioUnits, AssigningKeepsADeviceInOneUnitPerColumn) {
    RadioFixture fixture;
    fixture.SetText(Zone1, "!6! !5!");
    fixture.SetText(Thermometer3, "8");
    fixture.radio.Units().RefreshUnitTable();
    fixture.ForgetModifications();
    RadioUnits& units = fixture.radio.Units();
    const auto zone = static_cast<int32_t>(RadioColumn::Zone);
    const auto thermometer = static_cast<int32_t>(RadioColumn::Thermometer);

    units.Assign(fixture.Row(u"!5!"), zone, Zone2);
    EXPECT_EQ(fixture.Text(Zone1), "!6! ");
    EXPECT_EQ(fixture.Text(Zone2), " !5!");
    EXPECT_TRUE(fixture.Modified(Zone1));
    EXPECT_TRUE(fixture.Modified(Zone2));
    EXPECT_EQ(fixture.Cell(u"!5!", RadioColumn::Zone), "Радиозона  2");

    units.Assign(fixture.Row(u"%9%"), thermometer, Thermometer3);
    EXPECT_EQ(fixture.Text(Thermometer3), "9");
    EXPECT_EQ(fixture.Cell(u"%8%", RadioColumn::Thermometer), "");
    EXPECT_EQ(fixture.Cell(u"%9%", RadioColumn::Thermometer), "Термометр  3");

    units.Assign(fixture.Row(u"%9%"), thermometer, std::nullopt);
    EXPECT_EQ(fixture.Text(Thermometer3), "0");
    EXPECT_EQ(fixture.Cell(u"%9%", RadioColumn::Thermometer), "");

    // " не назначено" on an empty column changes no parameter.
    fixture.ForgetModifications();
    units.Assign(fixture.Row(u"!7!"), zone, std::nullopt);
    EXPECT_EQ(fixture.Cell(u"!7!", RadioColumn::Zone), "");
    for (const auto& [number, parameter] : fixture.model.Parameters())
        EXPECT_FALSE(parameter.modified) << number;
}

// Only the exact tokens !5! and 5 are removed. !15!, !50! and the 50 in slot 3 stay, and slot 3 is
// not marked modified.
TEST(RadioUnits, RemovingDeviceFiveLeavesFifteenAndFifty) {
    RadioFixture fixture;
    fixture.SetText(Zone1, "!15! !5! !50!");
    fixture.SetText(User0, "!5!");
    fixture.SetText(Thermometer1, "5");
    fixture.SetText(Thermometer3, "50");
    fixture.radio.Units().RefreshUnitTable();
    fixture.ForgetModifications();

    fixture.radio.Units().RemoveDeviceFromUnits(5);
    EXPECT_EQ(fixture.Text(Zone1), "!15! !50!");
    EXPECT_EQ(fixture.Text(User0), "");
    EXPECT_EQ(fixture.Text(Thermometer1), "0");
    EXPECT_EQ(fixture.Text(Thermometer3), "50");
    EXPECT_TRUE(fixture.Modified(Zone1) && fixture.Modified(User0) &&
                fixture.Modified(Thermometer1));
    EXPECT_FALSE(fixture.Modified(Thermometer3));
}

// A reply ending in 3 reports the failure and keeps every row. A reply ending in 0 removes both
// rows of device 5, takes it out of Zone1 and rebuilds the index. The failure message is not
// repeated.
TEST(RadioUnits, DeletionResultRemovesTheDeviceOrReportsTheFailure) {
    RadioFixture fixture;
    fixture.SetText(Zone1, "!5! !15!");
    fixture.radio.Units().RefreshUnitTable();
    fixture.Row(u"%5%");

    fixture.radio.HandleDeleteResult(TString(u"5 3"), 5);
    EXPECT_EQ(fixture.messages.shown, QStringList{"Не выполнено: Ошибка удаления датчика 5"});
    EXPECT_EQ(fixture.Captions(), (QStringList{"!15!", "!5!", "%5%"}));

    fixture.radio.HandleDeleteResult(TString(u"5 0"), 5);
    EXPECT_EQ(fixture.Captions(), QStringList{"!15!"});
    EXPECT_EQ(fixture.Text(Zone1), "!15!");
    EXPECT_EQ(IndexOf(fixture), (std::map<QString, int>{{"!15!", 0}}));
    EXPECT_EQ(fixture.messages.shown.size(), 1);
}

// With no thermometer edits, removing a device still clears zones. The thermometer choices offer
// only notAssignedText, and assigning to a missing slot sets nothing.
TEST(RadioUnits, UnitsWithoutAnEditCountAsEmptyAndAreNotOffered) {
    RadioFixture fixture(false); // pages without thermometer slots
    fixture.SetText(Zone1, "!5!");
    fixture.radio.Units().RefreshUnitTable();
    fixture.radio.Units().RemoveDeviceFromUnits(5);
    EXPECT_EQ(fixture.Text(Zone1), "");
    const auto thermometer = static_cast<int32_t>(RadioColumn::Thermometer);
    const std::vector<UnitChoice> choices = fixture.radio.Units().Choices(thermometer, 54);
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].name, TString(notAssignedText));
    fixture.radio.Units().Assign(fixture.Row(u"%5%"), thermometer, Thermometer1);
    EXPECT_EQ(fixture.Cell(u"%5%", RadioColumn::Thermometer), "");
}

} // namespace
