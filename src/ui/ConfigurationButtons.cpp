/*
 * Connects the read-device and write-device header buttons to the configuration transfer, each
 * acting only after LeaveFocusedField succeeds. The transfer is the connection context, so the
 * connections end when the transfer is destroyed.
 */
#include "ui/ConfigurationButtons.h"

#include "config/ConfigurationTransfer.h"
#include "config/SettingsPages.h"
#include "ui/HeaderPanel.h"

#include <QToolButton>

void ConnectConfigurationButtons(ConfigurationTransfer& transfer, SettingsPages& pages,
                                 const HeaderPanel& header) {
    QObject::connect(header.Button(HeaderButton::ReadDevice), &QToolButton::clicked, &transfer,
                     [&transfer, &pages] {
                         if (pages.LeaveFocusedField())
                             transfer.ReadConfiguration();
                     });
    QObject::connect(header.Button(HeaderButton::WriteDevice), &QToolButton::clicked, &transfer,
                     [&transfer, &pages] {
                         if (pages.LeaveFocusedField())
                             transfer.WriteConfiguration();
                     });
}
