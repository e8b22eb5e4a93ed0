#pragma once
/// The base of everything on the screen.

#include "tv/Events.h"
#include "tv/Objects.h"
#include "tv/TCommandSet.h"
#include "tv/TPalette.h"
#include "tv/TStreamable.h"
#include "tv/ViewConstants.h"

#include <cstdint>
#include <functional>
#include <string>

namespace term {
struct Cell;
}

class TGroup;
class TDrawBuffer;
class TStream;

class TView : public TObject, public TStreamable {
public:
    static constexpr std::uint16_t StreamTypeId = 1;

    explicit TView(const TRect& bounds);
    /// Loads the fields Store wrote.
    explicit TView(TStream& s);
    /// Takes the view out of its owner first, so deleting an inserted view is safe.
    ~TView() override;

    [[nodiscard]] std::uint16_t StreamType() const override { return StreamTypeId; }
    /// Origin, Size, Cursor, GrowMode, DragMode, HelpCtx, State, Options, EventMask.
    void Store(TStream& s) const override;
    static TStreamable* Build(TStream& s) { return new TView(s); }

    /// Writes a sibling view as its index in the common owner (1-based; 0 for none).
    static void PutPeerViewPtr(TStream& s, const TView* peer);
    /// Reads what PutPeerViewPtr wrote; the pointer is set once the loading group has read all
    /// of its subviews (it stays null for a view loaded outside a group).
    template <typename T> static void GetPeerViewPtr(TStream& s, T*& peer) {
        peer = nullptr;
        T** field = &peer;
        AddPeerFixup(s, [field](TView* v) { *field = dynamic_cast<T*>(v); });
    }
    static void AddPeerFixup(TStream& s, std::function<void(TView*)> fix);

    // Geometry
    [[nodiscard]] TRect GetBounds() const;
    [[nodiscard]] TRect GetExtent() const;
    [[nodiscard]] TRect GetClipRect() const;
    virtual void ChangeBounds(const TRect& bounds);
    void CalcBounds(TRect& bounds, TPoint delta);
    virtual void SizeLimits(TPoint& min, TPoint& max);
    void Locate(TRect& bounds);
    void MoveTo(int x, int y);
    void GrowTo(int x, int y);
    void SetBounds(const TRect& bounds);
    [[nodiscard]] TPoint MakeGlobal(TPoint source) const;
    [[nodiscard]] TPoint MakeLocal(TPoint source) const;
    [[nodiscard]] bool MouseInView(TPoint mouse) const;
    [[nodiscard]] bool ContainsMouse(const TEvent& event) const;
    /// Moves or resizes the view until the mouse button is released (from a mouse-down event)
    /// or, from any other event, with the keys: arrows move, Shift+arrows resize, Home, End,
    /// PgUp and PgDn go to the limits, Enter keeps the result and Esc restores the bounds.
    void DragView(TEvent& event, std::uint8_t mode, TRect& limits, TPoint minSize, TPoint maxSize);

    // Drawing
    virtual void Draw();
    /// Draws the view when it is exposed; outside the event loop's batch the result goes to
    /// the terminal with the next update that is due (TScreen).
    void DrawView();
    /// Draws the view at once when an update of the terminal is due, else with the next one:
    /// for views that change faster than anyone can read.
    void DrawViewSoon();
    [[nodiscard]] bool Exposed() const;
    /// An empty palette passes the indexes on to the owner unchanged.
    virtual TPalette& GetPalette() const;
    /// Maps a palette index through this view and its owners to a screen attribute.
    [[nodiscard]] std::uint8_t MapColor(std::uint8_t index) const;
    /// Two indexes, low byte and high byte, mapped to two attributes.
    [[nodiscard]] std::uint16_t GetColor(std::uint16_t color) const;
    /// w by h cells taken row after row from buf (a one-column view writes a column this way).
    void WriteBuf(int x, int y, int w, int h, const TDrawBuffer& buf);
    /// The first w cells of buf on each of h rows.
    void WriteLine(int x, int y, int w, int h, const TDrawBuffer& buf);
    /// color is an index of this view's palette.
    void WriteChar(int x, int y, char c, std::uint8_t color, int count);
    /// color is an index of this view's palette.
    void WriteStr(int x, int y, const std::string& str, std::uint8_t color);
    /// Whether the view's local cell shows on the screen (not clipped, not covered).
    [[nodiscard]] bool CellVisible(int x, int y) const { return CellState(x, y) != 0; }

    // Cursor
    void SetCursor(int x, int y);
    void ShowCursor();
    void HideCursor();
    void NormalCursor();
    void BlockCursor();
    void ResetCursor();
    virtual void DrawCursor();

    // State
    virtual void SetState(std::uint16_t aState, bool enable);
    [[nodiscard]] bool GetState(std::uint16_t aState) const { return (State & aState) == aState; }
    void Select();
    /// Selects the view if the views losing the focus let it go.
    bool Focus();
    void Show();
    void Hide();
    void MakeFirst();
    void PutInFrontOf(TView* target);
    [[nodiscard]] TView* NextView() const;
    [[nodiscard]] TView* PrevView() const;
    [[nodiscard]] TView* Prev() const;
    [[nodiscard]] TView* TopView();
    virtual bool Valid(std::uint16_t command);
    virtual void Awaken() {}

    // Events
    virtual void HandleEvent(TEvent& event);
    virtual void GetEvent(TEvent& event);
    virtual void PutEvent(TEvent& event);
    bool EventAvail();
    void KeyEvent(TEvent& event);
    bool MouseEvent(TEvent& event, std::uint16_t mask);
    void ClearEvent(TEvent& event);
    virtual std::uint16_t Execute();
    virtual void EndModal(std::uint16_t command);
    virtual std::uint16_t GetHelpCtx();

    // Commands
    static bool CommandEnabled(std::uint16_t command);
    static void EnableCommand(std::uint16_t command);
    static void DisableCommand(std::uint16_t command);
    static void EnableCommands(const TCommandSet& commands);
    static void DisableCommands(const TCommandSet& commands);
    static void GetCommands(TCommandSet& commands);
    static void SetCommands(const TCommandSet& commands);
    static void SetCmdState(const TCommandSet& commands, bool enable);

    // Data exchange with dialogs
    virtual std::size_t DataSize();
    virtual void GetData(void* rec);
    virtual void SetData(const void* rec);

    TView* Next = nullptr; ///< the next view in the owner's circular list
    TPoint Origin;         ///< in the owner's coordinates
    TPoint Size;
    TPoint Cursor;
    std::uint8_t GrowMode = 0;
    std::uint8_t DragMode = dmLimitLoY;
    std::uint16_t HelpCtx = hcNoContext;
    std::uint16_t State = sfVisible;
    std::uint16_t Options = 0;
    std::uint16_t EventMask = evMouseDown | evKeyDown | evCommand;
    TGroup* Owner = nullptr; ///< not owning

    /// Set when the enabled commands change; the program broadcasts cmCommandSetChanged.
    static bool CommandSetChanged;
    /// Shadow size and attribute, as the framework keeps them.
    static TPoint ShadowSize;
    static std::uint8_t ShadowAttr;
    static bool ShowMarkers;
    static std::uint8_t ErrorAttr;
    /// The enabled commands.
    static TCommandSet CurCommandSet;
    /// The view running modally (ExecView sets it), or null.
    static TView* TheTopView;

protected:
    void DrawHide(TView* lastView);
    void DrawShow(TView* lastView);
    /// Redraws what lies under the rectangle (owner coordinates) in the owner.
    void DrawUnder(const TRect& area);

    /// 0 hidden, 1 shown, 2 shown under a shadow; x and y are local.
    [[nodiscard]] int CellState(int x, int y) const;
    /// Limits drawing to a screen area while the views under a moved or hidden view redraw.
    static TRect DrawClip;
    static int DrawDepth;

private:
    void WriteCells(int x, int y, int w, const term::Cell* cells);
};
