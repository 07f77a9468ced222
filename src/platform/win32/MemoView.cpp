/*
 * Shows and edits a TMemoText in a window of its own class. Proc finds the view through a pointer
 * stored in the window and passes messages to Handle, which sends keys, mouse and scrolling to
 * their methods. Those change the text or its caret in FText, ask FRows how lines break into rows,
 * and finish by scrolling and repainting. FTop (a line and a row within it) and FLeft (pixels) say
 * which part is in sight. Text added from outside must be announced by BeforeAdd first, and a
 * cleared text by Cleared afterwards; a posted message then shows a whole burst of added lines at
 * once.
 */
#include "MemoView.h"

#include <windowsx.h>

#include <algorithm>

#include "MemoAccessible.h"
#include "MemoChars.h"
#include "MemoClipboard.h"

namespace Smt {

namespace {

// Lines added reach the screen once the loop comes round, not one by one.
constexpr UINT kShowAdded = WM_APP + 0x51;

// Encodes one code point as UTF-16 and lets PastedLines turn it into UTF-8. Above 0xFFFF it takes
// a surrogate pair: for 0x1F600 the remainder 0xF600 gives 0xD800 + 0x3D = 0xD83D and 0xDC00 +
// 0x200 = 0xDE00.
std::string Utf8Of(char32_t Code) {
  std::u16string Unit;
  if (Code >= 0x10000) {
    Unit += static_cast<char16_t>(0xD800 + ((Code - 0x10000) >> 10));
    Unit += static_cast<char16_t>(0xDC00 + ((Code - 0x10000) & 0x3FF));
  } else {
    Unit += static_cast<char16_t>(Code);
  }
  return PastedLines(Unit).front();
}

// The high bit of GetKeyState tells whether the key is down as of the message being handled, not
// at this very instant.
bool Pressed(int Key) {
  return (::GetKeyState(Key) & 0x8000) != 0;
}

}  // namespace

// FWidths has one entry for each UTF-16 unit, with -1 for not measured yet. FRows measures through
// CharWidth, so layouts always use the font selected into FMeasure.
TMemoView::TMemoView(TMemoText& Text)
    : FText(Text),
      FWidths(0x10000, -1),
      FRows(Text, ShownChar, [this](std::u16string_view Shown) { return CharWidth(Shown); }) {
  FMeasure = ::CreateCompatibleDC(nullptr);
}

// The window may outlive the view. Clearing its slot makes Proc fall back to default handling
// instead of following a dangling pointer.
TMemoView::~TMemoView() {
  if (FWindow != nullptr) {
    ::SetWindowLongPtrW(FWindow, 0, 0);
  }
  ::DeleteDC(FMeasure);
}

const wchar_t* TMemoView::ClassName() {
  // A static local, so the class is registered once, on first use; a failure is remembered too and
  // gives nullptr on each call.
  static const ATOM Class = [] {
    WNDCLASSEXW Info = {};
    Info.cbSize = sizeof Info;
    // Without this style the window would get no WM_LBUTTONDBLCLK, on which selecting a word, and
    // then a line, depends.
    Info.style = CS_DBLCLKS;
    Info.lpfnWndProc = Proc;
    // Room for the view's pointer. The system zeroes it, so Proc sees null until Attach has run.
    Info.cbWndExtra = sizeof(TMemoView*);
    Info.hInstance = ::GetModuleHandleW(nullptr);
    Info.hCursor = ::LoadCursorW(nullptr, IDC_IBEAM);
    Info.lpszClassName = L"SmtMemo";
    return ::RegisterClassExW(&Info);
  }();
  return Class != 0 ? L"SmtMemo" : nullptr;
}

// The pointer has to be stored before WM_SETFONT is sent, or Proc would not bring the message
// here. A view that has a font already keeps it. Wrapping and scroll bars may have been set while
// there was no window, so both are applied now.
void TMemoView::Attach(HWND Window) {
  FWindow = Window;
  ::SetWindowLongPtrW(Window, 0, reinterpret_cast<LONG_PTR>(this));
  if (FFont == nullptr) {
    ::SendMessageW(Window, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)),
                   FALSE);
  }
  FRows.SetWrap(FRows.WordWrap(), WrapWidth());
  SetScrollBars(FVertical, FHorizontal);
}

LRESULT CALLBACK TMemoView::Proc(HWND Window, UINT Message, WPARAM W, LPARAM L) {
  auto* View = reinterpret_cast<TMemoView*>(::GetWindowLongPtrW(Window, 0));
  if (View == nullptr) {
    return ::DefWindowProcW(Window, Message, W, L);
  }
  // The last message a window gets. Both links are cut here, and the view can live on without a
  // window.
  if (Message == WM_NCDESTROY) {
    View->FWindow = nullptr;
    ::SetWindowLongPtrW(Window, 0, 0);
    return ::DefWindowProcW(Window, Message, W, L);
  }
  return View->Handle(Message, W, L);
}

LRESULT TMemoView::Handle(UINT Message, WPARAM W, LPARAM L) {
  switch (Message) {
    case WM_SETFONT: {
      // The font is not copied, so it must stay valid as long as the view uses it. Its cached
      // widths and the layouts built on them are worthless after a change, hence the refill with
      // -1 and the Forget. The line height is kept at 1 or more because rows are found by dividing
      // by it.
      FFont = reinterpret_cast<HFONT>(W);
      ::SelectObject(FMeasure, FFont != nullptr ? FFont : ::GetStockObject(SYSTEM_FONT));
      TEXTMETRICW Metrics = {};
      ::GetTextMetricsW(FMeasure, &Metrics);
      FLineHeight = std::max<int>(1, Metrics.tmHeight + Metrics.tmExternalLeading);
      std::fill(FWidths.begin(), FWidths.end(), -1);
      FRows.Forget();
      TextEdited();
      if (L != 0) {
        ::InvalidateRect(FWindow, nullptr, TRUE);
      }
      return 0;
    }
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(FFont);
    case WM_SIZE:
      FRows.SetWrap(FRows.WordWrap(), WrapWidth());
      // A taller window may leave the old top too far down, so it is limited again.
      ScrollTo(FTop);
      UpdateCaret();
      ::InvalidateRect(FWindow, nullptr, TRUE);
      return 0;
    case WM_ERASEBKGND:
      // Claims the background as erased: Paint covers it, and erasing first would flicker.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT Ps;
      HDC Dc = ::BeginPaint(FWindow, &Ps);
      Paint(Dc, Ps.rcPaint);
      ::EndPaint(FWindow, &Ps);
      return 0;
    }
    case kShowAdded:
      // Reset first, so that the next added line posts a new message. FFollow was settled before
      // the burst began: a view that stood at the bottom moves to the new bottom, and one scrolled
      // up stays where the user is reading.
      FPending = false;
      if (FFollow) {
        FTop = MaxTop();
      }
      UpdateScrollBars();
      UpdateCaret();
      ::InvalidateRect(FWindow, nullptr, TRUE);
      return 0;
    case WM_GETDLGCODE: {
      // Tab stays with the dialog manager, which moves the focus on; Return
      // starts a line here rather than pressing a default button.
      LRESULT Code = DLGC_WANTARROWS | DLGC_WANTCHARS;
      // Null when the dialog manager asks in general rather than about one message.
      const auto* Msg = reinterpret_cast<const MSG*>(L);
      if (Msg != nullptr && Msg->message == WM_KEYDOWN && Msg->wParam == VK_RETURN) {
        Code |= DLGC_WANTMESSAGE;
      }
      return Code;
    }
    case WM_SETFOCUS:
      ::CreateCaret(FWindow, nullptr, std::max(1, FMargin / 2), FLineHeight);
      UpdateCaret();
      ::ShowCaret(FWindow);
      ::InvalidateRect(FWindow, nullptr, TRUE);
      return 0;
    case WM_KILLFOCUS:
      ::DestroyCaret();
      ::InvalidateRect(FWindow, nullptr, TRUE);
      return 0;
    case WM_KEYDOWN:
      if (KeyDown(W)) {
        return 0;
      }
      break;
    case WM_CHAR:
      Typed(static_cast<wchar_t>(W));
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      MouseDown({GET_X_LPARAM(L), GET_Y_LPARAM(L)}, Message == WM_LBUTTONDBLCLK);
      return 0;
    case WM_MOUSEMOVE:
      // Moves without a drag begun in this window must not change the selection.
      if (FDragging) {
        MouseMoved({GET_X_LPARAM(L), GET_Y_LPARAM(L)});
      }
      return 0;
    case WM_LBUTTONUP:
      if (FDragging) {
        // Cleared before the release, which itself brings WM_CAPTURECHANGED.
        FDragging = false;
        ::ReleaseCapture();
      }
      return 0;
    // Another window may take the capture, and then no button release arrives here to end the
    // drag.
    case WM_CAPTURECHANGED:
      FDragging = false;
      return 0;
    case WM_RBUTTONDOWN:
      // The menu that the button's release brings acts on this memo.
      ::SetFocus(FWindow);
      return 0;
    case WM_CONTEXTMENU:
      ContextMenu(L);
      return 0;
    case WM_MOUSEWHEEL:
      Wheel(GET_WHEEL_DELTA_WPARAM(W));
      return 0;
    case WM_VSCROLL:
      VerticalScroll(LOWORD(W));
      return 0;
    case WM_HSCROLL:
      HorizontalScroll(LOWORD(W));
      return 0;
    case WM_GETOBJECT:
      // Compared as 32-bit values, since the id is negative and may arrive in a 64-bit LPARAM
      // without its sign extended.
      if (static_cast<LONG>(L) == static_cast<LONG>(OBJID_CLIENT)) {
        return AnswerAccessible(
            FWindow, W, [this] { return AccessibleName ? AccessibleName() : std::string(); },
            [this] { return std::string(FText.Row(FText.Caret().Line)); });
      }
      break;
    default:
      break;
  }
  return ::DefWindowProcW(FWindow, Message, W, L);
}

// Measures one shown character, using the cache when it is a single UTF-16 unit. A surrogate pair
// has no entry and is measured each time.
int TMemoView::CharWidth(std::u16string_view Shown) {
  if (Shown.size() == 1 && FWidths[Shown[0]] >= 0) {
    return FWidths[Shown[0]];
  }
  SIZE Size = {};
  ::GetTextExtentPoint32W(FMeasure, reinterpret_cast<const wchar_t*>(Shown.data()),
                          static_cast<int>(Shown.size()), &Size);
  // The upper limit fits the 16-bit cache entry, and the lower one gives each character some width
  // even if measuring failed and left 0.
  const int Width = std::clamp<int>(Size.cx, 1, 0x7FFF);
  if (Shown.size() == 1) {
    FWidths[Shown[0]] = static_cast<std::int16_t>(Width);
  }
  return Width;
}

// The width left for text between both margins: a client 200 wide with a margin of 4 gives 192. At
// least 1, also when there is no window.
int TMemoView::WrapWidth() const {
  RECT Client = {};
  if (FWindow != nullptr) {
    ::GetClientRect(FWindow, &Client);
  }
  return std::max(1, static_cast<int>(Client.right) - 2 * FMargin);
}

// Whole rows only: a height of 100 with rows of 16 gives 6, though Paint also draws the part of a
// seventh. Never below 1, so paging always has something to move by.
int TMemoView::VisibleRows() const {
  RECT Client = {};
  if (FWindow != nullptr) {
    ::GetClientRect(FWindow, &Client);
  }
  return std::max(1, static_cast<int>(Client.bottom) / FLineHeight);
}

TMemoView::TRowPos TMemoView::MaxTop() {
  return FRows.MaxTop(VisibleRows());
}

bool TMemoView::AtBottom() {
  return FTop >= MaxTop();
}

// Must run before the line is added, while AtBottom still describes the old text. Only the first
// line of a burst decides FFollow, as later ones would find the view no longer at the bottom. If
// posting fails, FPending stays false and the next line tries again.
void TMemoView::BeforeAdd() {
  if (!FPending) {
    FFollow = FWindow != nullptr && AtBottom();
    FPending = FWindow != nullptr && ::PostMessageW(FWindow, kShowAdded, 0, 0);
  }
  // The line may go into the last row, where the user's last line break left
  // it empty.
  FRows.ForgetLine(FText.Rows() - 1);
}

// The scroll position is reset before TextEdited, which scrolls to it. The remembered column and
// widest line belonged to text that is gone.
void TMemoView::Cleared() {
  FRows.Forget();
  FRows.ForgetWidest();
  FTop = {};
  FLeft = 0;
  FDesiredX = -1;
  TextEdited();
}

// The choice is stored even when there is no window, and Attach applies it.
void TMemoView::SetScrollBars(bool Vertical, bool Horizontal) {
  FVertical = Vertical;
  FHorizontal = Horizontal;
  if (FWindow != nullptr) {
    ::ShowScrollBar(FWindow, SB_VERT, Vertical);
    ::ShowScrollBar(FWindow, SB_HORZ, Horizontal);
    UpdateScrollBars();
  }
}

void TMemoView::SetWordWrap(bool WordWrap) {
  FRows.SetWrap(WordWrap, WrapWidth());
  // Wrapped rows fit the width, so there is nothing to scroll sideways.
  FLeft = 0;
  TextEdited();
}

void TMemoView::UpdateScrollBars() {
  if (FWindow == nullptr) {
    return;
  }
  SCROLLINFO Info = {};
  Info.cbSize = sizeof Info;
  // SIF_DISABLENOSCROLL greys out a bar with nothing to scroll; without it the system would hide
  // the bar.
  Info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  if (FVertical) {
    // In lines: the rows of a million lines are never all laid out.
    const int Page = VisibleRows();
    Info.nMin = 0;
    // The furthest position a bar allows is nMax - nPage + 1. With a last top line of 90 and a
    // page of 10, nMax is 99 and the thumb stops at 90.
    Info.nMax = MaxTop().Line + Page - 1;
    Info.nPage = static_cast<UINT>(Page);
    Info.nPos = FTop.Line;
    ::SetScrollInfo(FWindow, SB_VERT, &Info, TRUE);
  }
  if (FHorizontal) {
    RECT Client = {};
    ::GetClientRect(FWindow, &Client);
    Info.nMin = 0;
    // With wrapping the range is empty, which disables the bar.
    Info.nMax = FRows.WordWrap() ? 0 : FRows.Widest() + 2 * FMargin;
    Info.nPage = static_cast<UINT>(Client.right + 1);
    Info.nPos = FLeft;
    ::SetScrollInfo(FWindow, SB_HORZ, &Info, TRUE);
  }
}

// Brings a wanted top into range, then updates bars and caret and repaints. The line is limited
// first because RowCount needs a line that exists. Both limits rely on the text having at least
// one line and each line at least one row.
void TMemoView::ScrollTo(TRowPos Top) {
  Top.Line = std::clamp(Top.Line, 0, FText.Rows() - 1);
  Top.Row = std::clamp(Top.Row, 0, FRows.RowCount(Top.Line) - 1);
  FTop = std::min(Top, MaxTop());
  UpdateScrollBars();
  UpdateCaret();
  if (FWindow != nullptr) {
    ::InvalidateRect(FWindow, nullptr, TRUE);
  }
}

void TMemoView::ScrollBy(int Rows) {
  ScrollTo(FRows.Advanced(FTop, Rows));
}

TMemoView::TRowPos TMemoView::RowAtY(int Y) {
  // Rounds towards minus infinity, so a point above the view counts as a row above it. With rows
  // of 16, Y = -1 gives -1 and Y = -17 gives -2; plain division would turn -1 into row 0.
  const int Rows = Y >= 0 ? Y / FLineHeight : -((-Y + FLineHeight - 1) / FLineHeight);
  return FRows.Advanced(FTop, Rows);
}

// Converts to the text's own coordinates by removing the margin and adding what is scrolled off: x
// = 50 with margin 4 and FLeft = 100 becomes 146.
TMemoPos TMemoView::HitTest(POINT Point) {
  return FRows.PosInRow(RowAtY(Point.y), Point.x - FMargin + FLeft);
}

// The system caret is shared by the windows of the thread, so it is moved only while this one has
// the focus. A caret outside the view is parked two rows above the client area, where it can't be
// seen.
void TMemoView::UpdateCaret() {
  if (FWindow == nullptr || ::GetFocus() != FWindow) {
    return;
  }
  int X = 0;
  const TRowPos Row = FRows.RowOf(FText.Caret(), &X);
  // Rows between the top and the caret, counted only as far as the view.
  const int Index = FRows.RowsBelow(FTop, Row, VisibleRows());
  ::SetCaretPos(X + FMargin - FLeft, Index >= 0 ? Index * FLineHeight : -FLineHeight * 2);
}

// Moves the view to where the caret's row and, without wrapping, its column are in sight. Call it
// after TextEdited, since the caret's row comes from the layout. Its ScrollTo also repaints, so
// callers need not do so.
void TMemoView::EnsureCaretVisible() {
  int X = 0;
  const TRowPos Row = FRows.RowOf(FText.Caret(), &X);
  FTop = FRows.TopShowing(FTop, Row, VisibleRows());
  if (!FRows.WordWrap()) {
    FLeft = LeftShowing(FLeft, X, WrapWidth());
  }
  ScrollTo(FTop);
}

// To be called after each change of the text: old layouts are dropped and the top is limited
// again, as the text may have become shorter. It doesn't follow the caret.
void TMemoView::TextEdited() {
  // An edit may change any line's layout at or after it, and the count.
  FRows.Forget();
  if (FWindow == nullptr) {
    return;
  }
  ScrollTo(FTop);
}

void TMemoView::Paint(HDC Dc, const RECT& Area) {
  RECT Client = {};
  ::GetClientRect(FWindow, &Client);
  // Drawn off screen and copied at once: no flicker while lines stream in.
  HDC Buffer = ::CreateCompatibleDC(Dc);
  HBITMAP Bitmap = ::CreateCompatibleBitmap(Dc, std::max<LONG>(1, Client.right),
                                            std::max<LONG>(1, Client.bottom));
  // The old objects are selected back before the bitmap is deleted, because GDI won't delete one
  // that is still selected.
  HGDIOBJ OldBitmap = ::SelectObject(Buffer, Bitmap);
  ::FillRect(Buffer, &Client, ::GetSysColorBrush(COLOR_WINDOW));
  HGDIOBJ OldFont =
      ::SelectObject(Buffer, FFont != nullptr ? FFont : ::GetStockObject(SYSTEM_FONT));
  TRowPos At = FTop;
  for (int Y = 0; Y < Client.bottom; Y += FLineHeight) {
    PaintRow(Buffer, At.Line, FRows.Layout(At.Line), static_cast<std::size_t>(At.Row), Y);
    const TRowPos Next = FRows.Advanced(At, 1);
    // Advanced stops at the last row, so getting the same place back means the text has ended.
    if (Next == At) {
      break;
    }
    At = Next;
  }
  ::BitBlt(Dc, Area.left, Area.top, Area.right - Area.left, Area.bottom - Area.top, Buffer,
           Area.left, Area.top, SRCCOPY);
  ::SelectObject(Buffer, OldFont);
  ::SelectObject(Buffer, OldBitmap);
  ::DeleteObject(Bitmap);
  ::DeleteDC(Buffer);
}

// Draws one row as runs of cells that are all selected or all not. With cells 0 to 9 and a
// selection from 3 up to 6, the runs are 0-2, 3-5 and 6-9. Each run paints its own background, so
// nothing has to be erased between them.
void TMemoView::PaintRow(HDC Dc, int Line, const TLayout& Lines, std::size_t Row, int Y) {
  const std::size_t First = Lines.First(Row);
  // A wrapped line has its break after its last row only, so only there can the mark for a
  // selected break appear.
  const bool LastRow = Row + 1 >= Lines.RowStarts.size();
  const std::size_t End = Lines.End(Row);
  // The selected cells of this row.
  const TMemoPos From = FText.SelStart();
  const TMemoPos To = FText.SelEnd();
  const auto Selected = [&](std::size_t Cell) {
    const TMemoPos Pos{Line, Lines.Cells[Cell].Offset};
    // The end is excluded: the cell at To itself is not selected.
    return From <= Pos && Pos < To;
  };
  const bool Focused = ::GetFocus() == FWindow;
  const COLORREF Text = ::GetSysColor(COLOR_WINDOWTEXT);
  const COLORREF Back = ::GetSysColor(COLOR_WINDOW);
  const COLORREF MarkText = ::GetSysColor(Focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
  const COLORREF MarkBack = ::GetSysColor(Focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
  std::vector<INT> Dx;
  for (std::size_t Run = First; Run < End;) {
    const bool Marked = Selected(Run);
    std::size_t RunEnd = Run;
    while (RunEnd < End && Selected(RunEnd) == Marked) {
      ++RunEnd;
    }
    const std::size_t ShownStart = Lines.Cells[Run].Shown;
    const std::size_t ShownEnd = Lines.ShownAt(RunEnd);
    // One advance for each UTF-16 unit. The first unit of a cell gets the cell's whole width and
    // the others 0, so a pair or a longer replacement moves on once and drawing matches the layout
    // used for hit tests.
    Dx.assign(ShownEnd - ShownStart, 0);
    for (std::size_t Cell = Run; Cell < RunEnd; ++Cell) {
      Dx[Lines.Cells[Cell].Shown - ShownStart] = Lines.Cells[Cell].Width;
    }
    const int X = FMargin - FLeft + Lines.Cells[Run].X;
    const int Width =
        Lines.Cells[RunEnd - 1].X + Lines.Cells[RunEnd - 1].Width - Lines.Cells[Run].X;
    const RECT Box = {X, Y, X + Width, Y + FLineHeight};
    ::SetTextColor(Dc, Marked ? MarkText : Text);
    ::SetBkColor(Dc, Marked ? MarkBack : Back);
    ::ExtTextOutW(Dc, X, Y, ETO_OPAQUE | ETO_CLIPPED, &Box,
                  reinterpret_cast<const wchar_t*>(Lines.Shown.data()) + ShownStart,
                  static_cast<UINT>(ShownEnd - ShownStart), Dx.data());
    Run = RunEnd;
  }
  // A selected line break shows as a narrow mark after the line.
  if (LastRow && Line + 1 < FText.Rows() && From <= TMemoPos{Line, Lines.Bytes} &&
      TMemoPos{Line, Lines.Bytes} < To) {
    // An empty row has no last cell, so its mark stands at the left margin.
    const int X =
        FMargin - FLeft + (End > First ? Lines.Cells[End - 1].X + Lines.Cells[End - 1].Width : 0);
    const RECT Box = {X, Y, X + FLineHeight / 3, Y + FLineHeight};
    ::SetBkColor(Dc, MarkBack);
    ::ExtTextOutW(Dc, 0, 0, ETO_OPAQUE, &Box, nullptr, 0, nullptr);
  }
}

// Returns whether the key was used; if not, the caller gives it to the system. A key that was used
// ends in EnsureCaretVisible, which also repaints for a changed selection.
bool TMemoView::KeyDown(WPARAM Key) {
  const bool Control = Pressed(VK_CONTROL);
  const bool Shift = Pressed(VK_SHIFT);
  const bool Vertical = Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR || Key == VK_NEXT;
  if (!Vertical) {
    // Any other key ends a run of vertical moves, so the next one starts from the caret's new
    // column.
    FDesiredX = -1;
  }
  switch (Key) {
    case VK_LEFT:
    case VK_RIGHT: {
      const bool Left = Key == VK_LEFT;
      FText.Move(Control ? (Left ? TMemoMove::WordLeft : TMemoMove::WordRight)
                         : (Left ? TMemoMove::CharLeft : TMemoMove::CharRight),
                 Shift);
      break;
    }
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
      int X = 0;
      const TRowPos Row = FRows.RowOf(FText.Caret(), &X);
      // The column is taken at the first vertical move and kept. A caret at x = 300 that passes a
      // short row returns to 300 on the next long one.
      if (FDesiredX < 0) {
        FDesiredX = X;
      }
      // One row less than fits, so a row of the old page stays in sight.
      const int Page = std::max(1, VisibleRows() - 1);
      const int Rows = Key == VK_UP ? -1 : Key == VK_DOWN ? 1 : Key == VK_PRIOR ? -Page : Page;
      if (Key == VK_PRIOR || Key == VK_NEXT) {
        // The view moves by as many rows as the caret, which therefore keeps its height on the
        // screen away from the ends of the text.
        FTop = FRows.Advanced(FTop, Rows);
      }
      FText.MoveTo(FRows.PosInRow(FRows.Advanced(Row, Rows), FDesiredX), Shift);
      break;
    }
    case VK_HOME:
    case VK_END: {
      if (Control) {
        FText.Move(Key == VK_HOME ? TMemoMove::Start : TMemoMove::End, Shift);
        break;
      }
      int X = 0;
      const TRowPos Row = FRows.RowOf(FText.Caret(), &X);
      // Home and End work on the row on the screen, not the whole line. An x of -1 lies left of
      // the row's first cell and so finds its start.
      FText.MoveTo(Key == VK_HOME ? FRows.PosInRow(Row, -1) : FRows.RowEnd(Row), Shift);
      break;
    }
    case VK_BACK:
      FText.Backspace();
      TextEdited();
      break;
    case VK_DELETE:
      if (Shift) {
        Copy();
      }
      FText.Delete();
      TextEdited();
      break;
    case VK_RETURN:
      // Two empty lines mean one line break: the text is split at the caret and nothing is added
      // on either side.
      FText.Insert({std::string(), std::string()});
      TextEdited();
      break;
    case VK_INSERT:
      if (Control) {
        Copy();
      } else if (Shift) {
        Paste();
      }
      break;
    default:
      // Ctrl with Alt is how AltGr arrives, and that types characters on many keyboards, so it
      // must not trigger a shortcut.
      if (!Control || Pressed(VK_MENU)) {
        return false;
      }
      if (Key == 'A') {
        FText.SelectAll();
      } else if (Key == 'C') {
        Copy();
      } else if (Key == 'X') {
        Copy();
        FText.Delete();
        TextEdited();
      } else if (Key == 'V') {
        Paste();
      } else {
        return false;
      }
      break;
  }
  EnsureCaretVisible();
  return true;
}

void TMemoView::Typed(wchar_t Unit) {
  // Control characters come from keys handled as keys (Backspace, Return,
  // Ctrl+letters); Tab is the dialog manager's.
  if (Unit < 0x20 || Unit == 0x7F) {
    return;
  }
  char32_t Code = Unit;
  // A character above 0xFFFF comes as two WM_CHAR messages. The first half is kept until the
  // second arrives: 0xD83D and 0xDE00 join to 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A second
  // half without a first is dropped.
  if (Unit >= 0xD800 && Unit <= 0xDBFF) {
    FHighSurrogate = Unit;
    return;
  }
  if (Unit >= 0xDC00 && Unit <= 0xDFFF) {
    if (FHighSurrogate == 0) {
      return;
    }
    Code = 0x10000 + ((FHighSurrogate - 0xD800) << 10) + (Unit - 0xDC00);
  }
  // An ordinary character also clears a waiting half, so it can't join with one that comes later.
  FHighSurrogate = 0;
  FText.Insert({Utf8Of(Code)});
  FDesiredX = -1;
  TextEdited();
  EnsureCaretVisible();
}

void TMemoView::Copy() {
  // With nothing selected the clipboard keeps what it holds.
  if (FText.HasSelection()) {
    PutOnClipboard(FWindow, CopiedText(FText.Selected()));
  }
}

void TMemoView::Paste() {
  const std::optional<std::u16string> Text = ClipboardText(FWindow);
  // Returning early leaves the selection in place when there is nothing to put in its stead.
  if (!Text || Text->empty()) {
    return;
  }
  FText.Insert(PastedLines(*Text));
  TextEdited();
}

void TMemoView::ContextMenu(LPARAM At) {
  // Numbered from 1, because TrackPopupMenu returns 0 when the menu is dismissed.
  enum : UINT { kCut = 1, kCopy, kPaste, kDelete, kSelectAll };
  POINT Point = {GET_X_LPARAM(At), GET_Y_LPARAM(At)};
  // The menu was asked for by keyboard, so there is no mouse position. It opens one row below the
  // caret, to leave the caret's row readable.
  if (At == -1) {
    RECT Client = {};
    ::GetClientRect(FWindow, &Client);
    Point = {0, 0};
    // The caret's place, where it is in sight.
    if (::GetCaretPos(&Point) == 0 || Point.y < 0 || Point.y >= Client.bottom) {
      Point = {0, 0};
    }
    Point.y += FLineHeight;
    ::ClientToScreen(FWindow, &Point);
  }
  const UINT Selected = FText.HasSelection() ? MF_ENABLED : MF_GRAYED;
  const UINT Pastable = ::IsClipboardFormatAvailable(CF_UNICODETEXT) ? MF_ENABLED : MF_GRAYED;
  HMENU Menu = ::CreatePopupMenu();
  ::AppendMenuW(Menu, MF_STRING | Selected, kCut, L"Cu&t");
  ::AppendMenuW(Menu, MF_STRING | Selected, kCopy, L"&Copy");
  ::AppendMenuW(Menu, MF_STRING | Pastable, kPaste, L"&Paste");
  ::AppendMenuW(Menu, MF_STRING | Selected, kDelete, L"&Delete");
  ::AppendMenuW(Menu, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuW(Menu, MF_STRING, kSelectAll, L"Select &All");
  const auto Chosen = static_cast<UINT>(::TrackPopupMenu(
      Menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, Point.x, Point.y, 0, FWindow, nullptr));
  ::DestroyMenu(Menu);
  switch (Chosen) {
    case kCut:
      Copy();
      FText.Delete();
      TextEdited();
      break;
    case kCopy:
      Copy();
      // Copying changes neither text nor caret, so the view isn't scrolled back to the caret.
      return;
    case kPaste:
      Paste();
      break;
    case kDelete:
      FText.Delete();
      TextEdited();
      break;
    case kSelectAll:
      FText.SelectAll();
      break;
    default:
      return;
  }
  EnsureCaretVisible();
}

void TMemoView::MouseDown(POINT Point, bool Double) {
  ::SetFocus(FWindow);
  const TMemoPos Pos = HitTest(Point);
  const DWORD Now = ::GetMessageTime();
  // Windows reports a third click as a plain press, so it is recognised by its time and distance
  // from the last double click. The times are unsigned, so the difference stays right when the
  // clock wraps round.
  const bool Triple = !Double && Now - FDoubleClickTime <= ::GetDoubleClickTime() &&
                      std::abs(Point.x - FDoubleClickAt.x) <= ::GetSystemMetrics(SM_CXDOUBLECLK) &&
                      std::abs(Point.y - FDoubleClickAt.y) <= ::GetSystemMetrics(SM_CYDOUBLECLK);
  if (Double) {
    const auto [Start, End] = FText.WordAt(Pos);
    FText.Select(Start, End);
    FDoubleClickTime = Now;
    FDoubleClickAt = Point;
  } else if (Triple) {
    // The line, and the break after it where there is one.
    const bool Last = Pos.Line + 1 >= FText.Rows();
    FText.Select({Pos.Line, 0},
                 Last ? TMemoPos{Pos.Line, FText.Row(Pos.Line).size()} : TMemoPos{Pos.Line + 1, 0});
    // Makes the next press count as a single click again.
    FDoubleClickTime = 0;
  } else {
    FText.MoveTo(Pos, Pressed(VK_SHIFT));
    // The capture brings moves outside the window here too, which is what lets a drag scroll the
    // text.
    FDragging = true;
    ::SetCapture(FWindow);
  }
  FDesiredX = -1;
  UpdateCaret();
  ::InvalidateRect(FWindow, nullptr, TRUE);
}

void TMemoView::MouseMoved(POINT Point) {
  RECT Client = {};
  ::GetClientRect(FWindow, &Client);
  if (Point.y < 0) {
    ScrollBy(-1);
  } else if (Point.y >= Client.bottom) {
    ScrollBy(1);
  }
  // Hit-tested after scrolling, against the new top, so the selection reaches the row just brought
  // into sight.
  FText.MoveTo(HitTest(Point), true);
  UpdateCaret();
  ::InvalidateRect(FWindow, nullptr, TRUE);
}

void TMemoView::Wheel(int Delta) {
  UINT Lines = 3;
  ::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &Lines, 0);
  // Fine wheels send parts of a notch, which add up here. At 3 lines a notch of 120, a delta of 30
  // gives 90 / 120 = 0 rows; a second makes 180 / 120 = 1 row, uses up 40 and leaves 20.
  FWheel += Delta;
  const int Rows = FWheel * static_cast<int>(Lines) / WHEEL_DELTA;
  if (Rows != 0) {
    FWheel -= Rows * WHEEL_DELTA / static_cast<int>(Lines);
    // A positive delta means the wheel turned away from the user, which scrolls up.
    ScrollBy(-Rows);
  }
}

void TMemoView::VerticalScroll(WORD Code) {
  const int Page = std::max(1, VisibleRows() - 1);
  switch (Code) {
    case SB_LINEUP:
      ScrollBy(-1);
      break;
    case SB_LINEDOWN:
      ScrollBy(1);
      break;
    case SB_PAGEUP:
      ScrollBy(-Page);
      break;
    case SB_PAGEDOWN:
      ScrollBy(Page);
      break;
    case SB_TOP:
      ScrollTo({});
      break;
    case SB_BOTTOM:
      ScrollTo(MaxTop());
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      // The thumb's place is asked for because the message carries just 16 bits of it, too few for
      // a long text. The bar counts lines, so dragging lands on a line's first row.
      SCROLLINFO Info = {};
      Info.cbSize = sizeof Info;
      Info.fMask = SIF_TRACKPOS;
      ::GetScrollInfo(FWindow, SB_VERT, &Info);
      ScrollTo({Info.nTrackPos, 0});
      break;
    }
    default:
      break;
  }
}

void TMemoView::HorizontalScroll(WORD Code) {
  if (FRows.WordWrap()) {
    return;
  }
  const int Width = WrapWidth();
  switch (Code) {
    case SB_LINELEFT:
      FLeft -= FLineHeight;
      break;
    case SB_LINERIGHT:
      FLeft += FLineHeight;
      break;
    case SB_PAGELEFT:
      FLeft -= Width;
      break;
    case SB_PAGERIGHT:
      FLeft += Width;
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      SCROLLINFO Info = {};
      Info.cbSize = sizeof Info;
      Info.fMask = SIF_TRACKPOS;
      ::GetScrollInfo(FWindow, SB_HORZ, &Info);
      FLeft = Info.nTrackPos;
      break;
    }
    default:
      break;
  }
  FLeft = std::clamp(FLeft, 0, std::max(0, FRows.Widest() + 2 * FMargin - Width));
  // The top stays as it is; the call is for the bars, the caret and the repaint that a new FLeft
  // needs.
  ScrollTo(FTop);
}

}  // namespace Smt
