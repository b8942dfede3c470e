#include "upload/UploadEstimate.h"

#include <gtest/gtest.h>

TEST(UploadEstimate, RateAndTimeLeftOnceTheFirstSecondIsThrough) {
    const struct {
        int64_t total;
        int64_t done;
        uint32_t elapsedMs;
        const char* text;
    } cases[] = {
        {10000, 500, 999, ""},                        // still settling
        {10000, 0, 5000, ""},                         // nothing through yet
        {10000, 960, 1000, "960 Б/с, осталось 0:09"}, // 9040 bytes at 960 B/s
        {262144, 65536, 4000, "16,0 КБ/с, осталось 0:12"},
        {262144, 1024, 1000, "1,0 КБ/с, осталось 4:15"}, // 261120 / 1024 = 255 s
        {10000, 10000, 2000, "4,9 КБ/с, осталось 0:00"},
    };
    for (const auto& c : cases) {
        UploadEstimate estimate;
        estimate.Start(c.total, 4294967000u); // across the tick counter's wrap
        EXPECT_EQ(estimate.Text(c.done, 4294967000u + c.elapsedMs).toStdString(), c.text)
            << c.done << " of " << c.total << " after " << c.elapsedMs << " ms";
    }
}
