// The memo's widget: it lays out and paints only the rows in sight, so that
// a list of a million lines, or a line of two million characters, costs what
// a screenful does, and a long line wraps as one line. It shows, and lets the
// user edit, a TMemoText that it shares with the memo's list: a widget whose
// deletion waits for the event being dispatched to it still has its text. Only the Qt backend's
// files, and tests that reach a memo's widget, include this.
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "MemoRows.h"
#include "MemoText.h"

class QMimeData;
class QMenu;

namespace Smt {

class TMemoWidget : public QAbstractScrollArea {
 public:
  explicit TMemoWidget(std::shared_ptr<TMemoText> Text);

  TMemoText& Text() { return FText; }
  const TMemoText& Text() const { return FText; }

  // Call before the program adds lines at the end: the view follows them
  // only if it was at the bottom, once the loop comes round.
  void BeforeAdd();
  void Cleared();
  void SetWordWrap(bool WordWrap);
  bool WordWrap() const { return FRows.WordWrap(); }

  // The caret and selection as a click or the keys leave them, brought into
  // sight.
  void Select(TMemoPos Anchor, TMemoPos Caret);
  // The selection gives way to Lines (none: it is deleted), as the user's
  // edits do.
  void ReplaceSelection(const std::vector<std::string>& Lines);
  // Where a place is drawn: its caret's box in the viewport, which lies
  // outside it for a place out of sight.
  QRect CaretRect(TMemoPos Pos);
  QRect CaretRect() { return CaretRect(FText.Caret()); }
  // The place nearest a point of the viewport.
  TMemoPos PosAt(QPoint Point);
  // The first line in sight, and how many rows the view shows.
  int TopLine() const { return FTop.Line; }
  int VisibleRows() const;
  // The rows in sight as drawn, top down: what the user reads.
  std::vector<QString> ShownRows();

  // Every change the user makes replaces the selection: called just before
  // and just after it. Cleared when the program clears the lines, and
  // CaretMoved after every move of the caret or the selection.
  std::function<void()> BeforeEdit;
  std::function<void()> AfterEdit;
  std::function<void()> WasCleared;
  std::function<void()> CaretMoved;

 protected:
  bool event(QEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void scrollContentsBy(int Dx, int Dy) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void inputMethodEvent(QInputMethodEvent* Event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery Query) const override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;
  void timerEvent(QTimerEvent* Event) override;
  void dragEnterEvent(QDragEnterEvent* Event) override;
  void dragMoveEvent(QDragMoveEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;
  void changeEvent(QEvent* Event) override;

 private:
  using TRowPos = TMemoRows::TRowPos;
  using TLayout = TMemoRows::TLayout;

  int CharWidth(std::u16string_view Shown);
  TRowPos MaxTop();
  bool AtBottom();
  // The width rows wrap at, in the cells' units.
  int WrapWidth() const;
  // The widest line laid out, in pixels.
  int Widest();
  TRowPos RowAtY(int Y);

  // The view.
  void ScrollTo(TRowPos Top);
  void ScrollBy(int Rows);
  void EnsureCaretVisible();
  void UpdateScrollBars();
  void ShowAdded();
  void Repaint();
  void PaintRow(class QPainter& Painter, int Line, const TLayout& Lines, std::size_t Row, int Y);
  void RestartBlink();

  void Relayout();
  void SelectionMoved();
  bool KeyEdit(QKeyEvent& Event);
  bool KeyMove(QKeyEvent& Event);
  void VerticalMove(int Rows, bool Extend, bool Page);
  void Copy();
  void Cut();
  void Paste();
  void OfferSelection();
  void DragSelection();
  // A step of a drag that selects, towards a point of the viewport.
  void SelectTowards(QPoint At);
  QMenu* EditMenu();

  std::shared_ptr<TMemoText> FShared;
  TMemoText& FText;
  QFont FDrawn;
  int FLineHeight = 1;
  int FAscent = 0;
  int FMargin = 4;
  // Widths of single BMP units by pages of 256, each made when first needed
  // (-1: not measured yet): a memo measures the few characters it shows.
  std::array<std::unique_ptr<std::array<int, 256>>, 256> FWidths;
  TMemoRows FRows;
  TRowPos FTop;
  int FLeft = 0;  // pixels scrolled to the right, without wrapping
  bool FPending = false;
  bool FFollow = false;
  int FAddedFrom = 0;  // the first row lines added since the last showing may change
  bool FSyncing = false;
  int FDesiredX = -1;
  int FWheel = 0;
  QString FPreedit;
  // The mouse: a drag that selects, a triple click known by its place.
  bool FSelecting = false;
  bool FMayDrag = false;
  bool FDroppedHere = false;
  QPoint FDragFrom;
  QPoint FDragAt;
  QBasicTimer FAutoScroll;
  QElapsedTimer FDoubleClicked;
  QPoint FDoubleClickAt;
  // The caret blinks while the memo has the focus.
  QBasicTimer FBlink;
  bool FCaretOn = false;
};

}  // namespace Smt
