#pragma once
// The header buttons "Считать из устройства" and "Записать в устройство"; the field being typed
// in is left first.
class ConfigurationTransfer;
class HeaderPanel;
class SettingsPages;

void ConnectConfigurationButtons(ConfigurationTransfer& transfer, SettingsPages& pages,
                                 const HeaderPanel& header);
