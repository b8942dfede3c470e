/*
 * Tests VoiceVocabulary's loading of version-keyed word sets from JSON, its choice of a set by
 * device version, and NextCompletion. NextCompletion turns a set and an edit's text into an
 * outcome (Offer, Close, Refuse or Unfiltered). For Offer it also gives the range of matching
 * words in the set's sorted list and the head text that comes before the current word.
 */
#include "config/VoiceVocabulary.h"
#include "qtsupport/QtText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

using Outcome = CompletionStep::Outcome;

// QJsonDocument::array() yields an empty array for a document that is not an array; every input
// here is an array.
QJsonValue Json(const char* text) {
    return QJsonDocument::fromJson(text).array();
}

// A single "1.0" set whose mixed-case words Load turns into the sorted list тест, тревога,
// тревоги. The CompletionSteps ranges index into that list.
VoiceVocabulary Alarm() {
    VoiceVocabulary vocabulary;
    vocabulary.Load(Json(R"([["1.0", ["тревога", "Тревоги", "тест"]]])"));
    return vocabulary;
}

TEST(VoiceVocabulary, WordsAreLowerCasedAndSorted) {
    const VoiceVocabulary vocabulary = Alarm();
    ASSERT_EQ(vocabulary.Sets().size(), 1u);
    EXPECT_EQ(vocabulary.Sets()[0].words,
              (QStringList{QStringLiteral("тест"), QStringLiteral("тревога"),
                           QStringLiteral("тревоги")}));
}

// The second load keeps "1.5" and reports four problems: a numeric version, words given as a
// string rather than a list, a non-string word, and an entry that is not a pair. Good sets are
// appended after those already loaded. A null value also yields a problem.
TEST(VoiceVocabulary, SetsAccumulateAndMalformedOnesAreSkipped) {
    VoiceVocabulary vocabulary;
    EXPECT_TRUE(vocabulary.Load(Json(R"([["1.0", ["a"]]])")).isEmpty());
    const QStringList problems =
        vocabulary.Load(Json(R"([["1.5", ["b"]], [1.6, ["c"]], ["1.7", "d"], ["1.8", [1]], 5])"));
    EXPECT_EQ(problems.size(), 4);
    ASSERT_EQ(vocabulary.Sets().size(), 2u);
    EXPECT_EQ(ToQString(vocabulary.Sets()[1].version), QStringLiteral("1.5"));
    EXPECT_FALSE(vocabulary.Load(QJsonValue()).isEmpty());
}

// The chosen set has the highest version not above the device's. A device older than every set
// gets none. An empty device version gets the newest set, and an empty vocabulary returns null.
TEST(VoiceVocabulary, ChoosesTheNewestSetTheDeviceSupports) {
    VoiceVocabulary vocabulary;
    vocabulary.Load(Json(R"([["1.0", ["a"]], ["1.50", ["b"]], ["2.0", ["c"]]])"));
    const auto chosen = [&](const char16_t* version) {
        const VoiceSet* set = vocabulary.Choose(TString(version));
        return set ? ToQString(set->version) : QStringLiteral("none");
    };
    EXPECT_EQ(chosen(u"1.55"), QStringLiteral("1.50"));
    EXPECT_EQ(chosen(u"1.50"), QStringLiteral("1.50"));
    EXPECT_EQ(chosen(u"2.1"), QStringLiteral("2.0"));
    EXPECT_EQ(chosen(u"0.9"), QStringLiteral("none"));
    EXPECT_EQ(chosen(u""), QStringLiteral("2.0")); // no device
    EXPECT_EQ(VoiceVocabulary().Choose(TString()), nullptr);
}

// first and end are checked only for Offer. end is exclusive: "тр" gives 1..3, which is тревога
// and тревоги. head is the text before the current word, including its trailing blank.
struct StepCase {
    const char* text;
    Outcome outcome;
    int first;
    int end;
    const char* head;
};

class CompletionSteps : public testing::TestWithParam<StepCase> {};

TEST_P(CompletionSteps, MatchOnlyTheWordBeingTyped) {
    const StepCase& c = GetParam();
    const VoiceVocabulary vocabulary = Alarm();
    const CompletionStep step = NextCompletion(&vocabulary.Sets()[0], QString::fromUtf8(c.text));
    EXPECT_EQ(step.outcome, c.outcome) << c.text;
    if (c.outcome == Outcome::Offer) {
        EXPECT_EQ(step.range.first, c.first) << c.text;
        EXPECT_EQ(step.range.end, c.end) << c.text;
        EXPECT_EQ(step.head, QString::fromUtf8(c.head)) << c.text;
    }
}

// An exact word closes the list, and one extra letter refuses it. After a blank every word is
// offered again, even when the word before the blank is unfinished, as with "тре ". Empty text
// closes the list; a prefix of no word refuses.
INSTANTIATE_TEST_SUITE_P(Cases, CompletionSteps,
                         testing::Values(StepCase{"т", Outcome::Offer, 0, 3, ""},
                                         StepCase{"тр", Outcome::Offer, 1, 3, ""},
                                         StepCase{"Тр", Outcome::Offer, 1, 3, ""},
                                         StepCase{"тревога", Outcome::Close, 0, 0, ""},
                                         StepCase{"тревогаж", Outcome::Refuse, 0, 0, ""},
                                         StepCase{"тревога ", Outcome::Offer, 0, 3, "тревога "},
                                         StepCase{"тре ", Outcome::Offer, 0, 3, "тре "},
                                         StepCase{"тест тр", Outcome::Offer, 1, 3, "тест "},
                                         StepCase{"", Outcome::Close, 0, 0, ""},
                                         StepCase{"аб", Outcome::Refuse, 0, 0, ""}));

// With no set (no version matched), NextCompletion stops filtering rather than refusing.
TEST(CompletionSteps, WithoutASetNothingIsFiltered) {
    EXPECT_EQ(NextCompletion(nullptr, QStringLiteral("ж")).outcome, Outcome::Unfiltered);
}

} // namespace
