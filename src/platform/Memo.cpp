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
#include "PasteGuard.h"
#include "StdCtrls.h"
#include "SysUtils.h"

// Tests link a definition of this to make appending a line fail; the program
// itself has none.
extern "C" int SmtSeamMemoAddError() __attribute__((weak));

namespace {

const TControlClassInfo MemoClass{"TMemo",
                                  [](TComponent* Owner) -> TControl* { return new TMemo(Owner); }};

constexpr char16_t kControlPictures = 0x2400;  // U+2400..U+241F stand for 0x00..0x1F
constexpr char16_t kDeletePicture = 0x2421;
constexpr char16_t kLineSeparatorShown = 0x2424;
// The one byte Windows-1251 leaves unassigned reads as U+0098, a control
// that draws nothing, and a soft hyphen draws nothing mid-line either.
constexpr char16_t kUnassignedShown = 0x2426;
constexpr char16_t kSoftHyphenShown = 0x2027;
constexpr char16_t kParagraphSeparatorShown = 0x00B6;

// One display character per character: nothing the document would take as a
// line or paragraph break is left.
QString ShownText(const std::string& Line) {
  QString Text = QString::fromUtf8(Line.data(), static_cast<qsizetype>(Line.size()));
  for (QChar& C : Text) {
    const char16_t Code = C.unicode();
    if (Code < 0x20) {
      C = QChar(static_cast<char16_t>(kControlPictures + Code));
    } else if (Code == 0x7F) {
      C = QChar(kDeletePicture);
    } else if (Code == 0x98) {
      C = QChar(kUnassignedShown);
    } else if (Code == 0xAD) {
      C = QChar(kSoftHyphenShown);
    } else if (Code == 0x2028) {
      C = QChar(kLineSeparatorShown);
    } else if (Code == 0x2029) {
      C = QChar(kParagraphSeparatorShown);
    }
  }
  return Text;
}

// Reads back a line the user has typed into; the pictures become the control
// characters they stand for.
std::string LineFromShown(QString Text) {
  for (QChar& C : Text) {
    const char16_t Code = C.unicode();
    if (Code >= kControlPictures && Code < kControlPictures + 0x20) {
      C = QChar(static_cast<char16_t>(Code - kControlPictures));
    } else if (Code == kDeletePicture) {
      C = QChar(char16_t{0x7F});
    } else if (Code == kUnassignedShown) {
      C = QChar(char16_t{0x98});
    } else if (Code == kSoftHyphenShown) {
      C = QChar(char16_t{0xAD});
    }
  }
  return FromQt(Text);
}

// Shows the lines still waiting before the user's input lands, so typing
// goes after them.
class TQtMemo : public QPlainTextEdit {
 public:
  std::function<void()> BeforeInput;

 protected:
  void keyPressEvent(QKeyEvent* Event) override {
    BeforeInput();
    QPlainTextEdit::keyPressEvent(Event);
  }
  void inputMethodEvent(QInputMethodEvent* Event) override {
    BeforeInput();
    QPlainTextEdit::inputMethodEvent(Event);
  }
  // Every paste and drop comes here; only text is taken.
  bool canInsertFromMimeData(const QMimeData* Source) const override {
    return !PastedText(Source).isEmpty();
  }
  void insertFromMimeData(const QMimeData* Source) override {
    const QString Text = PastedText(Source);
    if (Text.isEmpty()) {
      return;
    }
    BeforeInput();
    QMimeData Plain;
    Plain.setText(Text);
    QPlainTextEdit::insertFromMimeData(&Plain);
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
        FPendingAfterLine = !FLines.empty();
        QMetaObject::invokeMethod(
            Edit, [this] { Flush(); }, Qt::QueuedConnection);
      } else {
        FPending += QChar(u'\n');
      }
      FPending += ShownText(S);
      ++FPendingCount;
    }
    FLines.push_back(S);
  }

  void Clear() override {
    FPending.clear();
    FPendingCount = 0;
    FProgrammatic = true;
    if (QPlainTextEdit* Edit = WidgetAs<QPlainTextEdit>(FMemo)) {
      Edit->clear();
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
    QTextCursor Cursor = Edit->textCursor();
    Cursor.movePosition(QTextCursor::End);
    if (FPendingAfterLine || !Edit->document()->isEmpty()) {
      Cursor.insertBlock();
    }
    // The shown text holds no break of its own, so each '\n' starts a line.
    Cursor.insertText(FPending);
    // The caret follows the new lines, so the view shows the last.
    Edit->setTextCursor(Cursor);
    FProgrammatic = false;
    FPending.clear();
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
    FLines.clear();
    QTextDocument* Document = Edit->document();
    if (Document->isEmpty()) {
      return;
    }
    for (QTextBlock Block = Document->begin(); Block.isValid(); Block = Block.next()) {
      FLines.push_back(LineFromShown(Block.text()));
    }
  }

  TMemo& FMemo;
  mutable std::vector<std::string> FLines;
  mutable bool FStale = false;
  mutable bool FProgrammatic = false;
  mutable QString FPending;
  mutable int FPendingCount = 0;
  mutable bool FPendingAfterLine = false;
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
