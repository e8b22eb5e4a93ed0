/*
 * Looks each hint up in the shared Strings list when it is asked for, so a missing list gives an
 * empty hint; the stream type must be registered before a stored line is loaded.
 */
#include "app/THintStatusLine.h"

#include "resources/AppCommands.h"
#include "resources/AppStrings.h"
#include "tv/TStringList.h"

std::string THintStatusLine::Hint(std::uint16_t helpCtx) {
    return Strings != nullptr ? Strings->Get(helpCtx) : std::string();
}

std::uint16_t THintStatusLine::StreamType() const {
    return HintStatusLineStreamType;
}

void RegisterHintStatusLine() {
    RegisterType({HintStatusLineStreamType, &THintStatusLine::Build});
}
