/*
 * Counts the characters a running generation adds against the room its document has left. Scope
 * installs a budget in a thread-local pointer, and the budget functions forward to it or let
 * everything through when there is none. A text from a template goes through startText, madeInText
 * for its values and then textMade, which settles the count.
 */
#include "textbudget.h"

#include "runtime/table.h"

#include <utility>

namespace orv::text {

namespace {

// The budget of the generation that runs on this thread.
thread_local TextBudget *t_installed = nullptr;

} // namespace

TextBudget::TextBudget(std::function<qint64()> room) : m_measure(std::move(room)) { }

bool TextBudget::charge(qint64 characters)
{
    if (m_spent)
        return false;
    if (!m_measured) {
        m_room = m_measure ? m_measure() : 0;
        m_measured = true;
    }
    // With a room of 10, a charge of 10 still passes and 1 more spends the budget; a later
    // negative charge cannot revive it.
    m_room -= characters;
    m_spent = m_room < 0;
    return !m_spent;
}

TextBudget::Scope::Scope(TextBudget &budget) : m_previous(std::exchange(t_installed, &budget)) { }

TextBudget::Scope::~Scope()
{
    t_installed = m_previous;
}

bool TextBudget::chargeInText(qint64 growth)
{
    if (growth <= 0)
        return !m_spent;
    m_inText += growth;
    return charge(growth);
}

// With 80 characters counted and 120 stored, 40 more are charged.
void TextBudget::textMade(qint64 stored)
{
    (void)charge(stored - std::exchange(m_inText, 0));
}

namespace budget {

bool spent()
{
    return t_installed && t_installed->spent();
}

void replacing(std::initializer_list<Value> texts)
{
    if (!t_installed)
        return;
    qint64 characters = 0;
    for (const Value &value : texts) {
        if (!value.isNull() && value.kind() == Value::Kind::Text)
            characters += value.toString().size();
    }
    (void)t_installed->charge(-characters);
}

void startText()
{
    if (t_installed)
        t_installed->startText();
}

bool madeInText(qint64 growth)
{
    return !t_installed || t_installed->chargeInText(growth);
}

void textMade(qint64 stored)
{
    if (t_installed)
        t_installed->textMade(stored);
}

bool made(qint64 characters)
{
    return !t_installed || t_installed->charge(characters);
}

} // namespace budget

} // namespace orv::text
