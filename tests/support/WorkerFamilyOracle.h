// The whole report of the worker family, as the Info command must show it,
// assembled from the independent section oracle.
#pragma once

#include <string>
#include <vector>

#include "SmThreadUnit.h"
#include "support/ReportOracle.h"

inline std::vector<std::string> ExpectedWorkerFamilyReport() {
  const TClass Worker = TSmThread::ClassInfo();
  const TClass Thread = TThread::ClassInfo();
  const TClass Root = TObject::ClassInfo();
  std::vector<std::string> Lines =
      ExpectedSection(Worker, "TSmThread = class ( TThread )", ClassReference(Worker) + 26,
                      {{22, " Таблица InitTable"}, {26, " Таблица ClassName + 2 байта"}});
  for (const std::vector<std::string>& Section :
       {ExpectedSection(Thread, "TThread = class ( TObject )", ClassReference(Thread) + 8,
                        {{22, " Таблица ClassName"}}),
        ExpectedSection(Root, "TObject = class ()", ClassReference(Root),
                        {{20, " Таблица ClassName"}})}) {
    Lines.insert(Lines.end(), Section.begin(), Section.end());
  }
  return Lines;
}
