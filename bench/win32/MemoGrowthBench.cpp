// What a line costs the memo as its list grows, against a multi-line EDIT
// control in the same run: the cost of the n-th appended line (the loop
// coming round after each), Clear at 100,000 lines, and bytes per line.
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "MemoText.h"
#include "MemoView.h"

using Smt::TMemoText;
using Smt::TMemoView;

namespace {

using TClock = std::chrono::steady_clock;
constexpr int kMeasured = 200;

std::string LineNo(int Index) {
  return "Worker 1: pass " + std::to_string(Index) + " at 12:34:56.789, 3 left";
}

void PumpAll() {
  MSG Msg;
  while (::PeekMessageW(&Msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&Msg);
    ::DispatchMessageW(&Msg);
  }
}

std::size_t PrivateBytes() {
  PROCESS_MEMORY_COUNTERS_EX Counters = {};
  Counters.cb = sizeof Counters;
  ::GetProcessMemoryInfo(::GetCurrentProcess(),
                         reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&Counters), sizeof Counters);
  // Wine leaves the private figure at zero; the working set is counted.
  return Counters.WorkingSetSize;
}

HWND NewFrame() {
  return ::CreateWindowExW(0, L"STATIC", L"bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480,
                           nullptr, nullptr, nullptr, nullptr);
}

// One control under test: fill it to a count, append a line, clear it.
struct TSubject {
  virtual ~TSubject() = default;
  virtual void Fill(int Count) = 0;
  virtual void Append(int Index) = 0;
  virtual void Clear() = 0;
};

class TMemoSubject final : public TSubject {
 public:
  explicit TMemoSubject(HWND Frame) {
    FWindow = ::CreateWindowExW(0, TMemoView::ClassName(), L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL,
                                0, 0, 600, 400, Frame, nullptr, nullptr, nullptr);
    FView.Attach(FWindow);
    FView.SetScrollBars(true, false);
  }
  void Fill(int Count) override {
    for (int Index = FText.Count(); Index < Count; ++Index) {
      Append(Index);
    }
  }
  void Append(int Index) override {
    FView.BeforeAdd();
    FText.Add(LineNo(Index));
  }
  void Clear() override {
    FText.Clear();
    FView.Cleared();
  }

 private:
  TMemoText FText;
  TMemoView FView{FText};
  HWND FWindow;
};

class TEditSubject final : public TSubject {
 public:
  explicit TEditSubject(HWND Frame) {
    FWindow = ::CreateWindowExW(0, L"EDIT", L"",
                                WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL,
                                0, 0, 600, 400, Frame, nullptr, nullptr, nullptr);
    ::SendMessageW(FWindow, EM_SETLIMITTEXT, 0, 0);
  }
  // Filled at once: appending a line at a time would take hours.
  void Fill(int Count) override {
    std::wstring Text;
    for (int Index = 0; Index < Count; ++Index) {
      const std::string Line = LineNo(Index);
      Text.append(Index > 0 ? L"\r\n" : L"");
      Text.append(Line.begin(), Line.end());
    }
    ::SetWindowTextW(FWindow, Text.c_str());
  }
  void Append(int Index) override {
    const std::string Line = LineNo(Index);
    const std::wstring Text = L"\r\n" + std::wstring(Line.begin(), Line.end());
    const int Length = ::GetWindowTextLengthW(FWindow);
    ::SendMessageW(FWindow, EM_SETSEL, Length, Length);
    ::SendMessageW(FWindow, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(Text.c_str()));
  }
  void Clear() override { ::SetWindowTextW(FWindow, L""); }

 private:
  HWND FWindow;
};

// Microseconds per line for the lines after the first Count.
double CostAt(TSubject& Subject, int Count) {
  Subject.Clear();
  Subject.Fill(Count);
  PumpAll();
  const auto Start = TClock::now();
  for (int Index = Count; Index < Count + kMeasured; ++Index) {
    Subject.Append(Index);
    PumpAll();
  }
  return std::chrono::duration<double, std::micro>(TClock::now() - Start).count() / kMeasured;
}

double ClearAt(TSubject& Subject, int Count) {
  Subject.Clear();
  Subject.Fill(Count);
  PumpAll();
  const auto Start = TClock::now();
  Subject.Clear();
  PumpAll();
  return std::chrono::duration<double, std::milli>(TClock::now() - Start).count();
}

double BytesPerLine(TSubject& Subject, int Count) {
  Subject.Clear();
  PumpAll();
  const std::size_t Before = PrivateBytes();
  Subject.Fill(Count);
  PumpAll();
  return static_cast<double>(PrivateBytes() - Before) / Count;
}

}  // namespace

int main(int Count, char** Arguments) {
  // The EDIT control's largest count, as it grows slower with every line.
  const int EditLimit = Count > 1 ? std::atoi(Arguments[1]) : 1000000;
  HWND Frame = NewFrame();
  TMemoSubject Memo(Frame);
  TEditSubject Edit(Frame);
  std::printf("%-28s %14s %14s %10s\n", "figure", "memo", "EDIT", "EDIT/memo");
  for (const int At : {100, 10000, 100000, 1000000}) {
    const double Ours = CostAt(Memo, At);
    if (At > EditLimit) {
      std::printf("line after %-17d %11.2f us %14s %10s\n", At, Ours, "-", "-");
      continue;
    }
    const double Theirs = CostAt(Edit, At);
    std::printf("line after %-17d %11.2f us %11.2f us %10.1f\n", At, Ours, Theirs, Theirs / Ours);
    std::fflush(stdout);
  }
  const double OursClear = ClearAt(Memo, 100000);
  const double TheirsClear = ClearAt(Edit, 100000);
  std::printf("%-28s %11.2f ms %11.2f ms %10.1f\n", "Clear at 100000", OursClear, TheirsClear,
              TheirsClear / OursClear);
  const int BytesAt = std::min(1000000, EditLimit);
  const double OursBytes = BytesPerLine(Memo, 1000000);
  Memo.Clear();
  const double TheirsBytes = BytesPerLine(Edit, BytesAt);
  std::printf("%-28s %14.1f %14.1f %10.1f\n", "bytes per line at 1e6", OursBytes, TheirsBytes,
              TheirsBytes / OursBytes);
  std::printf("(a line here is %zu bytes of text)\n", LineNo(999999).size());
  ::DestroyWindow(Frame);
  return 0;
}
