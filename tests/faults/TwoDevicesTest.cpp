// Two devices on two ports: the program talks to one, and when that one is unplugged and its
// port gone, it finds the other.
#include "SimulatorWindow.h"

#include <gtest/gtest.h>

namespace {

QStringList K1WithSerial(const char* serial) {
    return {QStringLiteral("--hw"), QStringLiteral("406"), QStringLiteral("--serial"),
            QLatin1String(serial)};
}

TEST(TwoDevices, TheFirstIsTakenAndTheSecondOnceTheFirstIsGone) {
    SimulatorWindow app;
    ASSERT_TRUE(app.Plug(K1WithSerial("860000000000011") +
                         QStringList{QStringLiteral("--unplug-after"), QStringLiteral("4")}));
    ASSERT_TRUE(app.PlugAnother(K1WithSerial("860000000000022")));
    ASSERT_TRUE(app.WaitUntilIdentified());
    const QString first = app.ports.paths[0];
    EXPECT_EQ(ToQString(app.Port()->PortName()), first);
    EXPECT_TRUE(WaitFor(
        [&] { return app.connection->Session().SerialNumber() == TString(u"860000000000011"); },
        3000));

    ASSERT_TRUE(app.WaitUntilEnded());
    app.ports.paths.removeFirst(); // an unplugged USB port leaves the system's list
    ASSERT_TRUE(app.WaitUntilIdentified());
    EXPECT_EQ(ToQString(app.Port()->PortName()), app.ports.paths[0]);
    EXPECT_TRUE(WaitFor(
        [&] { return app.connection->Session().SerialNumber() == TString(u"860000000000022"); },
        3000));
}

} // namespace
