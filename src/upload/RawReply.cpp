/*
 * Counts the expected bytes down across reads; the read that reaches zero yields the status byte.
 */
#include "upload/RawReply.h"

std::optional<uint8_t> RawReply::Take(const uint8_t* bytes, size_t count) {
    if (count == 0)
        return std::nullopt;
    const int64_t due = expected;
    // For example, with 5 bytes due and 8 received, the status is bytes[4].
    const uint8_t status =
        due > 0 && static_cast<uint64_t>(due) < count ? bytes[due - 1] : bytes[count - 1];
    const int64_t left = due - static_cast<int64_t>(count);
    expected = static_cast<int32_t>(left < INT32_MIN ? INT32_MIN : left);
    if (expected > 0)
        return std::nullopt;
    return status;
}
