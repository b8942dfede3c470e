#pragma once
// The header buttons "Считать из устройства" and "Записать в устройство".
class ConfigurationTransfer;
class HeaderPanel;

void ConnectConfigurationButtons(ConfigurationTransfer& transfer, const HeaderPanel& header);
