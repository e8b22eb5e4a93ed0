#pragma once
/// The application's association list and the routines that keep, store and edit it.

#include "tv/TStr.h"

#include <cstdint>
#include <memory>
#include <string_view>

class TAssociation;
class TAssociationList;
class TStream;

/// Commands of the File Associations dialog, apart from every command of the application.
inline constexpr std::uint16_t cmAssocAdd = 200;
inline constexpr std::uint16_t cmAssocEdit = 201;
inline constexpr std::uint16_t cmAssocDelete = 202;

/// The application's list; null before InitAssociations and after DoneAssociations.
extern TAssociationList* Associations;

/// Stream types 1001 (TAssociation) and 1002 (TAssociationList).
void RegisterAssociations();
/// A new empty list (limit 10, delta 5), replacing any earlier one.
void InitAssociations();
void DoneAssociations();
/// The list in the collection form, without a type number; nothing when there is no list.
void StoreAssociations(TStream& s);
/// Replaces the list by one read from the stream. A damaged block keeps the items read before
/// the damage, so the list stays usable; the stream's status tells.
void LoadAssociations(TStream& s);
/// The first association whose extension equals ext (cut to 4) exactly; for an empty ext the
/// first whose extension is ".". Null when there is none or no list.
[[nodiscard]] TAssociation* FindAssociation(std::string_view ext);

/// cmAssociate: the File Associations dialog over a copy of the list; the list changes on OK.
/// ext is the highlighted file's extension with its dot, empty for none.
void EditAssociations(std::string_view ext);

/// The Edit Association dialog's record.
struct TEditAssociationRec {
    TStr<4> Ext;
    TStr<255> Command;
    std::uint16_t Prompt = 0; ///< bit 0
};
/// Runs the Edit Association dialog on the record; answers the end command.
std::uint16_t EditAssociationDialog(TEditAssociationRec& rec);
/// The dialog's operations on a list and its focused item; each answers the end command of its
/// dialog (cmCancel when there was nothing to do).
std::uint16_t AddAssociation(TAssociationList& list, std::string_view ext);
std::uint16_t ChangeAssociation(TAssociationList& list, int focused);
std::uint16_t DeleteAssociation(TAssociationList& list, int focused);

/// Puts a list read elsewhere (the configuration file) in place of the application's list.
void AdoptAssociations(std::unique_ptr<TAssociationList> list);
