// A memo's line list, kept in the document its widget shows. Only the Qt
// backend's files include this.
#pragma once

#include <QObject>
#include <QPointer>
#include <string>
#include <unordered_map>
#include <vector>

#include "Classes.h"
#include "MemoText.h"

class QPlainTextEdit;
class QTextCursor;
class QTextDocument;

// The document holds the lines; the list reads them back from it. A line the
// document would not give back exactly (bytes that are not UTF-8) is kept
// beside it as given. Lines added in a row reach the document in one
// insertion when the loop next comes round, or before the user's input,
// since the document's cost is per insertion, not per line. Once the user
// edits the document, its lines are what the list holds; reading the list
// changes nothing.
class TMemoLines : public TStrings {
 public:
  TMemoLines();
  ~TMemoLines() override;

  QTextDocument& Document() { return *FDocument; }
  // The view shows the lines' document; the list keeps its view's place
  // while lines come.
  void ShowIn(QPlainTextEdit* View);
  // A widget that is deleted after the list takes the document along.
  void LeaveDocumentTo(QObject* Widget);

  void Add(const std::string& S) override;
  void Clear() override;
  int Count() const override;
  std::string Strings(int Index) const override;

  // What the document's contentsChange reports.
  void DocumentChanged(int Position, int Removed, int Added);
  // Text the user pastes, in place of the cursor's selection: its line
  // breaks start lines, a long line lies in pieces.
  void InsertPasted(QTextCursor& Cursor, const QString& Text);
  // Places in the text the lines hold, a break between two lines counted as
  // one character, against places in the document, where a long line's
  // pieces have breaks between them too.
  int HeldOffset(int Position) const;
  int DocumentPosition(int Offset) const;
  // The characters the document's lines hold, their breaks included.
  int HeldLength() const;

  // Puts the lines added since the last flush into the document.
  void Flush();

 private:
  struct TPendingLine {
    std::string Text;
    int Blocks;
  };

  void ReadIndex();

  QPointer<QPlainTextEdit> FView;
  QPointer<QTextDocument> FDocument;
  QObject FFlushes;  // the context of the queued flush, gone with the list
  Smt::TLineIndex FIndex;
  int FIndexedBlocks = 1;                      // the document's blocks when FIndex was last right
  std::unordered_map<int, std::string> FKept;  // by line
  bool FProgrammatic = false;
  Smt::TShownBlocks FPending;
  std::vector<TPendingLine> FPendingLines;
};
