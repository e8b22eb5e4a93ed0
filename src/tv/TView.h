#pragma once
/// The base of everything on the screen.

#include "tv/Events.h"
#include "tv/Objects.h"
#include "tv/TPalette.h"
#include "tv/ViewConstants.h"

#include <cstdint>
#include <string>

class TGroup;
class TDrawBuffer;
class TCommandSet;

class TView : public TObject {
public:
    explicit TView(const TRect& bounds);
    ~TView() override;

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
    /// Moves or resizes the view with the mouse (from a mouse event) or the keys.
    void DragView(TEvent& event, std::uint8_t mode, TRect& limits, TPoint minSize, TPoint maxSize);

    // Drawing
    virtual void Draw();
    void DrawView();
    [[nodiscard]] bool Exposed() const;
    virtual TPalette& GetPalette() const;
    /// Maps a palette index through this view and its owners to a screen attribute.
    [[nodiscard]] std::uint8_t MapColor(std::uint8_t index) const;
    /// Two indexes, low byte and high byte, mapped to two attributes.
    [[nodiscard]] std::uint16_t GetColor(std::uint16_t color) const;
    void WriteBuf(int x, int y, int w, int h, const TDrawBuffer& buf);
    void WriteLine(int x, int y, int w, int h, const TDrawBuffer& buf);
    void WriteChar(int x, int y, char c, std::uint8_t color, int count);
    void WriteStr(int x, int y, const std::string& str, std::uint8_t color);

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
    void Focus();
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
};
