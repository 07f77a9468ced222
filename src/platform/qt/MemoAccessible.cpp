// A memo's text on the accessibility bus. Qt's own account reads the document
// as the screen shows it, so a long line would be heard as its pieces and a
// control character as its symbol; this one reads what the lines hold, in the
// offsets of that text.
#include "MemoAccessible.h"

#include <QAccessibleWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

#include "MemoLines.h"
#include "MemoText.h"

using Smt::CopiedBetween;
using Smt::LineSpan;

namespace {

// Maps Qt's text and editing calls onto the memo's document. Callers count in the text the lines
// hold, while the document has extra breaks between a long line's pieces, so offsets coming in
// pass through Position and those going out through Offset. The mapping lives in FLines and is
// looked up on each call; nothing is cached here.
class TAccessibleMemo : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface {
 public:
  TAccessibleMemo(QPlainTextEdit* Edit, TMemoLines& Lines)
      : QAccessibleWidget(Edit, QAccessible::EditableText), FLines(Lines) {}

  void* interface_cast(QAccessible::InterfaceType Type) override {
    if (Type == QAccessible::TextInterface) {
      // The casts matter: each base sits at its own address inside the object, and the caller
      // takes the void pointer as that base, so a bare this would point at the wrong part.
      return static_cast<QAccessibleTextInterface*>(this);
    }
    // Asked anew on each call, so a memo made read-only stops offering its editing interface.
    if (Type == QAccessible::EditableTextInterface && !Edit()->isReadOnly()) {
      return static_cast<QAccessibleEditableTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(Type);
  }

  QAccessible::State state() const override {
    QAccessible::State State = QAccessibleWidget::state();
    State.multiLine = true;
    State.editable = !Edit()->isReadOnly();
    State.readOnly = Edit()->isReadOnly();
    return State;
  }

  // Text.
  QString text(int Start, int End) const override {
    // A negative End reads to the end of the text.
    if (End < 0) {
      End = characterCount();
    }
    return CopiedBetween(*Edit()->document(), Position(Start), Position(End));
  }
  int characterCount() const override { return FLines.HeldLength(); }

  int cursorPosition() const override { return Offset(Edit()->textCursor().position()); }
  void setCursorPosition(int At) override {
    QTextCursor Caret = Edit()->textCursor();
    Caret.setPosition(Position(At));
    Edit()->setTextCursor(Caret);
  }

  int selectionCount() const override { return Edit()->textCursor().hasSelection() ? 1 : 0; }
  void selection(int Index, int* Start, int* End) const override {
    const QTextCursor Caret = Edit()->textCursor();
    if (Index != 0 || !Caret.hasSelection()) {
      *Start = *End = 0;
      return;
    }
    *Start = Offset(Caret.selectionStart());
    *End = Offset(Caret.selectionEnd());
  }
  // A text cursor has one selection, so adding one replaces what was there.
  void addSelection(int Start, int End) override { setSelection(0, Start, End); }
  void removeSelection(int Index) override {
    if (Index == 0) {
      QTextCursor Caret = Edit()->textCursor();
      Caret.clearSelection();
      Edit()->setTextCursor(Caret);
    }
  }
  void setSelection(int Index, int Start, int End) override {
    if (Index != 0) {
      return;
    }
    QTextCursor Caret = Edit()->textCursor();
    Caret.setPosition(Position(Start));
    // The anchor stays at Start and the caret lands at End, so an End below Start gives a backward
    // selection.
    Caret.setPosition(Position(End), QTextCursor::KeepAnchor);
    Edit()->setTextCursor(Caret);
  }

  // The line is the one thing a long line's pieces would change, and the
  // character the one thing read at every caret move: both are found here
  // rather than in the whole text.
  QString textAtOffset(int At, QAccessible::TextBoundaryType Boundary, int* Start,
                       int* End) const override {
    const int Count = characterCount();
    if (Boundary == QAccessible::LineBoundary || Boundary == QAccessible::ParagraphBoundary) {
      // At may equal Count, the caret's place after the last character. In "ab\ncd", offset 1
      // gives 0 to 3, the break included; offset 4 gives 3 to 5, where the cap at Count stops the
      // range, as no break follows.
      const auto [First, Last] = LineSpan(*Edit()->document(), Position(std::clamp(At, 0, Count)));
      *Start = Offset(First);
      *End = std::min(Offset(Last) + 1, Count);
      return text(*Start, *End);
    }
    if (Boundary == QAccessible::CharBoundary) {
      if (At < 0 || At >= Count) {
        *Start = *End = -1;
        return {};
      }
      *Start = At;
      *End = At + 1;
      return text(At, At + 1);
    }
    // Words and sentences are left to Qt's default, which works on text() and characterCount() and
    // so answers in held offsets too.
    return QAccessibleTextInterface::textAtOffset(At, Boundary, Start, End);
  }

  QRect characterRect(int At) const override {
    QTextCursor Caret(Edit()->document());
    Caret.setPosition(Position(At));
    QRect Rect = Edit()->cursorRect(Caret);
    Caret.movePosition(QTextCursor::NextCharacter);
    const QRect Next = Edit()->cursorRect(Caret);
    // cursorRect gives only the caret's narrow box, so the next caret place supplies the width:
    // lefts of 10 and 18 make the right edge 17, as QRect counts it inclusively. At a row's end
    // the next place is on another row and the narrow box stays.
    if (Next.top() == Rect.top() && Next.left() > Rect.left()) {
      Rect.setRight(Next.left() - 1);
    }
    return QRect(Edit()->viewport()->mapToGlobal(Rect.topLeft()), Rect.size());
  }
  int offsetAtPoint(const QPoint& Point) const override {
    const QPoint At = Edit()->viewport()->mapFromGlobal(Point);
    if (!Edit()->viewport()->rect().contains(At)) {
      return -1;
    }
    return Offset(Edit()->cursorForPosition(At).position());
  }
  void scrollToSubstring(int Start, int End) override {
    QTextCursor Caret(Edit()->document());
    // End is shown first and Start last, so that Start is the one in view when the range is taller
    // than the memo.
    Caret.setPosition(Position(End));
    Edit()->setTextCursor(Caret);
    Edit()->ensureCursorVisible();
    Caret.setPosition(Position(Start));
    Edit()->setTextCursor(Caret);
    Edit()->ensureCursorVisible();
  }
  QString attributes(int At, int* Start, int* End) const override {
    *Start = At;
    *End = At;
    return {};
  }

  // Editing, as typing and pasting do it.
  void deleteText(int Start, int End) override {
    QTextCursor Range = Edit()->textCursor();
    Range.setPosition(Position(Start));
    Range.setPosition(Position(End), QTextCursor::KeepAnchor);
    Range.removeSelectedText();
  }
  void insertText(int At, const QString& Text) override { replaceText(At, At, Text); }
  void replaceText(int Start, int End, const QString& Text) override {
    QTextCursor Range = Edit()->textCursor();
    Range.setPosition(Position(Start));
    Range.setPosition(Position(End), QTextCursor::KeepAnchor);
    if (Text.isEmpty()) {
      Range.removeSelectedText();
    } else {
      FLines.InsertPasted(Range, Text);
    }
  }

 private:
  QPlainTextEdit* Edit() const { return static_cast<QPlainTextEdit*>(widget()); }
  // Takes any offset: the clamp turns -1 into 0, which DocumentPosition, bounding only the upper
  // end, would not. With a first line of 5000 characters, cut after 4096, offset 4096 stays 4096,
  // but 4097 becomes 4098, past the break between the pieces.
  int Position(int At) const {
    return FLines.DocumentPosition(std::clamp(At, 0, characterCount()));
  }
  // Both caret places where two pieces meet give one offset: in that same line, positions 4096 and
  // 4097 are both 4096.
  int Offset(int Position) const { return FLines.HeldOffset(Position); }

  // Not owned; the list must outlive any call made on this object.
  TMemoLines& FLines;
};

}  // namespace

void Smt::DropEarlyAccount(QPlainTextEdit* Edit) {
  QAccessibleInterface* Account = QAccessible::queryAccessibleInterface(Edit);
  // The query may itself create an account, so the type is checked: the memo's own stays, another
  // kind is dropped, and the next query builds afresh.
  if (Account != nullptr && dynamic_cast<TAccessibleMemo*>(Account) == nullptr) {
    // Removed by its id, since Qt's cache owns the object and must forget it as well as delete it.
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(Account));
  }
}

QAccessibleInterface* Smt::NewAccessibleMemo(QPlainTextEdit* Edit, TMemoLines& Lines) {
  return new TAccessibleMemo(Edit, Lines);
}
