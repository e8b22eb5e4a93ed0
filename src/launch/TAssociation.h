#pragma once
/// One association: a file extension tied to the command line that runs such files.

#include "tv/Objects.h"
#include "tv/TStr.h"
#include "tv/TStreamable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TAssociation : public TObject, public TStreamable {
public:
    static constexpr std::uint16_t StreamTypeId = 1001;

    /// The extension is cut to 4 characters; an empty command is held as none.
    TAssociation(std::string_view ext, std::string_view command, bool prompt);
    explicit TAssociation(TStream& s);

    /// The command line, empty when there is none.
    [[nodiscard]] std::string CommandText() const;
    void SetCommand(std::string_view command);

    [[nodiscard]] std::uint16_t StreamType() const override { return StreamTypeId; }
    /// Ext as a length byte and 4 positions, Command as a short string, Prompt as a byte.
    void Store(TStream& s) const override;
    static TStreamable* Build(TStream& s) { return new TAssociation(s); }

    TStr<4> Ext;
    std::unique_ptr<std::string> Command; ///< 1 to 255 characters, or none
    bool Prompt = false;
};
