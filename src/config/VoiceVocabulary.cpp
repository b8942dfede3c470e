/*
 * Builds the word sets for each version from JSON and matches the typed word against the chosen
 * set. Load keeps each set's words lower-cased and sorted, and NextCompletion relies on that.
 * Every word with a given prefix then lies in one contiguous run, found by a linear search for its
 * start and end.
 */
#include "config/VoiceVocabulary.h"

#include "qtsupport/QtText.h"

#include <QJsonArray>

#include <algorithm>

QStringList VoiceVocabulary::Load(const QJsonValue& voices) {
    QStringList problems;
    if (!voices.isArray())
        return {QStringLiteral("\"Voices\" is missing or not a list")};
    for (const QJsonValue& entry : voices.toArray()) {
        // A non-array entry becomes an empty array, whose at(0) is undefined and not a string, so
        // the entry is reported and skipped.
        const QJsonArray parts = entry.toArray();
        const QJsonValue version = parts.at(0);
        const QJsonArray words = parts.at(1).toArray();
        const bool wordsAreTexts = std::all_of(
            words.begin(), words.end(), [](const QJsonValue& word) { return word.isString(); });
        if (!version.isString() || !parts.at(1).isArray() || !wordsAreTexts) {
            problems.append(
                QStringLiteral("voice set skipped: not [version text, list of word texts]"));
            continue;
        }
        VoiceSet set{ToTString(version.toString()), {}};
        for (const QJsonValue& word : words)
            set.words.append(word.toString().toLower());
        std::sort(set.words.begin(), set.words.end());
        sets.push_back(std::move(set));
    }
    return problems;
}

const VoiceSet* VoiceVocabulary::Choose(const TString& configVersion) const {
    if (configVersion.IsEmpty())
        return sets.empty() ? nullptr : &sets.back();
    // Scans from the last set in file order and takes the first one whose version the device's
    // version is not below.
    for (auto set = sets.rbegin(); set != sets.rend(); ++set)
        if (CompareVersions(configVersion, set->version) >= 0)
            return &*set;
    return nullptr;
}

CompletionStep NextCompletion(const VoiceSet* set, const QString& text) {
    CompletionStep step;
    if (!set)
        return step;
    const qsizetype wordStart = text.lastIndexOf(u' ') + 1;
    step.head = text.left(wordStart);
    const QString word = text.mid(wordStart).toLower();
    const QStringList& words = set->words;
    const auto matches = [&word](const QString& candidate) { return candidate.startsWith(word); };
    const auto first = std::find_if(words.begin(), words.end(), matches);
    if (first == words.end()) {
        step.outcome = CompletionStep::Outcome::Refuse;
        return step;
    }
    const auto end = std::find_if_not(first, words.end(), matches);
    step.range = {static_cast<int>(first - words.begin()), static_cast<int>(end - words.begin())};
    // Complete only when the run is a single word equal to the typed one: with "blue" and "bluer"
    // in the set, typing "blue" still offers both.
    const bool complete = end - first == 1 && *first == word;
    step.outcome = text.isEmpty() || complete ? CompletionStep::Outcome::Close
                                              : CompletionStep::Outcome::Offer;
    return step;
}
