/*
 * One table-driven test feeds byte strings to decodeUtf8OrGbk and checks both results of each
 * call, the decoded text and the success flag, including which encoding wins when the bytes fit
 * both.
 */
#include "runtime/textcodec.h"

#include <gtest/gtest.h>

namespace {

TEST(TextCodecTest, ReadsUtf8ElseGbkAndSaysWhenNeitherFits)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QString expected;
        bool ok;
    };
    const Case cases[] = {
        {"empty", QByteArray(), QString(), true},
        {"ascii", QByteArray("day 1"), QStringLiteral("day 1"), true},
        {"utf-8", QByteArray("\xE8\xA1\x8C\xE7\xA8\x8B"), QStringLiteral("行程"), true},
        {"utf-8 mark dropped", QByteArray("\xEF\xBB\xBF\xE8\xA1\x8C"), QStringLiteral("行"), true},
        // Also valid as GBK, but UTF-8 comes first.
        {"utf-8 before gbk", QByteArray("\xE5\x8C\x97"), QStringLiteral("北"), true},
        {"gbk", QByteArray("\xD0\xD0\xB3\xCC.txt"), QStringLiteral("行程.txt"), true},
        {"neither", QByteArray("\x81 a"), QStringLiteral("\uFFFD a"), false},
    };
    for (const Case &c : cases) {
        // Starts as the opposite of what is expected, so a call that leaves the flag untouched
        // fails the check below.
        bool ok = !c.ok;
        EXPECT_EQ(orv::decodeUtf8OrGbk(c.bytes, &ok), c.expected) << c.name;
        EXPECT_EQ(ok, c.ok) << c.name;
    }
}

} // namespace
