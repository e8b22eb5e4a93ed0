/*
 * Keeps the application's association list and runs the dialogs that edit it. EditAssociations
 * hands the File Associations dialog a working copy, on which AddAssociation, ChangeAssociation
 * and DeleteAssociation then act; only cmOK copies the result back into the list that
 * FindAssociation searches. Replacing the list or accepting an edit frees the earlier items, so a
 * pointer from FindAssociation must not be kept across those calls.
 */
#include "launch/Associations.h"

#include "launch/TAssociation.h"
#include "launch/TAssociationDialog.h"
#include "launch/TAssociationList.h"
#include "launch/TCommandValidator.h"
#include "launch/TExtensionValidator.h"
#include "support/TextRoutines.h"
#include "tv/Commands.h"
#include "tv/MessageBox.h"
#include "tv/TButton.h"
#include "tv/TCheckBoxes.h"
#include "tv/TInputLine.h"
#include "tv/TLabel.h"
#include "tv/TListBox.h"
#include "tv/TProgram.h"
#include "tv/TStr.h"
#include "tv/TStream.h"
#include "tv/ViewConstants.h"

#include <array>
#include <cstring>
#include <memory>

TAssociationList* Associations = nullptr;

namespace {

constexpr int ListLimit = 10;
constexpr int WorkListLimit = 20;
constexpr int ListDelta = 5;

// Copies are made from the three fields, so the lists never share a command string.
void CopyItems(const TAssociationList& from, TAssociationList& to) {
    for (int i = 0; i < from.GetCount(); ++i) {
        const TAssociation* a = from.ItemAt(i);
        auto copy = std::make_unique<TAssociation>(a->Ext.view(), a->CommandText(), a->Prompt);
        // The item goes in as a TObject* because ItemAt casts it back from that type; TAssociation
        // has two bases, so another pointer type could carry another address. The list owns the
        // copy only once Insert reports success, otherwise the unique_ptr frees it.
        if (to.Insert(static_cast<TObject*>(copy.get()))) copy.release();
    }
}

// Extensions typed in the dialog pass through here before they are stored, since FindAssociation
// compares exactly: ".txt" is kept as ".TXT".
std::string UpperExt(const TStr<4>& ext) {
    std::string text = ext.str();
    UpCaseStr(text);
    return text;
}

// The Edit Association dialog's record as its controls exchange it: extension line, command
// line, check-box word.
constexpr std::size_t ExtSize = decltype(TEditAssociationRec::Ext)::RecordSize;
constexpr std::size_t CommandSize = decltype(TEditAssociationRec::Command)::RecordSize;
using TEditBytes = std::array<unsigned char, ExtSize + CommandSize + 2>;

TDialog* MakeEditAssociationDialog() {
    auto* d = new TDialog(TRect(0, 0, 60, 9), "Edit Association");
    d->Options |= ofCentered;
    // The limits 4 here and 255 below equal the capacities of Ext and Command in
    // TEditAssociationRec, so the record sizes agree with the controls.
    auto* ext = new TInputLine(TRect(17, 2, 58, 3), 4, new TExtensionValidator);
    ext->Options |= ofValidate;
    d->Insert(ext);
    d->Insert(new TLabel(TRect(2, 2, 17, 3), "~E~xtension", ext));
    auto* command = new TInputLine(TRect(17, 3, 58, 4), 255, new TCommandValidator);
    command->Options |= ofValidate;
    d->Insert(command);
    d->Insert(new TLabel(TRect(2, 3, 17, 4), "Co~m~mmand", command));
    d->Insert(
        new TCheckBoxes(TRect(17, 4, 58, 5), std::vector<std::string>{"~P~rompt for parameters"}));
    d->Insert(new TButton(TRect(2, 6, 12, 8), "~O~K", cmOK, bfDefault));
    d->Insert(new TButton(TRect(14, 6, 24, 8), "~C~ancel", cmCancel, bfNormal));
    ext->Select();
    return d;
}

} // namespace

void RegisterAssociations() {
    // TAssociationList::GetItem reads its items through the stream's Get, which needs these type
    // numbers, so registration has to come before a list is loaded.
    RegisterType({TAssociation::StreamTypeId, &TAssociation::Build});
    RegisterType({TAssociationList::StreamTypeId, &TAssociationList::Build});
}

void InitAssociations() {
    delete Associations;
    Associations = new TAssociationList(ListLimit, ListDelta);
}

void DoneAssociations() {
    delete Associations;
    Associations = nullptr;
}

void StoreAssociations(TStream& s) {
    if (Associations != nullptr) Associations->Store(s);
}

void LoadAssociations(TStream& s) {
    // The new list is read completely while Associations still points to the earlier one, so the
    // global never shows a list under construction.
    auto* loaded = new TAssociationList(s);
    delete Associations;
    Associations = loaded;
}

TAssociation* FindAssociation(std::string_view ext) {
    if (Associations == nullptr) return nullptr;
    // Cut to what Ext can hold: ".HTML" is looked up as ".HTM".
    ext = ext.substr(0, 4);
    for (int i = 0; i < Associations->GetCount(); ++i) {
        TAssociation* a = Associations->ItemAt(i);
        if (a == nullptr) continue;
        // Without an extension, an association stored with an empty one matches as well as one
        // stored as "."; whichever stands first in the list wins.
        if (a->Ext == ext || (ext.empty() && a->Ext == ".")) return a;
    }
    return nullptr;
}

void EditAssociations(std::string_view ext) {
    if (Associations == nullptr || TProgram::Application == nullptr) return;
    TAssociationList work(WorkListLimit, ListDelta);
    CopyItems(*Associations, work);
    TListBoxRec rec;
    rec.Items = &work;
    rec.Selection = 0;
    if (TProgram::Application->ExecuteDialog(new TAssociationDialog(ext.substr(0, 4)), &rec) ==
        cmOK) {
        // The items are copied a second time, not moved, because work still owns its own and frees
        // them on return. On Cancel this step is skipped and the application's list stays as it
        // was.
        Associations->FreeAll();
        CopyItems(work, *Associations);
    }
}

std::uint16_t EditAssociationDialog(TEditAssociationRec& rec) {
    if (TProgram::Application == nullptr) return cmCancel;
    TEditBytes bytes{};
    // The dialog sees bare bytes, so these offsets must follow the order of its data controls:
    // extension at 0, command at ExtSize, check-box word after both. Reading back below uses the
    // same offsets.
    rec.Ext.ToRecord(bytes.data());
    rec.Command.ToRecord(bytes.data() + ExtSize);
    std::memcpy(bytes.data() + ExtSize + CommandSize, &rec.Prompt, sizeof rec.Prompt);
    const std::uint16_t result =
        TProgram::Application->ExecuteDialog(MakeEditAssociationDialog(), bytes.data());
    // Any other end command leaves the caller's record untouched.
    if (result == cmOK) {
        rec.Ext = decltype(rec.Ext)::FromRecord(bytes.data());
        rec.Command = decltype(rec.Command)::FromRecord(bytes.data() + ExtSize);
        std::memcpy(&rec.Prompt, bytes.data() + ExtSize + CommandSize, sizeof rec.Prompt);
    }
    return result;
}

std::uint16_t AddAssociation(TAssociationList& list, std::string_view ext) {
    TEditAssociationRec rec;
    rec.Ext = ext;
    const std::uint16_t result = EditAssociationDialog(rec);
    if (result == cmOK) {
        auto item =
            std::make_unique<TAssociation>(UpperExt(rec.Ext), rec.Command.view(), rec.Prompt != 0);
        if (list.Insert(static_cast<TObject*>(item.get()))) item.release();
    }
    return result;
}

std::uint16_t ChangeAssociation(TAssociationList& list, int focused) {
    // The count is tested first, so an empty list is never indexed with the focus position.
    TAssociation* item = list.GetCount() > 0 ? list.ItemAt(focused) : nullptr;
    if (item == nullptr) return cmCancel;
    TEditAssociationRec rec;
    rec.Ext = item->Ext.view();
    rec.Command = item->CommandText();
    rec.Prompt = item->Prompt ? 1 : 0;
    const std::uint16_t result = EditAssociationDialog(rec);
    if (result == cmOK) {
        // The item is changed in place and keeps its position, which decides between associations
        // that share an extension.
        item->Ext = UpperExt(rec.Ext);
        item->SetCommand(rec.Command.view());
        item->Prompt = rec.Prompt != 0;
    }
    return result;
}

std::uint16_t DeleteAssociation(TAssociationList& list, int focused) {
    TAssociation* item = list.GetCount() > 0 ? list.ItemAt(focused) : nullptr;
    if (item == nullptr) return cmCancel;
    const std::uint16_t result =
        MessageBox(mfConfirmation | mfOKCancel, "Delete association for %s?", item->Ext.c_str());
    // This removes the item and frees it, so item must not be used afterwards.
    if (result == cmOK) list.AtFree(focused);
    return result;
}

void AdoptAssociations(std::unique_ptr<TAssociationList> list) {
    // A null argument leaves the application without a list, a state that FindAssociation,
    // EditAssociations and StoreAssociations test for.
    delete Associations;
    Associations = list.release();
}
