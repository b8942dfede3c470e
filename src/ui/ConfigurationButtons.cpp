#include "ui/ConfigurationButtons.h"

#include "config/ConfigurationTransfer.h"
#include "ui/HeaderPanel.h"

#include <QToolButton>

void ConnectConfigurationButtons(ConfigurationTransfer& transfer, const HeaderPanel& header) {
    QObject::connect(header.Button(HeaderButton::ReadDevice), &QToolButton::clicked, &transfer,
                     &ConfigurationTransfer::ReadConfiguration);
    QObject::connect(header.Button(HeaderButton::WriteDevice), &QToolButton::clicked, &transfer,
                     &ConfigurationTransfer::WriteConfiguration);
}
