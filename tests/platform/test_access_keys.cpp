// Access keys of the menu bar: the first free Latin letter or digit of each caption.
#include <QList>
#include <QString>
#include <gtest/gtest.h>
#include <vector>

#include "platform/AccessKeys.h"

namespace {

// Drives the choice of access keys through whole menus and checks it from two sides: the index
// picked in each caption, and the caption text once the marker is in it. A row holds a complete
// menu, because a key taken by one item is barred to the items after it, so the order of the
// captions matters. The second test asks for two menus one after the other, to show that no key is
// remembered from the first.
struct MenuCase {
    const char* what;
    std::vector<const char*> captions; // UTF-8
    // Counts UTF-16 units of the caption before any marker is added, not bytes of the literal: in
    // "Сохранить 2" nine letters and a space come first, so the 2 is at 10, though its byte offset
    // is 19.
    std::vector<qsizetype> positions;  // -1: no access key
    // Ampersands of the caption are doubled and one more marks the key: "&&b" with its key at 2
    // becomes four ampersands, the marker and b.
    std::vector<const char*> marked;   // the captions as the menu bar shows them
};

QList<QString> Captions(const MenuCase& c) {
    QList<QString> captions;
    for (const char* caption : c.captions) {
        captions.append(QString::fromUtf8(caption));
    }
    return captions;
}

TEST(AccessKeys, EachItemTakesTheFirstLatinLetterOrDigitNotTakenByAnEarlierItem) {
    const std::vector<MenuCase> cases = {
        {"the window's menu",
         {"Snap X", "Сохранить в файл", "Быстрое сохранение", "about"},
         {0, -1, -1, 0},
         {"&Snap X", "Сохранить в файл", "Быстрое сохранение", "&about"}},
        {"the window's menu with snapping on",
         {"Snap V", "Сохранить в файл", "Быстрое сохранение", "about"},
         {0, -1, -1, 0},
         {"&Snap V", "Сохранить в файл", "Быстрое сохранение", "&about"}},
        {"a letter taken by an earlier item", {"Save", "Snap"}, {0, 1}, {"&Save", "S&nap"}},
        {"every letter taken", {"ab", "ab", "AB"}, {0, 1, -1}, {"&ab", "a&b", "AB"}},
        {"upper and lower case are the same key",
         {"s", "S", "sS1"},
         {0, -1, 2},
         {"&s", "S", "sS&1"}},
        {"digits", {"1st", "2nd", "1 2 x"}, {0, 0, 4}, {"&1st", "&2nd", "1 2 &x"}},
        {"leading spaces and punctuation are skipped", {"  -(x)"}, {4}, {"  -(&x)"}},
        {"Cyrillic letters never count", {"Сохранить 2", "Ы"}, {10, -1}, {"Сохранить &2", "Ы"}},
        {"letters with accents never count", {"éa"}, {1}, {"é&a"}},
        {"an ampersand of the caption is shown as such", {"R&D", "&x"}, {0, 1}, {"&R&&D", "&&&x"}},
        {"an ampersand before the key", {"&&b"}, {2}, {"&&&&&b"}},
        {"an empty caption takes nothing", {"", "a"}, {-1, 0}, {"", "&a"}},
        {"no items", {}, {}, {}},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QList<QString> captions = Captions(c);
        const QList<qsizetype> positions = platform::AccessKeyPositions(captions);
        EXPECT_EQ(std::vector<qsizetype>(positions.begin(), positions.end()), c.positions);
        const QList<QString> marked = platform::WithAccessKeys(captions);
        // Has to end the test on a mismatch: the loop below indexes the row's captions by the
        // result's size, and a longer result would read past their end.
        ASSERT_EQ(marked.size(), static_cast<qsizetype>(c.marked.size()));
        for (qsizetype i = 0; i < marked.size(); ++i) {
            EXPECT_EQ(marked[i], QString::fromUtf8(c.marked[static_cast<std::size_t>(i)]))
                << "item " << i;
        }
    }
}

TEST(AccessKeys, AChangedCaptionCanMoveTheKeysOfTheItemsAfterIt) {
    // The keys are given afresh each time: when the first item no longer needs S, a later
    // item takes it.
    const QList<QString> before = {QStringLiteral("Snap"), QStringLiteral("Save")};
    const QList<QString> after = {QStringLiteral("Xtra"), QStringLiteral("Save")};
    // Snap holds S, so Save falls to its a, at index 1.
    EXPECT_EQ(platform::WithAccessKeys(before),
              QList<QString>({QStringLiteral("&Snap"), QStringLiteral("S&ave")}));
    EXPECT_EQ(platform::WithAccessKeys(after),
              QList<QString>({QStringLiteral("&Xtra"), QStringLiteral("&Save")}));
}

} // namespace
