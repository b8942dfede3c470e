#pragma once
// Radio device assignments as the device keeps them in its parameters: zones and users list row
// captions ("!12! !7!"), thermometer slots hold one bare device number ("0": none).
class ParameterStore;

// What the device does when it forgets a radio device: its caption leaves every zone and user
// list, and a thermometer slot that held it goes back to "0".
void RemoveDeviceFromAssignments(ParameterStore& parameters, int number);
