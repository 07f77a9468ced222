// The memo's widget: keys, input methods, the mouse, the clipboards, the
// edit menu and drops, with the desktop's own key bindings.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleHints>
#include <QWheelEvent>
#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "MemoChars.h"
#include "MemoWidget.h"
#include "MemoWords.h"
#include "PasteGuard.h"

namespace Smt {

namespace {

using Keys = QKeySequence;

// How often a selection held past the view's edge grows by a row.
constexpr int kAutoScrollMs = 50;

bool Any(const QKeyEvent& Event, std::initializer_list<Keys::StandardKey> Sequences) {
  return std::any_of(Sequences.begin(), Sequences.end(),
                     [&Event](Keys::StandardKey Key) { return Event.matches(Key); });
}

// What the clipboard gets: each line as the list holds it, NUL as its
// picture (no text on a clipboard can carry it), line feeds between them.
QString CopiedOf(const std::vector<std::string_view>& Lines) {
  QString Text;
  for (std::size_t Index = 0; Index < Lines.size(); ++Index) {
    if (Index > 0) {
      Text += u'\n';
    }
    const std::u16string Line = CopiedText({Lines[Index]});
    Text += QtText(Line);
  }
  return Text;
}

// Text typed, as the desktop's editors take it: printable characters only.
bool Typeable(const QString& Text) {
  // One control character turns the whole text down, so a Tab is not typed into the list.
  return !Text.isEmpty() && std::none_of(Text.begin(), Text.end(), [](QChar C) {
    return C.category() == QChar::Other_Control;
  });
}

}  // namespace

bool TMemoWidget::event(QEvent* Event) {
  // The memo's own keys win over the window's shortcuts while it has the
  // focus, as in every text field.
  if (Event->type() == QEvent::ShortcutOverride) {
    auto* Key = static_cast<QKeyEvent*>(Event);
    // Shift and the keypad flag come with ordinary text, such as capitals and digits from the
    // number pad, so they don't count against it.
    const Qt::KeyboardModifiers Mods = Key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    const bool Text = Mods == Qt::NoModifier && Typeable(Key->text());
    // Accepting the override makes Qt send the key on as a key press instead of running a
    // shortcut. Undo and Redo are not listed, so a window's shortcuts for them still work, and so
    // does one the window sets on a key such as Up.
    if (Text || Any(*Key, {Keys::Copy,
                           Keys::Cut,
                           Keys::Paste,
                           Keys::SelectAll,
                           Keys::Delete,
                           Keys::DeleteStartOfWord,
                           Keys::DeleteEndOfWord,
                           Keys::DeleteEndOfLine,
                           Keys::MoveToNextWord,
                           Keys::MoveToPreviousWord,
                           Keys::SelectNextWord,
                           Keys::SelectPreviousWord,
                           Keys::MoveToStartOfDocument,
                           Keys::MoveToEndOfDocument,
                           Keys::SelectStartOfDocument,
                           Keys::SelectEndOfDocument,
                           Keys::MoveToStartOfLine,
                           Keys::MoveToEndOfLine,
                           Keys::SelectStartOfLine,
                           Keys::SelectEndOfLine})) {
      Event->accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(Event);
}

void TMemoWidget::keyPressEvent(QKeyEvent* Event) {
  // Shift+F10 opens the edit menu as the menu key does, as on the other
  // desktops.
  if (Event->key() == Qt::Key_F10 && Event->modifiers() == Qt::ShiftModifier) {
    EditMenu()->popup(viewport()->mapToGlobal(CaretRect().bottomLeft()));
    Event->accept();
    return;
  }
  // KeyEdit sees just the keys KeyMove has turned down. A key neither takes is ignored, so Qt
  // offers it to the parent widget.
  if (KeyMove(*Event) || KeyEdit(*Event)) {
    Event->accept();
    return;
  }
  Event->ignore();
}

bool TMemoWidget::KeyMove(QKeyEvent& Event) {
  // Worked out once from the Select bindings. Each branch below then tests the Move and the Select
  // binding of its direction together and passes Extend on.
  const bool Extend =
      Any(Event, {Keys::SelectNextChar, Keys::SelectPreviousChar, Keys::SelectNextWord,
                  Keys::SelectPreviousWord, Keys::SelectNextLine, Keys::SelectPreviousLine,
                  Keys::SelectNextPage, Keys::SelectPreviousPage, Keys::SelectStartOfLine,
                  Keys::SelectEndOfLine, Keys::SelectStartOfBlock, Keys::SelectEndOfBlock,
                  Keys::SelectStartOfDocument, Keys::SelectEndOfDocument});
  const TMemoPos Caret = FText.Caret();
  if (Any(Event, {Keys::MoveToPreviousLine, Keys::SelectPreviousLine})) {
    VerticalMove(-1, Extend, false);
  } else if (Any(Event, {Keys::MoveToNextLine, Keys::SelectNextLine})) {
    VerticalMove(1, Extend, false);
  } else if (Any(Event, {Keys::MoveToPreviousPage, Keys::SelectPreviousPage})) {
    VerticalMove(-1, Extend, true);
  } else if (Any(Event, {Keys::MoveToNextPage, Keys::SelectNextPage})) {
    VerticalMove(1, Extend, true);
  } else {
    // A move that is not vertical ends the run of Up and Down keys that share a column. This also
    // happens for a key that turns out to be no move, so the column is forgotten after typing as
    // well.
    FDesiredX = -1;
    if (Any(Event, {Keys::MoveToPreviousChar, Keys::SelectPreviousChar})) {
      FText.Move(TMemoMove::CharLeft, Extend);
    } else if (Any(Event, {Keys::MoveToNextChar, Keys::SelectNextChar})) {
      FText.Move(TMemoMove::CharRight, Extend);
    } else if (Any(Event, {Keys::MoveToPreviousWord, Keys::SelectPreviousWord})) {
      FText.MoveTo(WordMoved(FText, Caret, false), Extend);
    } else if (Any(Event, {Keys::MoveToNextWord, Keys::SelectNextWord})) {
      FText.MoveTo(WordMoved(FText, Caret, true), Extend);
    } else if (Any(Event, {Keys::MoveToStartOfLine, Keys::SelectStartOfLine})) {
      int X = 0;
      // An X of -1 lies left of the row's first character and so gives the row's start. The row is
      // the one seen on screen, which for a wrapped line may begin in the middle of it.
      FText.MoveTo(FRows.PosInRow(FRows.RowOf(Caret, &X), -1), Extend);
    } else if (Any(Event, {Keys::MoveToEndOfLine, Keys::SelectEndOfLine})) {
      int X = 0;
      FText.MoveTo(FRows.RowEnd(FRows.RowOf(Caret, &X)), Extend);
    } else if (Any(Event, {Keys::MoveToStartOfBlock, Keys::SelectStartOfBlock})) {
      // A block is the whole line, however many rows it is wrapped into.
      FText.MoveTo({Caret.Line, 0}, Extend);
    } else if (Any(Event, {Keys::MoveToEndOfBlock, Keys::SelectEndOfBlock})) {
      FText.MoveTo({Caret.Line, FText.Row(Caret.Line).size()}, Extend);
    } else if (Any(Event, {Keys::MoveToStartOfDocument, Keys::SelectStartOfDocument})) {
      FText.Move(TMemoMove::Start, Extend);
    } else if (Any(Event, {Keys::MoveToEndOfDocument, Keys::SelectEndOfDocument})) {
      FText.Move(TMemoMove::End, Extend);
    } else if (Event.matches(Keys::SelectAll)) {
      FText.SelectAll();
    } else {
      return false;
    }
  }
  EnsureCaretVisible();
  if (FText.HasSelection()) {
    OfferSelection();
  }
  SelectionMoved();
  return true;
}

void TMemoWidget::VerticalMove(int Rows, bool Extend, bool Page) {
  int X = 0;
  const TRowPos Row = FRows.RowOf(FText.Caret(), &X);
  // A negative value means no column is held yet. The first vertical move takes the caret's X and
  // the following ones keep it: going down from X 200 through a row 50 wide, the caret comes back
  // to 200 on the next long row.
  if (FDesiredX < 0) {
    FDesiredX = X;
  }
  if (Page) {
    // One row of the old page stays in sight: with 20 rows visible a page is 19. The top moves by
    // as many rows as the caret, so the caret keeps its height in the view.
    Rows *= std::max(1, VisibleRows() - 1);
    FTop = FRows.Advanced(FTop, Rows);
  }
  const int Keep = FDesiredX;
  FText.MoveTo(FRows.PosInRow(FRows.Advanced(Row, Rows), FDesiredX), Extend);
  EnsureCaretVisible();
  FDesiredX = Keep;
}

bool TMemoWidget::KeyEdit(QKeyEvent& Event) {
  const TMemoPos Caret = FText.Caret();
  // Shift and the keypad flag are let through, so Shift+Backspace deletes as Backspace does.
  const bool Plain =
      (Event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier;
  // Without a selection a deleting key first selects what it deletes.
  const auto SelectTo = [this, Caret](TMemoPos To) {
    // A selection already there is what gets deleted, whichever deleting key was pressed.
    if (!FText.HasSelection()) {
      FText.Select(Caret, To);
    }
  };
  if (Event.matches(Keys::Copy)) {
    Copy();
  } else if (Event.matches(Keys::Cut)) {
    Cut();
  } else if (Event.matches(Keys::Paste)) {
    Paste();
  } else if (Event.matches(Keys::DeleteStartOfWord)) {
    SelectTo(WordMoved(FText, Caret, false));
    ReplaceSelection({});
  } else if (Event.matches(Keys::DeleteEndOfWord)) {
    SelectTo(WordMoved(FText, Caret, true));
    ReplaceSelection({});
  } else if (Event.matches(Keys::DeleteEndOfLine)) {
    int X = 0;
    const TMemoPos End = FRows.RowEnd(FRows.RowOf(Caret, &X));
    // At the row's end there is nothing left of the row to delete, so the key takes the next step
    // to the right instead.
    SelectTo(End == Caret ? FText.Moved(Caret, TMemoMove::CharRight) : End);
    ReplaceSelection({});
  } else if (Event.matches(Keys::Delete)) {
    SelectTo(FText.Moved(Caret, TMemoMove::CharRight));
    ReplaceSelection({});
  } else if (Event.key() == Qt::Key_Backspace && Plain) {
    SelectTo(FText.Moved(Caret, TMemoMove::CharLeft));
    ReplaceSelection({});
  } else if (Event.key() == Qt::Key_Return || Event.key() == Qt::Key_Enter) {
    // Shift+Return starts a line as Return does: a line has no breaks.
    if (!Plain) {
      // With Control or Alt the key is left alone, and keyPressEvent hands it on to the parent.
      return false;
    }
    // A list of lines stands for one break fewer than it has entries, so two empty lines put in a
    // single break.
    ReplaceSelection({std::string(), std::string()});
  } else if (Plain && Typeable(Event.text())) {
    ReplaceSelection(PastedLinesOf(Event.text()));
  } else {
    return false;
  }
  return true;
}

void TMemoWidget::Copy() {
  // With nothing selected the clipboard keeps what it has.
  if (FText.HasSelection()) {
    QApplication::clipboard()->setText(CopiedOf(FText.Selected()));
  }
}

void TMemoWidget::Cut() {
  if (FText.HasSelection()) {
    // The copy has to come first, as ReplaceSelection takes the selected text away.
    Copy();
    ReplaceSelection({});
  }
}

void TMemoWidget::Paste() {
  const QString Text = PastedText(QApplication::clipboard()->mimeData(QClipboard::Clipboard));
  // When there is nothing to paste, the selection stays as it was.
  if (!Text.isEmpty()) {
    ReplaceSelection(PastedLinesOf(Text));
  }
}

// The X primary selection: what the user selected, for a middle click
// elsewhere.
void TMemoWidget::OfferSelection() {
  QClipboard* Clipboard = QApplication::clipboard();
  // Does nothing on a platform without a primary selection, such as Windows. The whole selected
  // text is built here, so a mouse selection is offered at the button's release and not at each
  // move.
  if (Clipboard->supportsSelection() && FText.HasSelection()) {
    Clipboard->setText(CopiedOf(FText.Selected()), QClipboard::Selection);
  }
}

void TMemoWidget::inputMethodEvent(QInputMethodEvent* Event) {
  if (!Event->commitString().isEmpty() || Event->replacementLength() > 0) {
    // If something is selected, the committed text takes its place and the stretch the event names
    // is not used.
    if (Event->replacementLength() > 0 && !FText.HasSelection()) {
      // The replaced stretch is counted in units of the caret's line.
      const TMemoPos Caret = FText.Caret();
      const std::string_view Line = FText.Row(Caret.Line);
      const QString Before = QString::fromUtf8(Line.substr(0, Caret.Offset));
      // The event counts UTF-16 units from the caret and the list counts bytes, so the text before
      // the caret is turned into units and back. In "né" with the caret at byte 3, a start of -1
      // and a length of 1 give Start 1 and From 1. Past is then 0 and To 3, so the two bytes of
      // "é" are selected.
      const qsizetype Start = std::max<qsizetype>(0, Before.size() + Event->replacementStart());
      const std::size_t From = QString(Before.left(Start)).toUtf8().size();
      const QString After = QString::fromUtf8(Line.substr(Caret.Offset));
      const qsizetype Past = Start + Event->replacementLength() - Before.size();
      const std::size_t To =
          Caret.Offset + (Past > 0 ? After.left(Past).toUtf8().size() : std::size_t{0});
      FText.Select({Caret.Line, From}, {Caret.Line, std::max(To, From)});
    }
    ReplaceSelection(PastedLinesOf(Event->commitString()));
  }
  // Text still being composed is kept beside the list, not in it, so copying and the surrounding
  // text leave it out until it is committed. An empty string ends the composition.
  FPreedit = Event->preeditString();
  EnsureCaretVisible();
  SelectionMoved();
  Event->accept();
}

QVariant TMemoWidget::inputMethodQuery(Qt::InputMethodQuery Query) const {
  auto* Self = const_cast<TMemoWidget*>(this);
  const TMemoPos Caret = FText.Caret();
  // The caret's line, as the input method reads it round the caret.
  const std::string_view Line = FText.Row(Caret.Line);
  switch (Query) {
    case Qt::ImEnabled:
      return true;
    case Qt::ImHints:
      return static_cast<int>(Qt::ImhMultiLine);
    case Qt::ImCursorRectangle:
      // The caret's rectangle is relative to the viewport and the input method expects the
      // widget's coordinates, so the viewport's place in the widget is added.
      return Self->CaretRect().translated(viewport()->pos());
    case Qt::ImFont:
      return font();
    case Qt::ImSurroundingText:
      return QString::fromUtf8(Line);
    case Qt::ImCursorPosition:
      // Counted in UTF-16 units of the same conversion that ImSurroundingText returns, so the
      // position fits that text.
      return static_cast<int>(QString::fromUtf8(Line.substr(0, Caret.Offset)).size());
    case Qt::ImAnchorPosition: {
      const TMemoPos Anchor = FText.Anchor();
      // An anchor on another line has no place in the one line handed out, so the caret's own
      // position is given, which reads as no selection.
      if (Anchor.Line != Caret.Line) {
        return static_cast<int>(QString::fromUtf8(Line.substr(0, Caret.Offset)).size());
      }
      return static_cast<int>(QString::fromUtf8(Line.substr(0, Anchor.Offset)).size());
    }
    case Qt::ImCurrentSelection:
      return CopiedOf(FText.Selected());
    case Qt::ImReadOnly:
      return false;
    default:
      return QAbstractScrollArea::inputMethodQuery(Query);
  }
}

void TMemoWidget::mousePressEvent(QMouseEvent* Event) {
  const QPoint At = Event->position().toPoint();
  if (Event->button() == Qt::MiddleButton) {
    QClipboard* Clipboard = QApplication::clipboard();
    if (Clipboard->supportsSelection()) {
      const QString Text = PastedText(Clipboard->mimeData(QClipboard::Selection));
      if (!Text.isEmpty()) {
        // Moving the caret drops the selection, so the text goes in at the click and does not
        // replace what was selected.
        FText.MoveTo(PosAt(At), false);
        ReplaceSelection(PastedLinesOf(Text));
      }
    }
    Event->accept();
    return;
  }
  if (Event->button() != Qt::LeftButton) {
    Event->ignore();
    return;
  }
  const TMemoPos Pos = PosAt(At);
  // Qt has no event for a third click: it comes as an ordinary press soon after the double click
  // and close to it. The timer is invalidated below in either case, so a fourth press counts as a
  // first one again.
  const bool Triple = FDoubleClicked.isValid() &&
                      FDoubleClicked.elapsed() < QApplication::doubleClickInterval() &&
                      (At - FDoubleClickAt).manhattanLength() < QApplication::startDragDistance();
  FDoubleClicked.invalidate();
  if (Triple) {
    // The line, and the break after it where there is one.
    const bool Last = Pos.Line + 1 >= FText.Rows();
    FText.Select({Pos.Line, 0},
                 Last ? TMemoPos{Pos.Line, FText.Row(Pos.Line).size()} : TMemoPos{Pos.Line + 1, 0});
    OfferSelection();
  } else if (!Event->modifiers().testFlag(Qt::ShiftModifier) && FText.HasSelection() &&
             FText.SelStart() <= Pos && Pos < FText.SelEnd()) {
    // A press on the selection may start dragging it; a release without
    // a drag puts the caret there.
    FDragFrom = At;
    // FSelecting stays off, so moving the mouse does not change the selection, which DragSelection
    // needs whole.
    FMayDrag = true;
    Event->accept();
    return;
  } else {
    // With Shift the selection grows from its anchor to the click. FSelecting then lets
    // mouseMoveEvent carry it on.
    FText.MoveTo(Pos, Event->modifiers().testFlag(Qt::ShiftModifier));
    FSelecting = true;
  }
  FDesiredX = -1;
  SelectionMoved();
  Event->accept();
}

void TMemoWidget::mouseDoubleClickEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton) {
    Event->ignore();
    return;
  }
  const QPoint At = Event->position().toPoint();
  const auto [Start, End] = WordAround(FText, PosAt(At));
  FText.Select(Start, End);
  // Starts the time within which mousePressEvent takes the next press as the third.
  FDoubleClicked.start();
  FDoubleClickAt = At;
  // Moving the mouse with the button still down leaves the word selected.
  FSelecting = false;
  OfferSelection();
  SelectionMoved();
  Event->accept();
}

void TMemoWidget::mouseMoveEvent(QMouseEvent* Event) {
  if (FMayDrag && Event->buttons().testFlag(Qt::LeftButton) &&
      (Event->position().toPoint() - FDragFrom).manhattanLength() >=
          QApplication::startDragDistance()) {
    // Cleared before the drag, which returns after the drop: a release seen later must not move
    // the caret as if there had been no drag.
    FMayDrag = false;
    DragSelection();
    return;
  }
  if (!FSelecting || !Event->buttons().testFlag(Qt::LeftButton)) {
    return;
  }
  FDragAt = Event->position().toPoint();
  SelectTowards(FDragAt);
  // Held above or below the view, the selection goes on growing.
  const bool Outside = FDragAt.y() < 0 || FDragAt.y() >= viewport()->height();
  // No move events come while the pointer rests outside, so a timer keeps the selection growing.
  // It is left alone once it runs, since starting it again at each move would put off its next
  // tick.
  if (Outside && !FAutoScroll.isActive()) {
    FAutoScroll.start(kAutoScrollMs, this);
  } else if (!Outside) {
    FAutoScroll.stop();
  }
}

void TMemoWidget::SelectTowards(QPoint At) {
  // The view scrolls a row first, so that PosAt finds the row that has just come into sight.
  if (At.y() < 0) {
    ScrollBy(-1);
  } else if (At.y() >= viewport()->height()) {
    ScrollBy(1);
  }
  FText.MoveTo(PosAt(At), true);
  // Unwrapped rows may be wider than the view, so the caret can leave it sideways.
  if (!FRows.WordWrap()) {
    EnsureCaretVisible();
  }
  SelectionMoved();
}

void TMemoWidget::mouseReleaseEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton && FMayDrag) {
    FMayDrag = false;
    // The press on the selection was held back for a drag that did not come, so the caret is
    // placed now and the selection dropped.
    FText.MoveTo(PosAt(Event->position().toPoint()), false);
    FDesiredX = -1;
    SelectionMoved();
  }
  if (Event->button() == Qt::LeftButton && FSelecting) {
    FSelecting = false;
    FAutoScroll.stop();
    OfferSelection();
  }
}

void TMemoWidget::wheelEvent(QWheelEvent* Event) {
  const QPoint Delta = Event->angleDelta();
  const bool Sideways =
      std::abs(Delta.x()) > std::abs(Delta.y()) || Event->modifiers().testFlag(Qt::AltModifier);
  if (Sideways) {
    if (!FRows.WordWrap()) {
      // A wheel's notch is 120 units and moves three line heights: 48 pixels at a line height of
      // 16. With Alt an ordinary wheel turns only in y, so that value is used when x is zero.
      const int Steps = (Delta.x() != 0 ? Delta.x() : Delta.y()) / 120;
      horizontalScrollBar()->setValue(horizontalScrollBar()->value() - Steps * 3 * FLineHeight);
    }
    Event->accept();
    return;
  }
  // Rows by the desktop's setting, a page with Control; a fine wheel's
  // small steps add up.
  FWheel += Delta.y();
  // The minimum of 1 keeps the division below from dividing by zero when the desktop's setting is
  // 0 lines.
  const int PerStep = Event->modifiers().testFlag(Qt::ControlModifier)
                          ? std::max(1, VisibleRows() - 1)
                          : std::max(1, QApplication::wheelScrollLines());
  // At 3 lines a notch, steps of 15 units give 0 rows at 15 and at 30, then 45 * 3 / 120 = 1 at
  // 45. That row uses up 40 units and the 5 left count towards the next. A positive delta turns
  // away from the user, hence the minus when scrolling.
  const int Rows = FWheel * PerStep / 120;
  if (Rows != 0) {
    FWheel -= Rows * 120 / PerStep;
    ScrollBy(-Rows);
  }
  Event->accept();
}

QMenu* TMemoWidget::EditMenu() {
  // The desktop's own entries and words, greyed as its text fields grey them.
  auto* Menu = new QMenu(this);
  // Each opening builds a new menu, with its entries enabled by the state at that moment. popup
  // returns while the menu is still open, so the menu deletes itself on closing.
  Menu->setAttribute(Qt::WA_DeleteOnClose);
  const auto Tr = [](const char* Text) {
    // This is the context of Qt's own text fields, so Qt's translations supply the words.
    return QCoreApplication::translate("QWidgetTextControl", Text);
  };
  const auto Add = [&](const char* Text, Keys::StandardKey Key, bool Enabled, auto Act) {
    QAction* Action = Menu->addAction(Tr(Text), this, Act);
    Action->setShortcut(Key);
    Action->setEnabled(Enabled);
    return Action;
  };
  const bool Selected = FText.HasSelection();
  // The list of a hundred thousand lines keeps no undo.
  Add("&Undo", Keys::Undo, false, [] {});
  Add("&Redo", Keys::Redo, false, [] {});
  Menu->addSeparator();
  Add("Cu&t", Keys::Cut, Selected, [this] { Cut(); });
  Add("&Copy", Keys::Copy, Selected, [this] { Copy(); });
  const bool Pastable =
      !PastedText(QApplication::clipboard()->mimeData(QClipboard::Clipboard)).isEmpty();
  Add("&Paste", Keys::Paste, Pastable, [this] { Paste(); });
  QAction* Delete = Menu->addAction(Tr("Delete"), this, [this] { ReplaceSelection({}); });
  Delete->setEnabled(Selected);
  Menu->addSeparator();
  // Greyed when the list is a single empty line, which has nothing to select.
  Add("Select All", Keys::SelectAll, FText.Rows() > 1 || !FText.Row(0).empty(), [this] {
    FText.SelectAll();
    OfferSelection();
    SelectionMoved();
  });
  return Menu;
}

void TMemoWidget::contextMenuEvent(QContextMenuEvent* Event) {
  // From the keyboard the menu opens under the caret.
  const QPoint At = Event->reason() == QContextMenuEvent::Mouse
                        ? Event->globalPos()
                        : viewport()->mapToGlobal(CaretRect().bottomLeft());
  EditMenu()->popup(At);
  Event->accept();
}

void TMemoWidget::focusInEvent(QFocusEvent* Event) {
  QAbstractScrollArea::focusInEvent(Event);
  RestartBlink();
  Repaint();
}

void TMemoWidget::focusOutEvent(QFocusEvent* Event) {
  QAbstractScrollArea::focusOutEvent(Event);
  // A blink left running could show the caret again after it is switched off here. The growing
  // selection stops too, as the button's release may go to another window.
  FBlink.stop();
  FAutoScroll.stop();
  FCaretOn = false;
  Repaint();
}

void TMemoWidget::dragEnterEvent(QDragEnterEvent* Event) {
  if (!PastedText(Event->mimeData()).isEmpty()) {
    Event->acceptProposedAction();
  }
}

void TMemoWidget::dragMoveEvent(QDragMoveEvent* Event) {
  // The same test as on entering, so the memo goes on accepting exactly the data it accepted
  // there.
  if (!PastedText(Event->mimeData()).isEmpty()) {
    Event->acceptProposedAction();
  }
}

void TMemoWidget::DragSelection() {
  // The ends are remembered because events are still handled during the drag and may change the
  // list. The text is taken out afterwards only if the selection still has these ends.
  const TMemoPos Start = FText.SelStart();
  const TMemoPos End = FText.SelEnd();
  auto* Data = new QMimeData;
  Data->setText(CopiedOf(FText.Selected()));
  auto* Drag = new QDrag(this);
  Drag->setMimeData(Data);
  // dropEvent sets this when the text lands in this memo. It has then done the whole move itself,
  // and taking the selection out here would delete text a second time.
  FDroppedHere = false;
  const Qt::DropAction Done = Drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
  // Moved to another program or field: the text leaves this list, unless
  // the list changed meanwhile. A drag let go over this list without its
  // drop arriving, or over a part of this window that takes no drops, may
  // still report a move: nothing took the text.
  const QObject* Target = Drag->target();
  const auto* Field = qobject_cast<const QWidget*>(Target);
  const bool Taken = Target == nullptr || (Field != nullptr && Field != this &&
                                           Field != viewport() && Field->acceptDrops());
  if (Done == Qt::MoveAction && Taken && !FDroppedHere && FText.SelStart() == Start &&
      FText.SelEnd() == End) {
    ReplaceSelection({});
  }
}

void TMemoWidget::dropEvent(QDropEvent* Event) {
  const QString Text = PastedText(Event->mimeData());
  if (Text.isEmpty()) {
    return;
  }
  const TMemoPos At = FText.Clamped(PosAt(Event->position().toPoint()));
  setFocus(Qt::MouseFocusReason);
  // A copy within the memo, or text from elsewhere, is just put in at the place of the drop. The
  // caret's move there drops the selection, so the selected text stays.
  const bool Moving =
      Event->source() == this && Event->dropAction() == Qt::MoveAction && FText.HasSelection();
  Event->acceptProposedAction();
  if (!Moving) {
    FText.MoveTo(At, false);
    ReplaceSelection(PastedLinesOf(Text));
    return;
  }
  // Set before the return for a drop onto itself, so DragSelection leaves the text alone in that
  // case too.
  FDroppedHere = true;
  const TMemoPos Start = FText.SelStart();
  const TMemoPos End = FText.SelEnd();
  if (Start <= At && At <= End) {
    return;  // onto itself
  }
  const std::vector<std::string> Lines = PastedLinesOf(Text);
  if (At < Start) {
    // The text goes first, then comes in before: the place stays valid.
    ReplaceSelection({});
    FText.MoveTo(At, false);
    ReplaceSelection(Lines);
    return;
  }
  // Put in after itself, then taken out: the text put in moves back by what
  // was taken out.
  FText.MoveTo(At, false);
  ReplaceSelection(Lines);
  TMemoPos Caret = FText.Caret();
  // On the line where the selection ended, the caret shifts by bytes. In "abcdef" with "bc"
  // selected (1 to 3) and dropped at 5, the list becomes "abcdebcf" with the caret at 7. The new
  // offset is 1 + (7 - 3) = 5, the end of "bc" in "adebcf".
  if (Caret.Line == End.Line) {
    Caret = {Start.Line, Start.Offset + (Caret.Offset - End.Offset)};
  } else {
    Caret.Line -= End.Line - Start.Line;
  }
  // The old ends still fit, because the text was put in after them.
  FText.Select(Start, End);
  ReplaceSelection({});
  FText.MoveTo(Caret, false);
  SelectionMoved();
}

}  // namespace Smt
