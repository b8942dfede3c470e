#pragma once
// The status panel's widgets on the main page and what it asks of the window.
#include "devices/StatusPanel.h"

class ConfigurationTransfer;
class PortTimer;
class RadioTab;
class SettingsPages;
class TForm1;

StatusWidgets StatusPanelWidgets(const TForm1& window, PortTimer& portTimer);
StatusHooks StatusPanelHooks(TForm1& window, SettingsPages& pages,
                             ConfigurationTransfer& configuration, RadioTab& radioTab);
