#pragma once
// What a file uploaded to the boot loader holds.
enum class UploadKind { Firmware = 0, Profile = 1, Sounds = 2 };
