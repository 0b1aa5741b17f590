/*
 * Tests TLList, a linked list whose First and Next walk it with a cursor and which deletes its
 * items only when told it owns them. It also tests the name rules of TScanComs, whose AddPort and
 * FindPort compare names ignoring case and accept only names that begin with COM.
 */
#include <gtest/gtest.h>

#include <string>

#include "Scancoms.h"

namespace {
// Counts its own destruction through the pointer, so a test can see whether the list deleted it.
struct Tracked {
    explicit Tracked(int* destroyed) : destroyed(destroyed) {}
    ~Tracked() { ++*destroyed; }
    int* destroyed;
};
}  // namespace

// First returns the head, and Next on the last item returns null and clears the cursor.
TEST(TLList, WalksInOrderAndEndsWithCursorCleared) {
    TLList<int> list(false);
    int a = 1, b = 2, c = 3;
    EXPECT_EQ(list.First(), nullptr);
    list.Append(&a);
    list.Append(&b);
    list.Append(&c);
    EXPECT_EQ(list.Count, 3);
    EXPECT_EQ(list.Cursor, nullptr);  // appending does not move the cursor

    EXPECT_EQ(list.First(), &a);
    EXPECT_EQ(list.Next(&a), &b);
    EXPECT_EQ(list.Next(&b), &c);
    EXPECT_EQ(list.Next(&c), nullptr);
    EXPECT_EQ(list.Cursor, nullptr);
}

// Next given an item other than the cursor's searches from the head. An item not in the list, or
// null, gives null and clears the cursor.
TEST(TLList, NextLooksUpAnItemOtherThanTheLastOneHandedOut) {
    TLList<int> list(false);
    int a = 1, b = 2, c = 3, stranger = 4;
    list.Append(&a);
    list.Append(&b);
    list.Append(&c);
    list.First();
    EXPECT_EQ(list.Next(&b), &c);  // cursor was on a
    EXPECT_EQ(list.Next(&a), &b);  // back again from the head
    EXPECT_EQ(list.Next(&stranger), nullptr);
    EXPECT_EQ(list.Cursor, nullptr);
    EXPECT_EQ(list.Next(nullptr), nullptr);
    EXPECT_EQ(list.FindNode(&c), list.Tail);
}

// The constructor flag decides whether destroying the list deletes its items; when it does not,
// the test deletes them itself.
TEST(TLList, DestroysItsItemsOnlyWhenItOwnsThem) {
    for (bool owns : {true, false}) {
        int destroyed = 0;
        Tracked* kept[2] = {};
        {
            TLList<Tracked> list(owns);
            for (Tracked*& item : kept) {
                item = new Tracked(&destroyed);
                list.Append(item);
            }
        }
        EXPECT_EQ(destroyed, owns ? 2 : 0) << "owns " << owns;
        if (!owns) {
            for (Tracked* item : kept) {
                delete item;
            }
        }
    }
}

// Adding the same name in other letter case returns the existing record instead of a second one,
// and a new name is appended at the tail.
TEST(TScanComsPorts, AddPortKeepsOneRecordPerNameIgnoringCase) {
    TScanComs ports;
    TSerialPortInfo* com5 = ports.AddPort("COM5");
    ASSERT_NE(com5, nullptr);
    EXPECT_STREQ(com5->PortName, "COM5");
    EXPECT_EQ(com5->FriendlyName, nullptr);
    EXPECT_FALSE(com5->IsUSB);

    EXPECT_EQ(ports.AddPort("com5"), com5);
    EXPECT_EQ(ports.FindPort("cOm5"), com5);
    EXPECT_EQ(ports.List.Count, 1);

    TSerialPortInfo* lower = ports.AddPort("com12");
    ASSERT_NE(lower, nullptr);
    EXPECT_STREQ(lower->PortName, "com12");  // letters kept as given
    EXPECT_EQ(ports.List.Tail->Data, lower);
    EXPECT_EQ(ports.FindPort("COM6"), nullptr);
}

// Null, empty, a bare COM and names whose first three letters are not COM are all refused, by
// AddPort and by FindPort alike.
TEST(TScanComsPorts, RefusesWhatIsNoPortName) {
    TScanComs ports;
    for (const char* name : {static_cast<const char*>(nullptr), "", "COM", "LPT1", "CO M1"}) {
        EXPECT_EQ(ports.AddPort(name), nullptr) << (name ? name : "null");
        EXPECT_EQ(ports.FindPort(name), nullptr) << (name ? name : "null");
    }
    EXPECT_EQ(ports.List.Count, 0);
    EXPECT_NE(ports.AddPort("COMX"), nullptr);  // only the first three letters are tested
}
