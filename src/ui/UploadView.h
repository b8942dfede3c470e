#pragma once
// The group "Обновление ПО" follows the upload: its messages, progress and end.
class DeviceSession;
class TForm1;

void ShowUploadProgress(DeviceSession& session, TForm1& window);
