#pragma once

#include <QtGlobal>

#include <functional>
#include <initializer_list>

namespace orv {
class Value;
} // namespace orv

namespace orv::text {

// What a generation of texts may still add to its document: the characters by which the document's texts
// together may grow before they pass their bound (doclimits::kMaxTextTotal). The generators take off it each
// text they are about to make again and charge it with what they make as they make it (budget:: below);
// the first charge that passes the room spends it for good: from then on the tag passes put nothing in and
// the generators stop, so that a generation that would take the document beyond its bound ends after
// making at most that much, however far its templates would go. Whoever ran the generation asks spent()
// afterwards: a generation that stopped left its texts unfinished.
//
// A generation is charged to the budget installed for its duration (Scope); without one nothing is counted
// (an editor's preview, a test of the texts alone).
class TextBudget
{
public:
    // `room` gives what the document may grow by, asked for when the generation first makes or replaces a
    // text, so that a generation that finds every text as it was costs nothing.
    explicit TextBudget(std::function<qint64()> room);

    // Adds `characters` to what the generation made (fewer than 0: taken out). False once the budget is
    // spent: this charge or one before passed the room.
    bool charge(qint64 characters);
    bool spent() const { return m_spent; }
    // A text made from a template, as budget::startText, madeInText and textMade say.
    void startText() { m_inText = 0; }
    bool chargeInText(qint64 growth);
    void textMade(qint64 stored);

    // Installs the budget for the scope's lifetime; the one installed before comes back after it.
    class Scope
    {
    public:
        explicit Scope(TextBudget &budget);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        TextBudget *m_previous;
    };

private:
    std::function<qint64()> m_measure;
    qint64 m_room = 0;
    qint64 m_inText = 0; // charged for the text being made
    bool m_measured = false;
    bool m_spent = false;
};

// What the generators and the tag passes tell the budget installed for the generation that runs; without
// one nothing is counted and nothing is spent.
namespace budget {

// Whether the generation is to stop: its budget is spent.
bool spent();
// The texts the generator is about to make again come off the count (a value that is no text counts
// nothing).
void replacing(std::initializer_list<Value> texts);
// A text is made from a template: each value a pass puts in is counted as it goes in, by what it adds
// beyond the tag it replaces (madeInText: false once the budget is spent, the value not to go in); once
// the text is made, what the document holds of it (its marked and display texts) takes the place of what
// was counted while it was made (textMade). So a text is never counted beyond what it puts into the
// document unless its values put in tags that later passes take out again.
void startText();
bool madeInText(qint64 growth);
void textMade(qint64 stored);
// A text made whole at once, outside the tag passes (a day's lodging and meal texts): false once spent.
bool made(qint64 characters);

} // namespace budget

} // namespace orv::text
