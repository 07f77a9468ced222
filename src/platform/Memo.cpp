// The memo: a line list kept exactly, shown with visible control characters.
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>
#include <vector>

#include "ControlsQt.h"
#include "MemoText.h"
#include "PasteGuard.h"
#include "StdCtrls.h"
#include "SysUtils.h"

// Tests link a definition of this to make appending a line fail; the program
// itself has none.
extern "C" int SmtSeamMemoAddError() __attribute__((weak));

namespace {

const TControlClassInfo MemoClass{"TMemo",
                                  [](TComponent* Owner) -> TControl* { return new TMemo(Owner); }};

// Shows the lines still waiting before the user's input lands, so that the
// input comes after them in the list.
class TQtMemo : public QPlainTextEdit {
 public:
  std::function<void()> BeforeInput;

 protected:
  void keyPressEvent(QKeyEvent* Event) override {
    BeforeInput();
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
    QPlainTextEdit::inputMethodEvent(Event);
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
    TShownBlocks Blocks;
    Blocks.AddPasted(Text);
    QTextCursor Cursor = textCursor();
    const int First = document()->findBlock(Cursor.selectionStart()).blockNumber();
    Cursor.insertText(Blocks.Text());
    Blocks.Mark(*document(), First);
    setTextCursor(Cursor);
    ensureCursorVisible();
  }
  // A copy gives a long line whole, not in its pieces.
  QMimeData* createMimeDataFromSelection() const override {
    const QTextCursor Cursor = textCursor();
    auto* Data = new QMimeData;
    Data->setText(ShownBetween(*document(), Cursor.selectionStart(), Cursor.selectionEnd()));
    return Data;
  }
};

}  // namespace

// The lines as given are the truth; the document shows them. Lines added
// in a row reach the document in one insertion when the loop next comes
// round, since the document's cost is per insertion, not per line. Once the
// user edits the document the lines are read back from it when next needed.
class TMemoLines : public TStrings {
 public:
  explicit TMemoLines(TMemo& Memo) : FMemo(Memo) {}

  void Add(const std::string& S) override {
    if (SmtSeamMemoAddError && SmtSeamMemoAddError() != 0) {
      throw Exception("Out of memory");
    }
    Sync();
    QPlainTextEdit* Edit = WidgetAs<QPlainTextEdit>(FMemo);
    if (Edit != nullptr) {
      if (FPendingCount == 0) {
        QMetaObject::invokeMethod(
            Edit, [this] { Flush(); }, Qt::QueuedConnection);
      }
      FPending.AddLine(S);
      ++FPendingCount;
    }
    FLines.push_back(S);
  }

  void Clear() override {
    FPending.Clear();
    FPendingCount = 0;
    FProgrammatic = true;
    if (QPlainTextEdit* Edit = WidgetAs<QPlainTextEdit>(FMemo)) {
      Edit->clear();
      Edit->document()->firstBlock().setUserState(-1);
    }
    FProgrammatic = false;
    FLines.clear();
    FStale = false;
  }

  int Count() const override {
    Sync();
    return static_cast<int>(FLines.size());
  }

  std::string Strings(int Index) const override {
    Sync();
    if (Index < 0 || Index >= static_cast<int>(FLines.size())) {
      throw Exception("List index out of bounds (" + IntToStr(Index) + ")");
    }
    return FLines[Index];
  }

  void DocumentChanged() {
    if (!FProgrammatic) {
      FStale = true;
    }
  }

  // Puts the lines added since the last flush into the document.
  void Flush() const {
    QPlainTextEdit* Edit = WidgetAs<QPlainTextEdit>(FMemo);
    if (FPendingCount == 0 || Edit == nullptr) {
      return;
    }
    FProgrammatic = true;
    // The view follows new lines only from the bottom; the caret and the
    // selection stay where the user put them.
    QScrollBar* Vertical = Edit->verticalScrollBar();
    QScrollBar* Horizontal = Edit->horizontalScrollBar();
    QTextDocument& Document = *Edit->document();
    QTextCursor Cursor(&Document);
    Cursor.movePosition(QTextCursor::End);
    const bool AtBottom = Vertical->value() >= Vertical->maximum() ||
                          Edit->cursorRect(Cursor).top() < Edit->viewport()->height();
    const int Top = Vertical->value();
    const int Left = Horizontal->value();
    const QTextCursor Caret = Edit->textCursor();
    const int Anchor = Caret.anchor();
    const int Position = Caret.position();

    // After the user's last line break the next line takes the empty place.
    int First = Document.blockCount() - 1;
    if (LastBlockIsLine(Document)) {
      Cursor.insertBlock();
      ++First;
    }
    Cursor.insertText(FPending.Text());
    FPending.Mark(Document, First);

    const QTextCursor Moved = Edit->textCursor();
    if (Moved.anchor() != Anchor || Moved.position() != Position) {
      QTextCursor Kept(&Document);
      Kept.setPosition(Anchor);
      Kept.setPosition(Position, QTextCursor::KeepAnchor);
      Edit->setTextCursor(Kept);
    }
    Horizontal->setValue(Left);
    Vertical->setValue(AtBottom ? Vertical->maximum() : Top);
    FProgrammatic = false;
    FPending.Clear();
    FPendingCount = 0;
  }

 private:
  void Sync() const {
    QPlainTextEdit* Edit = WidgetAs<QPlainTextEdit>(FMemo);
    if (!FStale || Edit == nullptr) {
      return;
    }
    Flush();
    FStale = false;
    FLines = LinesOf(*Edit->document());
  }

  TMemo& FMemo;
  mutable std::vector<std::string> FLines;
  mutable bool FStale = false;
  mutable bool FProgrammatic = false;
  mutable TShownBlocks FPending;
  mutable int FPendingCount = 0;
};

TMemo::TMemo(TComponent* Owner) : TWinControl(Owner) {
  auto Lines = std::make_unique<TMemoLines>(*this);
  TMemoLines* LinesView = Lines.get();
  FLines = std::move(Lines);
  auto* Edit = new TQtMemo;
  Edit->BeforeInput = [LinesView] { LinesView->Flush(); };
  // Tab moves the focus on; the list of a hundred thousand lines keeps no undo.
  Edit->setTabChangesFocus(true);
  Edit->setUndoRedoEnabled(false);
  Edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  QObject::connect(Edit->document(), &QTextDocument::contentsChange, Edit,
                   [LinesView](int, int, int) { LinesView->DocumentChanged(); });
  FPeer->Widget = Edit;
  WidgetAttached();
  SetScrollBars(ssNone);
}

TMemo::~TMemo() {
  DestroyWidget();
}

TControlClass TMemo::ClassRef() {
  return &MemoClass;
}

void TMemo::Clear() {
  FLines->Clear();
}

void TMemo::SetScrollBars(TScrollStyle ScrollBars) {
  FScrollBars = ScrollBars;
  auto* Edit = WidgetAs<QPlainTextEdit>(*this);
  if (Edit == nullptr) {
    return;
  }
  const bool Vertical = ScrollBars == ssVertical || ScrollBars == ssBoth;
  const bool Horizontal = ScrollBars == ssHorizontal || ScrollBars == ssBoth;
  Edit->setVerticalScrollBarPolicy(Vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  Edit->setHorizontalScrollBarPolicy(Horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TMemo::SetWordWrap(bool WordWrap) {
  FWordWrap = WordWrap;
  if (auto* Edit = WidgetAs<QPlainTextEdit>(*this)) {
    Edit->setLineWrapMode(WordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  }
}
