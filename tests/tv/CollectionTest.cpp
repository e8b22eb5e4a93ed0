/*
 * Checks the collection classes: editing and ownership, growth limits, sorted search, string order
 * and the stream form, including damaged input. Items are mostly TCounted objects, whose
 * destructor raises the shared Destroyed counter, so a test that resets it first can account for
 * the items freed. TErrCollection records errors in a list, which lets a test go on after a
 * refused call and look at the code. TNumbers supplies an adjustable order for the sorted tests.
 * Some tests change state that outlives them, such as the type registrations, the counter and the
 * heap budget.
 */
#include "tv/RegisterObjects.h"
#include "tv/TCollection.h"
#include "tv/TMemoryStream.h"
#include "tv/TSortedCollection.h"
#include "tv/TStringCollection.h"

#include "dos/Dos.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Counts how often items are destroyed, to catch double frees and leaks.
int Destroyed = 0;

class TCounted : public TObject, public TStreamable {
public:
    static constexpr std::uint16_t StreamTypeId = 0x7A10;
    explicit TCounted(int v) : Value(v) {}
    // The word is read back as signed, so -1, stored as 0xFFFF, returns as -1. Values outside
    // -32768 to 32767 would not survive the trip.
    explicit TCounted(TStream& s) : Value(static_cast<std::int16_t>(s.ReadWord())) {}
    ~TCounted() override { ++Destroyed; }
    void Store(TStream& s) const override { s.WriteWord(static_cast<std::uint16_t>(Value)); }
    [[nodiscard]] std::uint16_t StreamType() const override { return StreamTypeId; }
    static TStreamable* Build(TStream& s) { return new TCounted(s); }
    int Value;
};

// The slot must hold a real TCounted: a null from a bad index or an emptied slot would be
// dereferenced here.
int ValueAt(const TCollection& c, int i) {
    return static_cast<TCounted*>(c.At(i))->Value;
}

std::vector<std::string> Strings(const TStringCollection& c) {
    std::vector<std::string> out;
    for (int i = 0; i < c.Count; ++i)
        out.push_back(c.StrAt(i));
    return out;
}

// A collection that remembers the errors it was told about.
class TErrCollection : public TCollection {
public:
    using TCollection::TCollection;
    // Replaces the inherited reaction to an error, so a refused call returns to the test and can
    // be checked.
    void Error(int code, int info) override { Errors.emplace_back(code, info); }
    std::vector<std::pair<int, int>> Errors;
};

TEST(CollectionTest, EditingOperationsAndOwnership) {
    Destroyed = 0;
    {
        TErrCollection c(2, 2);
        for (int v : {1, 2, 3})
            ASSERT_TRUE(c.Insert(new TCounted(v)));
        // Two slots were full at the third insertion, so the limit grew by one delta: 2 + 2 = 4.
        EXPECT_EQ(c.Limit, 4);
        ASSERT_TRUE(c.AtInsert(0, new TCounted(0)));
        // An index equal to Count is valid and appends. This fifth item also needs another growth
        // step.
        ASSERT_TRUE(c.AtInsert(4, new TCounted(4)));
        EXPECT_EQ(c.Count, 5);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(ValueAt(c, i), i);

        void* two = c.At(2);
        EXPECT_EQ(c.IndexOf(two), 2);
        c.Delete(two); // removed, not freed
        EXPECT_EQ(Destroyed, 0);
        EXPECT_EQ(c.IndexOf(two), -1);
        delete static_cast<TCounted*>(two);
        c.AtFree(0);
        // One destruction is the explicit delete of item 2, the other is AtFree on item 0.
        EXPECT_EQ(Destroyed, 2);
        EXPECT_EQ(ValueAt(c, 0), 1);

        auto isOdd = [](void* p) { return static_cast<TCounted*>(p)->Value % 2 == 1; };
        EXPECT_EQ(static_cast<TCounted*>(c.FirstThat(isOdd))->Value, 1);
        EXPECT_EQ(static_cast<TCounted*>(c.LastThat(isOdd))->Value, 3);
        int sum = 0;
        c.ForEach([&](void* p) { sum += static_cast<TCounted*>(p)->Value; });
        EXPECT_EQ(sum, 1 + 3 + 4);

        void* three = c.At(1);
        // AtPut does not free the item it replaces, so the test keeps the pointer and deletes it.
        // Pack then drops the null slot, leaving 1 and 4.
        c.AtPut(1, nullptr);
        delete static_cast<TCounted*>(three);
        c.Pack();
        EXPECT_EQ(c.Count, 2);

        // Out-of-range indexes are refused and reported, never followed.
        EXPECT_EQ(c.At(2), nullptr);
        EXPECT_FALSE(c.AtInsert(5, nullptr));
        c.AtDelete(-1);
        c.AtFree(7);
        // One error for each of the four calls above, made while Count is 2. Index 2 is therefore
        // the first one out of range.
        EXPECT_EQ(c.Errors.size(), 4u);
        EXPECT_EQ(c.Errors[0], std::make_pair(coIndexError, 2));
    }
    // The two left were freed by the collection, each exactly once.
    EXPECT_EQ(Destroyed, 5);
}

TEST(CollectionTest, RefusesToGrowPastItsLimits) {
    // (limit, delta, items that fit)
    const std::vector<std::tuple<int, int, int>> cases = {
        {26, 0, 26},
        {0, 0, 0},
        {30, 10, MaxCollectionSize},
        {MaxCollectionSize + 100, 0, MaxCollectionSize},
        {10, 20000, MaxCollectionSize},
    };
    // A delta of 0 fixes the capacity at the starting limit. A starting limit or a growth step
    // that would pass MaxCollectionSize is cut to it: 10 + 20000 ends at the maximum instead of
    // failing.
    for (const auto& [limit, delta, fits] : cases) {
        TErrCollection c(limit, delta);
        int inserted = 0;
        // The address 1 is a non-null placeholder that must not be dereferenced. The bound of five
        // past the maximum ends the loop even if the collection fails to refuse.
        while (inserted < MaxCollectionSize + 5 && c.Insert(reinterpret_cast<void*>(1)))
            ++inserted;
        EXPECT_EQ(inserted, fits) << limit << "/" << delta;
        EXPECT_LE(c.Limit, MaxCollectionSize);
        ASSERT_FALSE(c.Errors.empty());
        EXPECT_EQ(c.Errors.back().first, coOverflow);
        // Empties the collection without freeing, because its destructor would otherwise treat the
        // placeholders as objects and delete them.
        c.DeleteAll(); // the items are not objects
    }
}

TEST(CollectionTest, GrowthIsChargedToTheHeapBudget) {
    ::setenv("RUX_HEAP_BYTES", "8192", 1);
    // The variable has to be set before this call for the new budget to take effect.
    dos::BudgetReset();
    std::int64_t before = dos::MemAvail();
    {
        TErrCollection c(0, 256); // 2 KiB a step
        int inserted = 0;
        while (c.Insert(reinterpret_cast<void*>(1)))
            ++inserted;
        EXPECT_GT(inserted, 0);
        // 8192 bytes hold at most 1024 pointers of 8 bytes, whatever the growth steps cost on the
        // way.
        EXPECT_LE(inserted, 1024);
        EXPECT_EQ(c.Errors.back().first, coOverflow);
        EXPECT_LT(dos::MemAvail(), before);
        c.DeleteAll();
    }
    // The collection is gone by now, so the whole charge for its slots must have been returned.
    EXPECT_EQ(dos::MemAvail(), before);
    ::unsetenv("RUX_HEAP_BYTES");
    // Runs after the variable is removed, so that later tests do not inherit the small budget.
    dos::BudgetReset();
}

// Sorted by the number; duplicates as the test asks.
class TNumbers : public TSortedCollection {
public:
    using TSortedCollection::TSortedCollection;
    // Frees the items while the object is still a TNumbers. In the base destructor, virtual calls
    // no longer reach this class.
    ~TNumbers() override { FreeAll(); }
    int Compare(void* a, void* b) const override {
        // Integer division groups the values: with Divisor 10, both 11 and 13 become 1 and compare
        // equal. The later subtraction relies on small values, since a large difference would
        // overflow int.
        int x = static_cast<TCounted*>(a)->Value / Divisor;
        int y = static_cast<TCounted*>(b)->Value / Divisor;
        return Descending ? y - x : x - y;
    }
    int Divisor = 1;
    bool Descending = false;
};

std::vector<int> Values(const TCollection& c) {
    std::vector<int> out;
    for (int i = 0; i < c.Count; ++i)
        out.push_back(ValueAt(c, i));
    return out;
}

TEST(CollectionTest, SortedInsertionSearchAndResort) {
    {
        TNumbers c(3, 3);
        for (int v : {50, 10, 40, 20, 30, 0, 60})
            ASSERT_TRUE(c.Insert(new TCounted(v)));
        EXPECT_EQ(Values(c), (std::vector<int>{0, 10, 20, 30, 40, 50, 60}));

        TCounted dup(30);
        // A refused insertion must not take ownership. This item is on the stack, so freeing it
        // with the collection would be an error.
        EXPECT_FALSE(c.Insert(&dup)); // refused: the item stays the caller's
        EXPECT_EQ(c.Count, 7);

        // (key, found, index)
        const std::vector<std::tuple<int, bool, int>> probes = {
            {-5, false, 0}, {0, true, 0}, {25, false, 3}, {60, true, 6}, {99, false, 7},
        };
        // On a miss, Search gives the place where the key would be inserted. For 25 that is 3,
        // between 20 at index 2 and 30 at index 3, and for 99 it is 7, one past the end.
        for (const auto& [key, found, index] : probes) {
            TCounted k(key);
            int i = -1;
            EXPECT_EQ(c.Search(&k, i), found) << key;
            EXPECT_EQ(i, index) << key;
        }
        EXPECT_EQ(c.IndexOf(c.At(4)), 4);
        // The collection holds another item with the value 30, yet the answer is -1: IndexOf looks
        // for this very object, not for an equal one.
        EXPECT_EQ(c.IndexOf(&dup), -1);

        // Changing the order does not move the stored items. Until Sort runs, they are out of step
        // with Compare and a search could miss them.
        c.Descending = true;
        c.Sort();
        EXPECT_EQ(Values(c), (std::vector<int>{60, 50, 40, 30, 20, 10, 0}));
    }
}

TEST(CollectionTest, DuplicatesKeepTheirArrivalOrder) {
    TNumbers c(4, 4);
    c.Duplicates = true;
    c.Divisor = 10; // 11, 12 and 13 compare equal
    for (int v : {12, 30, 11, 5, 13})
        ASSERT_TRUE(c.Insert(new TCounted(v)));
    EXPECT_EQ(Values(c), (std::vector<int>{5, 12, 11, 13, 30}));
    TCounted k(19);
    int i = -1;
    // 19 / 10 is 1, so the key equals the group 12, 11, 13 at indexes 1 to 3.
    EXPECT_TRUE(c.Search(&k, i));
    EXPECT_EQ(i, 1); // the first of the equal ones
    // The item is 13, the last of three equal ones. IndexOf has to walk on from the first match at
    // index 1 to find this pointer.
    EXPECT_EQ(c.IndexOf(c.At(3)), 3);
}

TEST(CollectionTest, StringCollectionSortsBytesUnsigned) {
    TStringCollection c(26, 0);
    for (const char* s : {"b", "\x80\xA0", "B", "a", "ab", "", "\xE0"})
        EXPECT_TRUE(c.InsertStr(s));
    EXPECT_FALSE(c.InsertStr("ab"));
    // Bytes from 0x80 up come after the letters. Compared as signed chars they would be negative
    // and sort before them.
    EXPECT_EQ(Strings(c), (std::vector<std::string>{"", "B", "a", "ab", "b", "\x80\xA0", "\xE0"}));
    EXPECT_EQ(c.StrAt(99), "");
}

TEST(CollectionTest, StreamFormRoundTrips) {
    RegisterObjects();
    RegisterType({TCounted::StreamTypeId, &TCounted::Build});
    TMemoryStream s;
    {
        TCollection plain(10, 5);
        for (int v : {3, -1, 7})
            ASSERT_TRUE(plain.Insert(new TCounted(v)));
        // Store writes the bare contents, while Put below writes a type number first. The reading
        // side has to match: a stream constructor for the first, GetAs for the second.
        plain.Store(s);
        TStringCollection strings(4, 2);
        for (const char* t : {"C:", "A:", "F:  SERVER\\SHARE"})
            ASSERT_TRUE(strings.InsertStr(t));
        s.Put(&strings);
    }
    ASSERT_EQ(s.Status, stOk);
    // count 3, limit 10, delta 5, then each item with its type number
    const std::vector<std::uint8_t> head(s.Bytes().begin(), s.Bytes().begin() + 10);
    // Words are stored low byte first, so the type number 0x7A10 appears as 0x10, 0x7A, followed
    // by the value 3.
    EXPECT_EQ(head, (std::vector<std::uint8_t>{3, 0, 10, 0, 5, 0, 0x10, 0x7A, 3, 0}));

    s.Seek(0);
    TCollection plain(s);
    EXPECT_EQ(Values(plain), (std::vector<int>{3, -1, 7}));
    EXPECT_EQ(plain.Limit, 10);
    EXPECT_EQ(plain.Delta, 5);
    std::unique_ptr<TStringCollection> strings(GetAs<TStringCollection>(s));
    ASSERT_NE(strings, nullptr);
    EXPECT_EQ(Strings(*strings), (std::vector<std::string>{"A:", "C:", "F:  SERVER\\SHARE"}));
    EXPECT_EQ(s.Status, stOk);
    // Ending exactly at the end shows that both forms read back as many bytes as they wrote.
    EXPECT_EQ(s.GetPos(), s.GetSize());
}

TEST(CollectionTest, DamagedStreamFormsLeaveAUsableCollection) {
    RegisterObjects();
    // (bytes, items kept)
    const std::vector<std::pair<std::vector<std::uint8_t>, int>> cases = {
        {{}, 0},
        {{2, 0, 4}, 0},                            // header cut short
        {{0xFF, 0x7F, 0, 0, 0, 0}, 0},             // count far too large
        {{0xFE, 0xFF, 5, 0, 5, 0}, 0},             // negative count
        {{3, 0, 4, 0, 0, 0, 1, 'x', 2, 'y'}, 1},   // second item cut short
        {{2, 0, 2, 0, 1, 0, 1, 'q', 200, 'z'}, 1}, // length past the end
    };
    // The bytes are three header words (count, limit, delta), then strings with a length byte
    // each. In the fifth case the count is 3 and "x" is read, but the next length is 2 with one
    // byte left, so one item is kept.
    for (const auto& [bytes, kept] : cases) {
        TMemoryStream s(bytes);
        TStringCollection c(s);
        EXPECT_EQ(s.Status, stReadError);
        EXPECT_EQ(c.Count, kept);
        EXPECT_TRUE(c.InsertStr("new")) << "the collection must still take items";
    }
}

} // namespace
