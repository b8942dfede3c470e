#pragma once
// The voice vocabularies by configuration version, and the matching of the word being typed in
// a voice edit against them. No widgets: VoiceCompletion shows the result.
#include "support/TString.h"

#include <QJsonValue>
#include <QStringList>

#include <vector>

struct VoiceSet {
    TString version;
    QStringList words; // lower-case, ascending by code unit
};

// The run [first, end) of the words that start with the typed word.
struct WordRange {
    int first = 0;
    int end = 0;
};

struct CompletionStep {
    enum class Outcome {
        Unfiltered, // no vocabulary applies: the key is taken as it is
        Refuse,     // no word starts with the typed word: the key is dropped
        Close,      // nothing to offer: the text is empty or the word is complete
        Offer,      // show words [first, end)
    };
    Outcome outcome = Outcome::Unfiltered;
    QString head; // the text before the word being typed, up to and including the last blank
    WordRange range;
};

class VoiceVocabulary {
public:
    // Appends the sets of a "Voices" list in file order; returns what was malformed (skipped).
    QStringList Load(const QJsonValue& voices);
    const std::vector<VoiceSet>& Sets() const { return sets; }

    // The newest set whose version is not above the device's; without a device (empty version)
    // the last set. None when no set applies.
    const VoiceSet* Choose(const TString& configVersion) const;

private:
    std::vector<VoiceSet> sets;
};

// What a key does to a voice edit whose text would become text.
CompletionStep NextCompletion(const VoiceSet* set, const QString& text);
