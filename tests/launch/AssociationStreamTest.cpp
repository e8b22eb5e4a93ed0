// The association record and list on streams, and the lookup by extension.

#include "launch/Associations.h"
#include "launch/TAssociation.h"
#include "launch/TAssociationList.h"
#include "tv/TMemoryStream.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Gives each test a new, empty global list. The streams are kept in memory, so the tests can
// compare and damage single bytes.
class AssociationStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The types are registered first, because items are written with a type tag and are
        // rebuilt from it on loading.
        RegisterAssociations();
        InitAssociations();
    }
    void TearDown() override { DoneAssociations(); }

    static void Add(std::string_view ext, std::string_view command, bool prompt = false) {
        ASSERT_TRUE(
            Associations->Insert(static_cast<TObject*>(new TAssociation(ext, command, prompt))));
    }
    // Writing leaves the stream at its end, so it is rewound before its bytes are copied out.
    static std::string Stored() {
        TMemoryStream s;
        StoreAssociations(s);
        std::string bytes(static_cast<std::size_t>(s.GetSize()), '\0');
        s.Seek(0);
        s.Read(bytes.data(), bytes.size());
        return bytes;
    }
};

TEST_F(AssociationStreamTest, EmptyListIsCountLimitAndDelta) {
    // Three 16-bit numbers, low byte first: count 0, limit 10 and delta 5.
    EXPECT_EQ(Stored(), std::string("\0\0\x0A\0\x05\0", 6));
    DoneAssociations();
    // Without a list nothing is written, not even an empty header.
    EXPECT_EQ(Stored(), "");
}

TEST_F(AssociationStreamTest, ItemBytesAndRoundTrip) {
    Add(".TXT", "EDIT.EXE /R", false);
    Add(".", "", true);
    const std::string bytes = Stored();
    // Tag 2, length 1, extension 4, length 1, command 11 and prompt flag 1 make 20 bytes. The
    // literal is split because the E and D of EDIT would otherwise be read as part of the hex
    // escape.
    const std::string first("\xE9\x03\x04.TXT\x0B"
                            "EDIT.EXE /R\x00",
                            20);
    ASSERT_EQ(bytes.size(), 6u + 20u + 9u);
    EXPECT_EQ(bytes.substr(6, 20), first);
    // The second item starts at 6 + 20 = 26 and fills the last 9 bytes; its prompt flag, 1, comes
    // last.
    EXPECT_EQ(bytes.substr(26), std::string("\xE9\x03\x01.\0\0\0\0\x01", 9));

    TMemoryStream s;
    s.Write(bytes.data(), bytes.size());
    s.Seek(0);
    LoadAssociations(s);
    EXPECT_EQ(s.Status, stOk);
    // Two items and not four: loading replaces the list that was there instead of adding to it.
    ASSERT_EQ(Associations->GetCount(), 2);
    EXPECT_EQ(Associations->ItemAt(0)->CommandText(), "EDIT.EXE /R");
    EXPECT_FALSE(Associations->ItemAt(0)->Prompt);
    // An empty command comes back as null, so code that reads the field directly has to allow for
    // that; CommandText gives an empty string.
    EXPECT_EQ(Associations->ItemAt(1)->Command, nullptr);
    EXPECT_TRUE(Associations->ItemAt(1)->Prompt);
    EXPECT_EQ(Associations->Limit, 10);
}

TEST_F(AssociationStreamTest, DamagedBlocksLeaveAUsableList) {
    Add(".TXT", "EDIT.EXE");
    Add(".DOC", "VIEW.EXE");
    const std::string good = Stored();
    struct Case {
        const char* What;
        std::string Bytes;
        // How many items must survive: those read whole before the damage.
        int Items;
    };
    std::string foreign = good;
    // Offset 6 is the first byte after the header, so the very first item is the one refused and
    // none are kept.
    foreign[6] = 0x11; // type tag of something that is not an association
    const Case cases[] = {
        {"cut in the second item", good.substr(0, good.size() - 3), 1},
        {"cut in the header", good.substr(0, 3), 0},
        {"a foreign object", foreign, 0},
        {"negative count", std::string("\xFF\xFF\x0A\0\x05\0", 6), 0},
    };
    for (const Case& c : cases) {
        TMemoryStream s;
        s.Write(c.Bytes.data(), c.Bytes.size());
        s.Seek(0);
        LoadAssociations(s);
        EXPECT_NE(s.Status, stOk) << c.What;
        ASSERT_NE(Associations, nullptr) << c.What;
        EXPECT_EQ(Associations->GetCount(), c.Items) << c.What;
        // The list left by a failed load still has to accept items.
        EXPECT_TRUE(Associations->Insert(static_cast<TObject*>(new TAssociation(".X", "Y", false))))
            << c.What;
    }
}

TEST_F(AssociationStreamTest, LookupTakesTheFirstExactMatchAndDotForNoExtension) {
    EXPECT_EQ(FindAssociation(".TXT"), nullptr);
    // Duplicate extensions are both kept, and the lookup returns the one inserted first.
    Add(".TXT", "FIRST");
    Add(".TXT", "SECOND");
    Add(".", "NOEXT");
    EXPECT_EQ(FindAssociation(".TXT")->CommandText(), "FIRST");
    EXPECT_EQ(FindAssociation(".TXTX")->CommandText(), "FIRST"); // cut to 4
    // Case counts in the lookup, so callers have to pass the extension in upper case.
    EXPECT_EQ(FindAssociation(".txt"), nullptr);
    EXPECT_EQ(FindAssociation("")->CommandText(), "NOEXT");
    EXPECT_EQ(FindAssociation(".DOC"), nullptr);
    DoneAssociations();
    EXPECT_EQ(FindAssociation(".TXT"), nullptr);
}

TEST(AssociationRecordTest, ExtensionIsCutAndEmptyCommandIsNone) {
    TAssociation a(".LONGER", "", false);
    EXPECT_EQ(a.Ext.str(), ".LON");
    EXPECT_EQ(a.Command, nullptr);
    EXPECT_EQ(a.CommandText(), "");
}

} // namespace
