// The memo on a Qt plain-text edit: the view of the lines' document.
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>

#include "ControlsQt.h"
#include "MemoAccessible.h"
#include "MemoLines.h"
#include "MemoText.h"
#include "PasteGuard.h"
#include "QtBackend.h"
#include "StdCtrls.h"

using Smt::AcrossPieces;
using Smt::CopiedBetween;
using Smt::DropStandInMark;
using Smt::InLongLine;
using Smt::LineSpan;
using Smt::PastedText;
using Smt::WordMoveInLine;

namespace {

// Shows the lines still waiting before the user's input lands, so that the
// input comes after them in the list.
class TQtMemo : public QPlainTextEdit {
 public:
  std::function<void()> BeforeInput;
  TMemoLines* Lines = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* Event) override {
    BeforeInput();
    TypePlain();
    if (MoveByWord(*Event)) {
      return;
    }
    CrossPieces(*Event);
    // Shift+Return would break the line inside its block; it starts a line
    // as Return does.
    const bool Return = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
    if (Return && Event->modifiers().testFlag(Qt::ShiftModifier)) {
      QKeyEvent Plain(Event->type(), Event->key(), Event->modifiers() & ~Qt::ShiftModifier,
                      Event->text(), Event->isAutoRepeat(), Event->count());
      QPlainTextEdit::keyPressEvent(&Plain);
      return;
    }
    QPlainTextEdit::keyPressEvent(Event);
  }
  void inputMethodEvent(QInputMethodEvent* Event) override {
    BeforeInput();
    TypePlain();
    QPlainTextEdit::inputMethodEvent(Event);
  }
  // A double click selects a word and a triple click the line: the document
  // knows words and lines in one block, so a long line's pieces are joined.
  void mouseDoubleClickEvent(QMouseEvent* Event) override {
    QPlainTextEdit::mouseDoubleClickEvent(Event);
    FDoubleClicked.start();
    FDoubleClickAt = Event->position().toPoint();
    QTextCursor Word = textCursor();
    if (!Word.hasSelection() || !InLongLine(*document(), Word.selectionStart())) {
      return;
    }
    const int Start = WordMoveInLine(*document(), Word.selectionStart(), QTextCursor::StartOfWord);
    const int End = WordMoveInLine(*document(), Word.selectionEnd(), QTextCursor::EndOfWord);
    Word.setPosition(Start);
    Word.setPosition(End, QTextCursor::KeepAnchor);
    // The view stays: a third click is known by where it lands.
    const int Top = verticalScrollBar()->value();
    const int Left = horizontalScrollBar()->value();
    setTextCursor(Word);
    verticalScrollBar()->setValue(Top);
    horizontalScrollBar()->setValue(Left);
  }
  void mousePressEvent(QMouseEvent* Event) override {
    const bool Triple = Event->button() == Qt::LeftButton && FDoubleClicked.isValid() &&
                        FDoubleClicked.elapsed() < QApplication::doubleClickInterval() &&
                        (Event->position().toPoint() - FDoubleClickAt).manhattanLength() <
                            QApplication::startDragDistance();
    QPlainTextEdit::mousePressEvent(Event);
    QTextCursor Line = textCursor();
    if (!Triple || !Line.hasSelection() || !InLongLine(*document(), Line.selectionStart())) {
      return;
    }
    // The line, and the break after it where there is one, as for a line of
    // one block.
    const auto [Start, End] = LineSpan(*document(), Line.selectionStart());
    const bool WithBreak = document()->findBlock(End).next().isValid();
    Line.setPosition(Start);
    Line.setPosition(WithBreak ? End + 1 : End, QTextCursor::KeepAnchor);
    setTextCursor(Line);
  }

  // Every paste and drop comes here; only text is taken, shown as the lines
  // added by the program are.
  bool canInsertFromMimeData(const QMimeData* Source) const override {
    return !PastedText(Source).isEmpty();
  }
  void insertFromMimeData(const QMimeData* Source) override {
    const QString Text = PastedText(Source);
    if (Text.isEmpty()) {
      return;
    }
    BeforeInput();
    QTextCursor Cursor = textCursor();
    Lines->InsertPasted(Cursor, Text);
    setTextCursor(Cursor);
    ensureCursorVisible();
  }
  // Copy, cut, drag and the selection all take the characters the lines
  // hold, long lines whole, not in their pieces.
  QMimeData* createMimeDataFromSelection() const override {
    const QTextCursor Cursor = textCursor();
    auto* Data = new QMimeData;
    Data->setText(CopiedBetween(*document(), Cursor.selectionStart(), Cursor.selectionEnd()));
    return Data;
  }

 private:
  // Word keys in a long line: the document finds words in one block, but a
  // word may straddle two pieces. Gives whether the key was taken.
  bool MoveByWord(const QKeyEvent& Event) {
    using Keys = QKeySequence;
    const bool Select =
        Event.matches(Keys::SelectNextWord) || Event.matches(Keys::SelectPreviousWord);
    const bool Delete =
        Event.matches(Keys::DeleteEndOfWord) || Event.matches(Keys::DeleteStartOfWord);
    const bool Forward = Event.matches(Keys::MoveToNextWord) ||
                         Event.matches(Keys::SelectNextWord) ||
                         Event.matches(Keys::DeleteEndOfWord);
    const bool Backward = Event.matches(Keys::MoveToPreviousWord) ||
                          Event.matches(Keys::SelectPreviousWord) ||
                          Event.matches(Keys::DeleteStartOfWord);
    QTextCursor Caret = textCursor();
    if ((!Forward && !Backward) || (Delete && Caret.hasSelection()) ||
        !InLongLine(*document(), Caret.position())) {
      return false;
    }
    const int To = WordMoveInLine(*document(), Caret.position(),
                                  Forward ? QTextCursor::NextWord : QTextCursor::PreviousWord);
    // From a line's end or start the document's own move crosses the break.
    if (To == Caret.position()) {
      return false;
    }
    Caret.setPosition(To, Select || Delete ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    if (Delete) {
      Caret.removeSelectedText();
    }
    setTextCursor(Caret);
    ensureCursorVisible();
    return true;
  }

  // A key that moves or deletes by characters or words steps over the place
  // where two pieces of a long line meet, as the user sees no place there.
  void CrossPieces(const QKeyEvent& Event) {
    using Keys = QKeySequence;
    const auto Any = [&Event](std::initializer_list<Keys::StandardKey> Sequences) {
      return std::any_of(Sequences.begin(), Sequences.end(),
                         [&Event](Keys::StandardKey Key) { return Event.matches(Key); });
    };
    const bool Selects = Any({Keys::SelectNextChar, Keys::SelectNextWord, Keys::SelectPreviousChar,
                              Keys::SelectPreviousWord});
    const bool Forward = Any({Keys::MoveToNextChar, Keys::MoveToNextWord, Keys::SelectNextChar,
                              Keys::SelectNextWord, Keys::Delete, Keys::DeleteEndOfWord});
    const bool Backward =
        Event.key() == Qt::Key_Backspace ||
        Any({Keys::MoveToPreviousChar, Keys::MoveToPreviousWord, Keys::SelectPreviousChar,
             Keys::SelectPreviousWord, Keys::DeleteStartOfWord});
    QTextCursor Caret = textCursor();
    // Without Shift a key acts on the selection, not at the caret.
    if ((!Forward && !Backward) || (Caret.hasSelection() && !Selects)) {
      return;
    }
    const int Across = AcrossPieces(*document(), Caret.position(), Forward);
    if (Across != Caret.position()) {
      Caret.setPosition(Across, Selects ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
      setTextCursor(Caret);
    }
  }

  QElapsedTimer FDoubleClicked;
  QPoint FDoubleClickAt;

  void TypePlain() {
    QTextCursor Caret = textCursor();
    if (DropStandInMark(Caret)) {
      setTextCursor(Caret);
    }
  }
};

}  // namespace

QAccessibleInterface* Smt::AccessibleMemo(QObject* Object) {
  auto* Memo = dynamic_cast<TQtMemo*>(Object);
  return Memo != nullptr && Memo->Lines != nullptr ? NewAccessibleMemo(Memo, *Memo->Lines)
                                                   : nullptr;
}

namespace Smt {

namespace {

class TQtMemoDriver final : public TQtControl<TMemoDriver> {
 public:
  TQtMemoDriver() : TQtControl(new TQtMemo) {
    auto* Edit = static_cast<TQtMemo*>(Widget());
    TMemoLines* Lines = &FLines;
    FLines.ShowIn(Edit);
    Edit->BeforeInput = [Lines] { Lines->Flush(); };
    Edit->Lines = Lines;
    // Made before the widget knew its lines, Qt's account would stay.
    DropEarlyAccount(Edit);
    // Tab moves the focus on; the list of a hundred thousand lines keeps no
    // undo.
    Edit->setTabChangesFocus(true);
    Edit->setUndoRedoEnabled(false);
    Edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QObject::connect(Edit->document(), &QTextDocument::contentsChange, Edit,
                     [Lines](int Position, int Removed, int Added) {
                       Lines->DocumentChanged(Position, Removed, Added);
                     });
  }

  ~TQtMemoDriver() override {
    // The widget takes the lines' document along: one deleted only once the
    // event being dispatched for it is done still shows it meanwhile.
    if (QWidget* Edit = Widget()) {
      FLines.LeaveDocumentTo(Edit);
    }
    DestroyWidget();
  }

  TStrings& Lines() override { return FLines; }

  void SetScrollBars(bool Vertical, bool Horizontal) override {
    if (auto* Edit = Memo()) {
      Edit->setVerticalScrollBarPolicy(Vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
      Edit->setHorizontalScrollBarPolicy(Horizontal ? Qt::ScrollBarAlwaysOn
                                                    : Qt::ScrollBarAlwaysOff);
    }
  }

  void SetWordWrap(bool WordWrap) override {
    if (auto* Edit = Memo()) {
      Edit->setLineWrapMode(WordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    }
  }

 private:
  QPlainTextEdit* Memo() const { return static_cast<QPlainTextEdit*>(Widget()); }

  TMemoLines FLines;
};

}  // namespace

std::unique_ptr<TMemoDriver> NewQtMemo(TMemo& /*Memo*/) {
  return std::make_unique<TQtMemoDriver>();
}

}  // namespace Smt
