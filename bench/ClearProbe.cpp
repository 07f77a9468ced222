// Resident memory of the real window at start, with LINES lines in the shared
// list (default 40,000, forty a turn of the loop, as a storm of passes adds
// them), and after the list's Clear command. Usage: smt_clear_probe [LINES]
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

#include "BenchFigures.h"
#include "BenchLines.h"
#include "Forms.h"
#include "MemoGrowth.h"
#include "Unit1.h"

int main(int Argc, char** Argv) {
  const int Lines = Argc > 1 ? std::atoi(Argv[1]) : 40000;
  Application = new TApplication;
  Application->Initialize();
  Application->CreateForm(Form1);
  Form1->Show();
  QCoreApplication::processEvents();
  const double Start = ResidentBytes();

  TStrings* List = Form1->Memo1->Lines();
  for (int Line = 0; Line < Lines; ++Line) {
    List->Add(SampleLine(Line));
    if (Line % 40 == 39) {
      QCoreApplication::processEvents();
    }
  }
  QCoreApplication::processEvents();
  const double Full = ResidentBytes();
  if (List->Count() != Lines) {
    std::fprintf(stderr, "bench: the list holds %d lines, not %d\n", List->Count(), Lines);
    return 2;
  }

  Form1->Button10Click(nullptr);
  QCoreApplication::processEvents();
  const double Cleared = ResidentBytes();

  RecordFigure("clear_rss_start_kb", Start / 1024);
  RecordFigure("clear_rss_full_kb", Full / 1024);
  RecordFigure("clear_rss_cleared_kb", Cleared / 1024);
  RecordFigure("clear_lines", Lines);
  PrintFigures();
  Halt(0);
}
