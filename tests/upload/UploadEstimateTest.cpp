#include "upload/UploadEstimate.h"

#include <gtest/gtest.h>

TEST(UploadEstimate, RateAndTimeLeftFromTheFirstConfirmedData) {
    const struct {
        int64_t total;
        int64_t start; // already counted when the data began
        int64_t done;
        uint32_t elapsedMs;
        const char* text;
    } cases[] = {
        {10000, 0, 0, 5000, ""},                         // nothing through yet
        {10000, 6, 6, 5000, ""},                         // only the name, which is not data
        {10000, 0, 64, 0, ""},                           // no time has passed to judge
        {10000, 0, 960, 1000, "960 Б/с, осталось 0:09"}, // 9040 bytes at 960 B/s
        {10000, 0, 64, 40, "1,6 КБ/с, осталось 0:06"},   // from the first block on
        {262144, 0, 65536, 4000, "16,0 КБ/с, осталось 0:12"},
        {262144, 0, 1024, 1000, "1,0 КБ/с, осталось 4:15"}, // 261120 / 1024 = 255 s
        {10006, 6, 1006, 1000, "1000 Б/с, осталось 0:09"},  // the name is not counted
        {10000, 0, 10000, 2000, "4,9 КБ/с, осталось 0:00"},
        {130, 0, 192, 100, "1,3 КБ/с, осталось 0:00"}, // the last block counts whole
    };
    for (const auto& c : cases) {
        UploadEstimate estimate;
        estimate.Start(c.total, c.start, 4294967000u); // across the tick counter's wrap
        EXPECT_EQ(estimate.Text(c.done, 4294967000u + c.elapsedMs).toStdString(), c.text)
            << c.done << " of " << c.total << " after " << c.elapsedMs << " ms";
    }
}
