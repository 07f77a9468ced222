// The Windows memo's figures, the Linux memo's under the same names with a
// win_ prefix, and a multi-line EDIT control's beside them in the same run:
// the cost of the n-th appended line (the loop coming round after each),
// Clear at 100,000 lines, bytes per line at a million, and a long line pasted
// and a key typed after it. Prints "figure <name> <value>" lines.
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "MemoClipboard.h"
#include "MemoText.h"
#include "MemoView.h"

using Smt::TMemoText;
using Smt::TMemoView;

namespace {

using TClock = std::chrono::steady_clock;
constexpr int kWindow = 200;  // lines timed from the n-th on

// The Linux benchmarks' pass line.
std::string SampleLine(int Number) {
  const std::string Prefix = Number % 2 == 0 ? "" : "          ";
  return Prefix + "ID:" + std::to_string(123456 + Number % 2) +
         "  count=" + std::to_string(Number / 2 % 1001) + "  d(ms)=100";
}

double Nanoseconds(TClock::duration D) {
  return std::chrono::duration<double, std::nano>(D).count();
}

double Median(std::vector<double> Values) {
  std::sort(Values.begin(), Values.end());
  return Values.empty() ? 0 : Values[(Values.size() - 1) / 2];
}

void Figure(const std::string& Name, double Value) {
  std::printf("figure %s %.6g\n", Name.c_str(), Value);
  std::fflush(stdout);
}

void PumpAll() {
  MSG Msg;
  while (::PeekMessageW(&Msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&Msg);
    ::DispatchMessageW(&Msg);
  }
}

std::size_t UsedBytes() {
  PROCESS_MEMORY_COUNTERS_EX Counters = {};
  Counters.cb = sizeof Counters;
  ::GetProcessMemoryInfo(::GetCurrentProcess(),
                         reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&Counters), sizeof Counters);
  // Wine leaves the private figure at zero; the working set is counted.
  return Counters.WorkingSetSize;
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
    FText.Add(SampleLine(Index));
  }
  void Clear() override {
    FText.Clear();
    FView.Cleared();
  }
  HWND Window() const { return FWindow; }
  const TMemoText& Text() const { return FText; }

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
      const std::string Line = SampleLine(Index);
      Text.append(Index > 0 ? L"\r\n" : L"");
      Text.append(Line.begin(), Line.end());
    }
    ::SetWindowTextW(FWindow, Text.c_str());
  }
  void Append(int Index) override {
    const std::string Line = SampleLine(Index);
    const std::wstring Text = L"\r\n" + std::wstring(Line.begin(), Line.end());
    const int Length = ::GetWindowTextLengthW(FWindow);
    ::SendMessageW(FWindow, EM_SETSEL, Length, Length);
    ::SendMessageW(FWindow, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(Text.c_str()));
  }
  void Clear() override { ::SetWindowTextW(FWindow, L""); }

 private:
  HWND FWindow;
};

// The median cost of each of the lines after the first Count.
double AppendAt(TSubject& Subject, int Count) {
  Subject.Clear();
  Subject.Fill(Count);
  PumpAll();
  std::vector<double> PerLine;
  for (int Index = Count; Index < Count + kWindow; ++Index) {
    const auto Start = TClock::now();
    Subject.Append(Index);
    PumpAll();
    PerLine.push_back(Nanoseconds(TClock::now() - Start));
  }
  return Median(PerLine);
}

double ClearAt(TSubject& Subject, int Count) {
  Subject.Clear();
  Subject.Fill(Count);
  PumpAll();
  const auto Start = TClock::now();
  Subject.Clear();
  PumpAll();
  return Nanoseconds(TClock::now() - Start);
}

double BytesPerLine(TSubject& Subject, int Count) {
  Subject.Clear();
  PumpAll();
  const std::size_t Before = UsedBytes();
  Subject.Fill(Count);
  PumpAll();
  return static_cast<double>(UsedBytes() - Before) / Count;
}

// A key as its messages reach the memo's window, with Control held as the
// thread's key state says, then the loop and the paint it asks for.
double Press(HWND Window, WPARAM Key, bool Control, wchar_t Typed = 0) {
  BYTE Keys[256] = {};
  ::GetKeyboardState(Keys);
  Keys[VK_CONTROL] = Control ? 0x80 : 0;
  ::SetKeyboardState(Keys);
  const auto Start = TClock::now();
  ::SendMessageW(Window, WM_KEYDOWN, Key, 1);
  if (Typed != 0) {
    ::SendMessageW(Window, WM_CHAR, Typed, 1);
  }
  ::SendMessageW(Window, WM_KEYUP, Key, 0xC0000001);
  PumpAll();
  ::UpdateWindow(Window);
  const double Ns = Nanoseconds(TClock::now() - Start);
  Keys[VK_CONTROL] = 0;
  ::SetKeyboardState(Keys);
  return Ns;
}

// A line of Length characters pasted with Ctrl+V into the emptied memo, and
// a character typed at its end: the medians of three rounds.
bool PasteLine(TMemoSubject& Memo, int Length) {
  std::vector<double> Pastes;
  std::vector<double> Keys;
  for (int Round = 0; Round < 3; ++Round) {
    Memo.Clear();
    if (!Smt::PutOnClipboard(Memo.Window(), std::u16string(Length, u'x'))) {
      std::fprintf(stderr, "the clipboard takes no text\n");
      return false;
    }
    ::SetFocus(Memo.Window());
    PumpAll();
    Pastes.push_back(Press(Memo.Window(), 'V', true));
    Keys.push_back(Press(Memo.Window(), 'A', false, L'a'));
  }
  if (Memo.Text().Count() != 1 || Memo.Text().Strings(0).size() != std::size_t(Length) + 1) {
    std::fprintf(stderr, "the pasted line of %d is not in the list whole\n", Length);
    return false;
  }
  Memo.Clear();
  Figure("win_memo_paste_" + std::to_string(Length) + "_ns", Median(Pastes));
  Figure("win_memo_key_after_" + std::to_string(Length) + "_ns", Median(Keys));
  return true;
}

}  // namespace

int main(int Count, char** Arguments) {
  // The EDIT control's largest count for an append: it grows slower with
  // every line it holds.
  const int EditLimit = Count > 1 ? std::atoi(Arguments[1]) : 100000;
  HWND Frame = ::CreateWindowExW(0, L"STATIC", L"bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                 640, 480, nullptr, nullptr, nullptr, nullptr);
  TMemoSubject Memo(Frame);
  TEditSubject Edit(Frame);
  for (const int At : {100, 10000, 100000, 1000000}) {
    Figure("win_memo_append_" + std::to_string(At) + "_ns", AppendAt(Memo, At));
    if (At <= EditLimit) {
      Figure("win_edit_append_" + std::to_string(At) + "_ns", AppendAt(Edit, At));
    }
  }
  Figure("win_memo_clear_1e5_ns", ClearAt(Memo, 100000));
  Figure("win_edit_clear_1e5_ns", ClearAt(Edit, 100000));
  Figure("win_memo_bytes_per_line", BytesPerLine(Memo, 1000000));
  Memo.Clear();
  PumpAll();
  Figure("win_edit_bytes_per_line", BytesPerLine(Edit, 1000000));
  Edit.Clear();
  PumpAll();
  const bool Pasted = PasteLine(Memo, 100) && PasteLine(Memo, 2000000);
  ::DestroyWindow(Frame);
  return Pasted ? 0 : 1;
}
