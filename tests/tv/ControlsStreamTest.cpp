/*
 * Stores dialogs to memory streams, loads them back and checks that the controls, their settings
 * and the links between them survive. StoreDialog and LoadDialog carry the bytes from one side to
 * the other, and Find picks controls out of the loaded dialog by type and position, since the old
 * pointers say nothing about the new objects. Two tests also feed in spoiled bytes, cut short or
 * with a wrong type number, and expect an error status. The tests need a TestApp and the view and
 * dialog registrations before they load anything.
 */
#include "ControlsTestSupport.h"

#include "tv/RegisterDialogs.h"
#include "tv/RegisterViews.h"
#include "tv/THistory.h"
#include "tv/TMemoryStream.h"
#include "tv/TPXPictureValidator.h"
#include "tv/TParamText.h"
#include "tv/TStream.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Returns the match numbered nth from 0, or null if there are too few. The cast also accepts
// derived classes, so these count too. For nth 1, the first match compares 0 and the second
// compares 1 and is taken. The counter passes nth just once, so later matches cannot replace the
// result.
template <typename T> T* Find(TGroup* g, int nth = 0) {
    T* found = nullptr;
    int seen = 0;
    // Subviews in insertion order (1 is the backmost).
    for (int i = 1; g->At(i) != nullptr; ++i)
        if (auto* v = dynamic_cast<T*>(g->At(i)); v != nullptr && seen++ == nth) found = v;
    return found;
}

std::vector<std::uint8_t> StoreDialog(TDialog* d) {
    TMemoryStream s;
    s.Put(d);
    EXPECT_EQ(s.Status, stOk);
    return s.Bytes();
}

// The stream ends with this function, so its status is handed out through the pointer, which must
// not be null. The caller owns the dialog.
std::unique_ptr<TDialog> LoadDialog(const std::vector<std::uint8_t>& bytes, std::int16_t* status) {
    TMemoryStream s(bytes);
    std::unique_ptr<TDialog> d(GetAs<TDialog>(s));
    *status = s.Status;
    return d;
}

} // namespace

TEST(ControlsStream, CopyDialogRoundTripKeepsControlsAndLinks) {
    tvtest::TestApp app;
    RegisterViews();
    RegisterDialogs();
    auto* d = new TDialog(TRect(0, 0, 60, 7), "Copy File(s) with decoding");
    // Created before the label and the history, which both take its pointer. The order of
    // insertion also decides which button Find numbers 0 and which 1.
    auto* line = new TInputLine(TRect(14, 2, 56, 3), 80);
    d->Insert(line);
    d->Insert(new TLabel(TRect(1, 2, 14, 3), "~D~estination", line));
    d->Insert(new THistory(TRect(56, 2, 59, 3), line, 110));
    d->Insert(new TButton(TRect(31, 4, 43, 6), "~O~K", cmOK, bfDefault));
    d->Insert(new TButton(TRect(45, 4, 57, 6), "~C~ancel", cmCancel, bfNormal));
    d->SelectNext(false);
    const std::vector<std::uint8_t> bytes = StoreDialog(d);
    // The original is destroyed before loading, so the checks below rest on the stored bytes
    // alone.
    delete d;

    std::int16_t status = 0;
    std::unique_ptr<TDialog> loaded = LoadDialog(bytes, &status);
    ASSERT_EQ(status, stOk);
    ASSERT_NE(loaded, nullptr);
    auto* l = Find<TInputLine>(loaded.get());
    auto* label = Find<TLabel>(loaded.get());
    auto* h = Find<THistory>(loaded.get());
    auto* ok = Find<TButton>(loaded.get(), 0);
    auto* cancel = Find<TButton>(loaded.get(), 1);
    ASSERT_TRUE(l && label && h && ok && cancel);
    EXPECT_EQ(l->MaxLen, 80);
    EXPECT_EQ(l->GetBounds(), TRect(14, 2, 56, 3));
    EXPECT_EQ(label->Text, "~D~estination");
    // The link must lead to the newly loaded line, not just to some line with the same settings.
    EXPECT_EQ(label->Link, l);
    EXPECT_EQ(h->Link, l);
    EXPECT_EQ(h->HistoryId, 110);
    EXPECT_EQ(ok->Title, "~O~K");
    EXPECT_EQ(ok->Command, cmOK);
    EXPECT_EQ(ok->Flags, bfDefault);
    EXPECT_TRUE(ok->AmDefault);
    EXPECT_EQ(cancel->Command, cmCancel);
    EXPECT_FALSE(cancel->AmDefault);
    EXPECT_TRUE(l->GetState(sfSelected)); // the focus comes back on the first control
    // One length byte and 80 positions from the input line. The label, history and buttons add
    // nothing to the record.
    EXPECT_EQ(loaded->DataSize(), 81u);

    // A truncated resource reads as an error, never a crash.
    for (std::size_t cut : {bytes.size() / 3, bytes.size() - 1}) {
        // One cut falls a third of the way in, the other drops just the last byte, so even the
        // smallest loss must be noticed.
        std::vector<std::uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        std::unique_ptr<TDialog> broken = LoadDialog(part, &status);
        EXPECT_NE(status, stOk) << cut;
    }
}

TEST(ControlsStream, ClustersTextsAndValidatorsRoundTrip) {
    tvtest::TestApp app;
    RegisterViews();
    RegisterDialogs();
    ctltest::PrefsDialog p = ctltest::MakePrefsDialog();
    p.SortBy->Value = 2;
    p.Fields->Value = 5;
    // The first argument is a bit mask, not an index: 0x2 is bit 1, the second box. That is why
    // ButtonState(1) is false after loading while ButtonState(2) stays true. Value 5 has bits 0
    // and 2 set and is independent of this.
    p.Fields->SetButtonState(0x2, false);
    p.Dialog->Insert(new TParamText(TRect(2, 15, 40, 16), "Files found: %d", 1));
    // The literal is split because a hex escape takes in as many hex digits as follow, and the c
    // and e of the word would count as such.
    p.Dialog->Insert(new TStaticText(TRect(2, 16, 40, 17), "\x03"
                                                           "centred"));
    p.Dialog->Insert(
        new TInputLine(TRect(2, 5, 20, 6), 255, new TPXPictureValidator("@*[@]", false)));
    const std::vector<std::uint8_t> bytes = StoreDialog(p.Dialog);

    std::int16_t status = 0;
    std::unique_ptr<TDialog> loaded = LoadDialog(bytes, &status);
    ASSERT_EQ(status, stOk);
    auto* sortBy = Find<TRadioButtons>(loaded.get(), 0);
    // Number 1, because another check box group comes earlier in the dialog. The input line below
    // is also the second of its type, after the mask line.
    auto* fields = Find<TCheckBoxes>(loaded.get(), 1);
    auto* param = Find<TParamText>(loaded.get());
    auto* command = Find<TInputLine>(loaded.get(), 1);
    ASSERT_TRUE(sortBy && fields && param && command);
    EXPECT_EQ(sortBy->Strings, p.SortBy->Strings);
    EXPECT_EQ(sortBy->Value, 2u);
    EXPECT_EQ(fields->Value, 5u);
    EXPECT_FALSE(fields->ButtonState(1));
    EXPECT_TRUE(fields->ButtonState(2));
    EXPECT_EQ(param->ParamCount, 1);
    EXPECT_EQ(param->Text, "Files found: %d");
    auto* v = dynamic_cast<TPXPictureValidator*>(command->Validator);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->Pic, "@*[@]");
    EXPECT_EQ(command->MaxLen, 255);
    // The dialog's record keeps its size and order across the round trip.
    EXPECT_EQ(loaded->DataSize(), p.Dialog->DataSize());
    delete p.Dialog;
}

namespace {

// An object that counts how many of its kind are alive.
class TCountedObject : public TObject, public TStreamable {
public:
    static constexpr std::uint16_t StreamTypeId = 0x7A02;
    static inline int Alive = 0;
    TCountedObject() { ++Alive; }
    // Reads nothing, matching Store, which writes nothing. It still counts, so an object built
    // while loading shows in Alive until it is freed.
    explicit TCountedObject(TStream&) { ++Alive; }
    ~TCountedObject() override { --Alive; }
    [[nodiscard]] std::uint16_t StreamType() const override { return StreamTypeId; }
    void Store(TStream&) const override {}
    static TStreamable* Build(TStream& s) { return new TCountedObject(s); }
};

} // namespace

TEST(ControlsStream, ValidatorSlotHoldingAnotherTypeIsRefusedAndFreed) {
    tvtest::TestApp app;
    RegisterViews();
    RegisterDialogs();
    RegisterType({TCountedObject::StreamTypeId, &TCountedObject::Build});
    TInputLine line(TRect(0, 0, 10, 1), 12);
    TMemoryStream out;
    out.Put(&line);
    std::vector<std::uint8_t> bytes = out.Bytes();
    // The validator slot is the last word: no validator.
    ASSERT_EQ(bytes.back(), 0);
    // Overwrites the empty slot with a registered type number, low byte first: 0x7A02 becomes
    // 0x02, 0x7A. The loader can then build an object, but one that is not a validator.
    bytes[bytes.size() - 2] = TCountedObject::StreamTypeId & 0xFF;
    bytes[bytes.size() - 1] = TCountedObject::StreamTypeId >> 8;
    TMemoryStream in(bytes);
    std::unique_ptr<TStreamable> loaded(in.Get());
    EXPECT_EQ(loaded, nullptr);
    EXPECT_EQ(in.Status, stReadError);
    // The object of the wrong type must be freed when it is refused. A leak would leave the count
    // at 1.
    EXPECT_EQ(TCountedObject::Alive, 0);
    RegisterType({TCountedObject::StreamTypeId, nullptr});
}
