/*
 * Pins down the small text helpers for building paths, file filters and translated labels by
 * comparing their results with literal strings. Each test stands alone, and the only shared value
 * is the platform's separator.
 */
#include "appcore/PathUtil.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

const QString sep = QDir::separator();

// A first part that already ends in a slash or backslash gets no second separator, while later
// parts are still joined with the platform's own. In a list, a null entry ends the path, so "b"
// after it is ignored.
TEST(PathUtil, JoinPathAddsOneSeparator) {
    const struct {
        const char* what;
        QString got;
        QString expected;
    } cases[] = {
        {"plain folder", joinPath("/home/u", "config"), "/home/u" + sep + "config"},
        {"folder ending in slash", joinPath("/home/u/", "config"), "/home/u/config"},
        {"folder ending in backslash", joinPath("C:\\u\\", "config"), "C:\\u\\config"},
        {"three parts", joinPath("/home/u", "Documents", "Ulmasquire"),
         "/home/u" + sep + "Documents" + sep + "Ulmasquire"},
        {"three parts, slash", joinPath("/home/u/", "Documents", "Ulmasquire"),
         "/home/u/Documents" + sep + "Ulmasquire"},
        {"list", joinPath("/e", {"a", "b", "c"}), "/e" + sep + "a" + sep + "b" + sep + "c"},
        {"list, slash", joinPath("/e/", {"a", "b"}), "/e/a" + sep + "b"},
        {"list ended by null", joinPath("/e", {"a", nullptr, "b"}), "/e" + sep + "a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST(PathUtil, MakeFilterEndsEveryPatternInABlank) {
    EXPECT_EQ(makeFilter({"stl", "obj"}), "*.stl *.obj ");
    EXPECT_EQ(makeFilter({}), "");
}

TEST(PathUtil, TrDefWithoutTranslationIsTheText) {
    EXPECT_EQ(trDef("USB"), "USB");
}

} // namespace
