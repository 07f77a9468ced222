// The shared list's growth to LINES lines (default a million) in the real
// window. Usage: smt_memo_probe [LINES]
#include <cstdlib>

#include "Forms.h"
#include "MemoGrowth.h"
#include "Unit1.h"

int main(int Argc, char** Argv) {
  const int Lines = Argc > 1 ? std::atoi(Argv[1]) : 1000000;
  Application = new TApplication;
  Application->Initialize();
  Application->CreateForm(Form1);
  Form1->Show();
  QCoreApplication::processEvents();
  TStrings* List = Form1->Memo1->Lines();
  // The list itself puts the lines added in a row into one insertion.
  MeasureGrowth(
      "app", Lines, [List](const std::string& Line) { List->Add(Line); },
      [List](const std::vector<std::string>& Chunk) {
        for (const std::string& Line : Chunk) {
          List->Add(Line);
        }
      });
  if (List->Count() != Lines + 200) {
    std::fprintf(stderr, "bench: the list holds %d lines, not %d\n", List->Count(), Lines + 200);
    return 2;
  }
  PrintFigures();
  Halt(0);
}
