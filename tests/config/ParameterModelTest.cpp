/*
 * Checks ParameterModel's registration of controls, and the conversions between a control's state
 * and device text. A model hands out numbers from the list given to SetNumberSource, one per
 * registered control, in the list's order. Registering with no list or an exhausted one returns
 * nullopt and adds nothing. Parameters come back ordered by number and are marked modified on
 * registration. Combo, integer, phone and check box controls are checked both ways: DeviceText
 * reads the control and ApplyDeviceText sets it.
 */
#include "config/ParameterModel.h"
#include "qtsupport/QtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

QComboBox* ComboWith(int items) {
    // The combo has no parent, so the tests hold it in a unique_ptr.
    auto* combo = new QComboBox;
    for (int i = 0; i < items; ++i)
        combo->addItem(QString::number(i));
    return combo;
}

TEST(ParameterModel, RegistrationDrawsNumbersInOrderAndMarksModified) {
    ParameterModel model;
    QLineEdit a, b;
    QCheckBox c;
    model.SetNumberSource({7, 3, 9});
    // EditLimits here gives minimum 1, maximum 5 and offset -1; an edit registered without limits
    // gets minimum 0.
    EXPECT_EQ(model.RegisterEdit(&a, SpecialKind::Integer, EditLimits{1, 5, -1}), 7);
    EXPECT_EQ(model.RegisterEdit(&b, SpecialKind::Phone), 3);
    EXPECT_EQ(model.RegisterCheck(&c), 9);

    // Numbers were drawn in the list's order, 7, 3 then 9, but iteration returns them sorted as 3,
    // 7, 9.
    std::vector<int32_t> order;
    for (const auto& [number, parameter] : model.Parameters()) {
        order.push_back(number);
        EXPECT_TRUE(parameter.modified);
    }
    EXPECT_EQ(order, (std::vector<int32_t>{3, 7, 9}));
    const Parameter* limited = model.FindParameter(7);
    ASSERT_NE(limited, nullptr);
    EXPECT_EQ(limited->kind, ParameterKind::Edit);
    EXPECT_EQ(limited->special, SpecialKind::Integer);
    EXPECT_EQ(limited->minimum, 1);
    EXPECT_EQ(limited->maximum, 5);
    EXPECT_EQ(limited->offset, -1);
    EXPECT_EQ(model.FindParameter(3)->minimum, 0);
    EXPECT_EQ(model.NumberOf(&c), 9);
}

TEST(ParameterModel, ExhaustedOrMissingNumberListRegistersNothing) {
    ParameterModel model;
    QLineEdit a, b;
    EXPECT_EQ(model.RegisterEdit(&a, SpecialKind::None), std::nullopt);
    model.SetNumberSource({4});
    EXPECT_EQ(model.RegisterEdit(&a, SpecialKind::None), 4);
    EXPECT_EQ(model.RegisterEdit(&b, SpecialKind::None), std::nullopt);
    EXPECT_EQ(model.NumberOf(&b), std::nullopt);
    EXPECT_EQ(model.Parameters().size(), 1u);
}

TEST(ParameterModel, NewNumberListReplacesTheOldOne) {
    ParameterModel model;
    QLineEdit a, b, c;
    model.SetNumberSource({1, 2, 3});
    model.RegisterEdit(&a, SpecialKind::None);
    // The new list replaces what is left of the old one, so 2 and 3 are never handed out.
    model.SetNumberSource({10});
    EXPECT_EQ(model.RegisterEdit(&b, SpecialKind::None), 10);
    EXPECT_EQ(model.RegisterEdit(&c, SpecialKind::None), std::nullopt);
}

TEST(ParameterModel, SecondControlWithSameNumberReplacesFirstButBothMark) {
    ParameterModel model;
    QLineEdit first, second;
    // Both controls get number 5. The parameter ends up pointing at the second, but the first
    // still maps to 5, so marking it marks the parameter.
    model.SetNumberSource({5, 5});
    model.RegisterEdit(&first, SpecialKind::None);
    model.RegisterEdit(&second, SpecialKind::None);
    EXPECT_EQ(model.FindParameter(5)->control, &second);

    model.FindParameter(5)->modified = false;
    model.MarkModified(&first);
    EXPECT_TRUE(model.FindParameter(5)->modified);
}

TEST(ParameterModel, UnknownControlAndClearedModelAreIgnored) {
    ParameterModel model;
    QLineEdit edit, stranger;
    model.SetNumberSource({1});
    model.RegisterEdit(&edit, SpecialKind::None);
    model.MarkModified(&stranger);
    EXPECT_EQ(model.NumberOf(&stranger), std::nullopt);

    // After Clear the model knows neither the parameter nor the control, so marking the old
    // control adds nothing back.
    model.Clear();
    EXPECT_TRUE(model.Parameters().empty());
    EXPECT_EQ(model.NumberOf(&edit), std::nullopt);
    model.MarkModified(&edit);
    EXPECT_TRUE(model.Parameters().empty());
}

TEST(ParameterModel, ComboWithValuesMapsItemsToDeviceValues) {
    ParameterModel model;
    std::unique_ptr<QComboBox> combo(ComboWith(3));
    model.SetNumberSource({1});
    model.RegisterCombo(combo.get(), {10, 20, 30});
    const Parameter& parameter = *model.FindParameter(1);

    // Index 1 sends the second value, 20. Device text 30 selects index 2, while 7 matches no slot
    // and clears the selection to -1, for which ComboValue gives -1.
    combo->setCurrentIndex(1);
    EXPECT_EQ(ToQString(DeviceText(parameter)), QStringLiteral("20"));
    ApplyDeviceText(parameter, TString(u"30"));
    EXPECT_EQ(combo->currentIndex(), 2);
    ApplyDeviceText(parameter, TString(u"7"));
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(ComboValue(parameter), -1);
}

TEST(ParameterModel, ComboWithoutValuesUsesTheIndex) {
    ParameterModel model;
    std::unique_ptr<QComboBox> combo(ComboWith(4));
    model.SetNumberSource({1});
    model.RegisterCombo(combo.get());
    const Parameter& parameter = *model.FindParameter(1);

    // With no value list, the device text is the item index itself.
    ApplyDeviceText(parameter, TString(u"2"));
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(ToQString(DeviceText(parameter)), QStringLiteral("2"));
}

TEST(ParameterModel, ComboValueListShorterThanItemsFallsBackToIndex) {
    ParameterModel model;
    std::unique_ptr<QComboBox> combo(ComboWith(3));
    model.SetNumberSource({1});
    // With only one value, index 2 has no value of its own and is sent as the index, 2.
    model.RegisterCombo(combo.get(), {10});
    combo->setCurrentIndex(2);
    EXPECT_EQ(ComboValue(*model.FindParameter(1)), 2);
}

TEST(ParameterModel, IntegerEditAppliesOffsetBothWays) {
    ParameterModel model;
    QLineEdit edit;
    model.SetNumberSource({1});
    // The offset of -1 is added on the way to the device and subtracted on the way back: a shown 5
    // is sent as 4, and a reply of 4 shows 5.
    model.RegisterEdit(&edit, SpecialKind::Integer, EditLimits{0, 100, -1});
    const Parameter& parameter = *model.FindParameter(1);

    edit.setText(QStringLiteral("5"));
    EXPECT_EQ(ToQString(DeviceText(parameter)), QStringLiteral("4"));
    ApplyDeviceText(parameter, TString(u"4"));
    EXPECT_EQ(edit.text(), QStringLiteral("5"));
    // A reply is read as atol reads it: leading blanks and sign, digits up to the first other
    // character, 0 without digits.
    const std::pair<const char16_t*, const char*> replies[] = {
        {u"30s", "31"}, {u" -7 ", "-6"}, {u"+12x3", "13"}, {u"s30", "1"}, {u"", "1"}};
    // For example " -7 " reads as -7 and shows -6, while "s30" has no leading digits, reads as 0
    // and shows 1.
    for (const auto& [reply, shown] : replies) {
        ApplyDeviceText(parameter, TString(reply));
        EXPECT_EQ(edit.text(), QString::fromLatin1(shown)) << TString(reply).ToNarrow();
    }
    // Not a number: sent as if it were 0.
    edit.setText(QString());
    EXPECT_EQ(ToQString(DeviceText(parameter)), QStringLiteral("-1"));
}

TEST(ParameterModel, PlainEditAndCheckBoxTexts) {
    ParameterModel model;
    QLineEdit edit;
    QCheckBox box;
    model.SetNumberSource({1, 2});
    model.RegisterEdit(&edit, SpecialKind::Phone);
    model.RegisterCheck(&box);

    // A phone edit passes text through unchanged, commas included.
    ApplyDeviceText(*model.FindParameter(1), TString(u"+7900,+7901"));
    EXPECT_EQ(edit.text(), QStringLiteral("+7900,+7901"));
    EXPECT_EQ(ToQString(DeviceText(*model.FindParameter(1))), QStringLiteral("+7900,+7901"));

    // A reply of 3 checks the box, which then writes 1; a reply of 0 writes 0.
    ApplyDeviceText(*model.FindParameter(2), TString(u"3"));
    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ(ToQString(DeviceText(*model.FindParameter(2))), QStringLiteral("1"));
    ApplyDeviceText(*model.FindParameter(2), TString(u"0"));
    EXPECT_EQ(ToQString(DeviceText(*model.FindParameter(2))), QStringLiteral("0"));
}

} // namespace
