/*
 * Builds a file list entry from a directory search record and keeps two names for it: the DOS name
 * in Name and Ext, from which paths are made, and the host's name in LongName and LongExt, which
 * ShownName and ShownExt may prefer. The deletion mark overwrites the first byte of Name, so
 * FileName and PathIn no longer give the real name of a marked entry.
 */
#include "filewin/protocol/TFileEntry.h"

#include "dos/Dos.h"
#include "filewin/protocol/DisplayPrefs.h"

TFileEntry::TFileEntry(const dos::SearchRec& rec)
    : Attr(rec.Attr), Size(rec.Size), Time(rec.Time), Id(rec.Id) {
    const std::string& found = rec.Name;
    const std::size_t dot = found.rfind('.');
    if (dot == std::string::npos) {
        Name = found;
    } else {
        Name = std::string_view(found).substr(0, dot);
        Ext = std::string_view(found).substr(dot);
    }
    if ((rec.Attr & dos::faDirectory) != 0 && Name.empty()) {
        Name = Ext.view();
        Ext.clear();
    }
    SetLongName(rec.LongName);
}

void TFileEntry::SetLongName(std::string_view hostName) {
    const std::size_t dot = hostName.rfind('.');
    // "a.html" has 5 characters from its full stop on, more than the 4 of Ext, and stays whole;
    // "a.txt" becomes "a" and ".txt".
    if (dot == std::string_view::npos || dot == 0 || hostName.size() - dot > Ext.Capacity) {
        LongName = hostName;
        LongExt.clear();
    } else {
        LongName = hostName.substr(0, dot);
        LongExt = hostName.substr(dot);
    }
}

std::string_view TFileEntry::ShownName() const {
    return LongNamesShown() && !LongName.empty() ? std::string_view(LongName) : Name.view();
}

std::string_view TFileEntry::ShownExt() const {
    // Tests LongName, not LongExt, so a long name without an extension shows none instead of the
    // DOS one.
    return LongNamesShown() && !LongName.empty() ? std::string_view(LongExt) : Ext.view();
}

TFileEntry* TFileEntry::Budgeted(const dos::SearchRec& rec) {
    if (!dos::BudgetCharge(sizeof(TFileEntry))) return nullptr;
    auto* entry = new TFileEntry(rec);
    // Tells the destructor to give the charge back; entries made directly never took one.
    entry->Charged = true;
    return entry;
}

TFileEntry::~TFileEntry() {
    if (Charged) dos::BudgetRelease(sizeof(TFileEntry));
}

std::string TFileEntry::PathIn(const std::string& dir) const {
    return dir + "\\" + FileName();
}

void TFileEntry::MarkDeleted() {
    // The mark is a zero first byte; an empty name gets one so that it can bear the mark.
    std::string name = Name.str();
    if (name.empty())
        name.assign(1, '\0');
    else
        name[0] = '\0';
    Name = name;
}

bool TFileEntry::IsMarkedDeleted() const {
    return !Name.empty() && Name.view()[0] == '\0';
}
