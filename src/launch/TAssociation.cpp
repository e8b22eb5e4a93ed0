/*
 * Holds one association and moves it to and from a stream; both constructors go through
 * SetCommand, which keeps Command either null or 1 to 255 characters long.
 */
#include "launch/TAssociation.h"

#include "tv/TStream.h"

TAssociation::TAssociation(std::string_view ext, std::string_view command, bool prompt)
    : Ext(ext), Prompt(prompt) {
    SetCommand(command);
}

TAssociation::TAssociation(TStream& s) {
    // The fields must be read in the order Store writes them.
    Ext.LoadFixed(s);
    SetCommand(s.ReadStr());
    Prompt = s.ReadByte() != 0;
}

std::string TAssociation::CommandText() const {
    return Command ? *Command : std::string();
}

void TAssociation::SetCommand(std::string_view command) {
    if (command.empty())
        Command.reset();
    else
        Command = std::make_unique<std::string>(command.substr(0, 255));
}

void TAssociation::Store(TStream& s) const {
    Ext.StoreFixed(s);
    s.WriteStr(CommandText());
    s.WriteByte(Prompt ? 1 : 0);
}
