// The memo's window: a class of our own that lays out and paints only the
// rows in sight, so that a list of a million lines costs what a screenful
// does. It shows, and lets the user edit, a TMemoText that its owner keeps.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "MemoRows.h"
#include "MemoText.h"

namespace Smt {

class TMemoView {
 public:
  explicit TMemoView(TMemoText& Text);
  ~TMemoView();
  TMemoView(const TMemoView&) = delete;
  TMemoView& operator=(const TMemoView&) = delete;

  // The window class, registered on first use.
  static const wchar_t* ClassName();
  // Shows the text in Window, a window of ClassName().
  void Attach(HWND Window);
  HWND Window() const { return FWindow; }

  // Call before the program adds lines at the end: the view then follows
  // them only if it was at the bottom, once the loop comes round.
  void BeforeAdd();
  void Cleared();
  void SetScrollBars(bool Vertical, bool Horizontal);
  void SetWordWrap(bool WordWrap);

  // The name a screen reader gives the memo.
  std::function<std::string()> AccessibleName;

 private:
  using TRowPos = TMemoRows::TRowPos;
  using TLayout = TMemoRows::TLayout;

  static LRESULT CALLBACK Proc(HWND Window, UINT Message, WPARAM W, LPARAM L);
  LRESULT Handle(UINT Message, WPARAM W, LPARAM L);

  int CharWidth(std::u16string_view Shown);
  TRowPos MaxTop();
  bool AtBottom();
  int VisibleRows() const;
  int WrapWidth() const;

  TMemoPos HitTest(POINT Point);
  // The row at Y pixels below the top of the view (negative: above).
  TRowPos RowAtY(int Y);

  void ScrollTo(TRowPos Top);
  void ScrollBy(int Rows);
  void EnsureCaretVisible();
  void UpdateScrollBars();
  void UpdateCaret();
  void TextEdited();
  void Paint(HDC Dc, const RECT& Area);
  void PaintRow(HDC Dc, int Line, const TLayout& Lines, std::size_t Row, int Y);

  bool KeyDown(WPARAM Key);
  void Typed(wchar_t Unit);
  void Copy();
  void Paste();
  // The edit menu, at a point on the screen, or at the caret where At is
  // -1 (the menu key, Shift+F10).
  void ContextMenu(LPARAM At);
  void MouseDown(POINT Point, bool Double);
  void MouseMoved(POINT Point);
  void Wheel(int Delta);
  void VerticalScroll(WORD Code);
  void HorizontalScroll(WORD Code);

  TMemoText& FText;
  HWND FWindow = nullptr;
  HFONT FFont = nullptr;
  HDC FMeasure = nullptr;
  int FLineHeight = 16;
  int FMargin = 2;
  std::vector<std::int16_t> FWidths;  // per BMP unit, -1 unmeasured
  TMemoRows FRows;
  TRowPos FTop;
  int FLeft = 0;  // pixels scrolled to the right, without wrapping
  bool FVertical = false;
  bool FHorizontal = false;
  bool FPending = false;
  bool FFollow = false;
  bool FDragging = false;
  int FDesiredX = -1;
  int FWheel = 0;
  wchar_t FHighSurrogate = 0;
  DWORD FDoubleClickTime = 0;
  POINT FDoubleClickAt = {};
};

}  // namespace Smt
