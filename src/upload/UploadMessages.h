#pragma once
// The messages with which an upload ends successfully: the window tells them from failures.
#include "support/TString.h"

namespace UploadMessages {

// The prompt protocol stored the file; the session goes on.
inline constexpr char16_t PromptDone[] = u"Программирование завершено успешно.";
// The block protocol finished; the device restarts.
inline constexpr char16_t BlocksDone[] = u"Прошивка завершена успешно";

inline bool Succeeded(const TString& message) {
    return message == TString(PromptDone) || message == TString(BlocksDone);
}

} // namespace UploadMessages
