/*
 * Owns the process's one GlobalState; resetGlobals() destroys the old object, so references from
 * globals() must be fetched again afterwards.
 */
#include "orvanta.h"

namespace orv {

namespace {
std::unique_ptr<GlobalState> &instance()
{
    static std::unique_ptr<GlobalState> state = std::make_unique<GlobalState>();
    return state;
}
} // namespace

GlobalState &globals()
{
    return *instance();
}

void resetGlobals()
{
    instance() = std::make_unique<GlobalState>();
}

QString makerWebAddress()
{
    // An address of white space alone also counts as blank.
    const QString web = globals().mrwz_web.trimmed();
    return web.isEmpty() ? kDefaultMakerWebAddress : web;
}

} // namespace orv
