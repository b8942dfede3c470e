#pragma once
// The header's status label and batch progress bar, and the terminal's send button, follow the
// session's batches: each command sent advances the bar, the end marker shows the result.
class DeviceSession;
class TForm1;

void ShowBatchProgress(DeviceSession& session, TForm1& window);
