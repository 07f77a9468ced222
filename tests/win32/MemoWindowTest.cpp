// The memo's window under real input: keys, clicks and the wheel go through
// the system's input queue (SendInput), and what the memo did is read back
// through its lines, the clipboard and its scroll bar.
#include <windows.h>

#include <oleacc.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MemoText.h"
#include "MemoView.h"
#include "Seen.h"

using Smt::TMemoText;
using Smt::TMemoView;

namespace {

// Input is done once this key, sent after it, has come through the queue.
constexpr WORD kFence = VK_F24;
// Milliseconds for one wait: PumpUntil starts its own count, so a test that sends many batches may
// run longer than this in all.
constexpr DWORD kWatchdogMs = 10000;

// Runs a real memo window inside a frame, over a text and a view that belong to the fixture. gtest
// builds a new fixture for each test, so a test begins with an empty text. Input goes out through
// Send, which returns after the pump has handled it, so a test may read the text, the clipboard or
// the scroll bar on its next line.
class MemoWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The class stays registered for the life of the process, so from the second test on
    // registering it again fails with nothing lost. The check on the frame's handle is what shows
    // a class that is really absent.
    WNDCLASSEXW Class = {};
    Class.cbSize = sizeof Class;
    Class.lpfnWndProc = ::DefWindowProcW;
    Class.hInstance = ::GetModuleHandleW(nullptr);
    Class.lpszClassName = L"MemoTestFrame";
    ::RegisterClassExW(&Class);
    FFrame = ::CreateWindowExW(0, L"MemoTestFrame", L"memo test",
                               WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 520,
                               360, nullptr, nullptr, Class.hInstance, nullptr);
    ASSERT_NE(FFrame, nullptr);
    FMemo = ::CreateWindowExW(0, TMemoView::ClassName(), L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                              10, 10, 400, 200, FFrame, nullptr, Class.hInstance, nullptr);
    ASSERT_NE(FMemo, nullptr);
    FView.Attach(FMemo);
    FView.SetScrollBars(true, false);
    // A negative height asks for characters of that height, not for a cell of it, so the tests
    // take the row's height from the font's metrics. They also select this same font into their
    // own device contexts to measure text.
    FFont = ::CreateFontW(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
    ::SendMessageW(FMemo, WM_SETFONT, reinterpret_cast<WPARAM>(FFont), TRUE);
    // Created after the memo, it follows the memo in the tab order, and it doubles as the place
    // where tests put the focus when the memo must not have it.
    FNext = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, 10,
                              220, 200, 24, FFrame, nullptr, Class.hInstance, nullptr);
    ::SetForegroundWindow(FFrame);
    ::SetFocus(FMemo);
    // The fence is keyboard input, so it reaches this thread's queue just when the frame has come
    // to the front. A frame left behind other windows shows up here as a timeout.
    Settle();
    ASSERT_EQ(::GetFocus(), FMemo);
  }
  // Destroying the frame destroys the memo and the edit with it, so neither window still holds the
  // font when it is deleted.
  void TearDown() override {
    ::DestroyWindow(FFrame);
    ::DeleteObject(FFont);
  }

  // Handles what waits, as a dialog's loop does (Tab included), until the
  // condition holds; fails after the watchdog's time.
  void PumpUntil(const std::function<bool()>& Done, const char* What) {
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x100 it
    // gives 0x200, which is 512 ms.
    const DWORD Start = ::GetTickCount();
    // The condition is looked at between messages, so the message that fulfils it is still handled
    // in full, and whatever lies behind it stays in the queue for the next wait.
    while (!Done()) {
      if (::GetTickCount() - Start > kWatchdogMs) {
        // FAIL leaves this function alone. Send and the test that called it carry on, with the
        // failure recorded.
        FAIL() << "timed out waiting for " << What;
      }
      MSG Msg;
      // With the queue empty the wait is cut off after 50 ms, so that the watchdog is read even if
      // no message ever comes.
      if (!::PeekMessageW(&Msg, nullptr, 0, 0, PM_REMOVE)) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        continue;
      }
      // The release is the last event of a batch, so the events sent before it have been taken by
      // then. A menu runs its own message loop, and a fence taken there is not seen here: a batch
      // that opens a menu has to close it too, before its fence.
      if (Msg.message == WM_KEYUP && Msg.wParam == kFence) {
        FFenced = true;
      }
      // A true result means the message has been handled, a Tab for instance, and it must not be
      // dispatched a second time. For the rest, TranslateMessage is what turns key presses into
      // the WM_CHAR messages that carry typed text.
      if (!::IsDialogMessageW(FFrame, &Msg)) {
        ::TranslateMessage(&Msg);
        ::DispatchMessageW(&Msg);
      }
    }
  }
  // Sends Inputs, then the fence, and waits for the fence.
  void Send(std::vector<INPUT> Inputs) {
    // The fence's press and release join the caller's events in one SendInput call, which keeps
    // other input from slipping in between them.
    for (const bool Up : {false, true}) {
      INPUT Fence = {};
      Fence.type = INPUT_KEYBOARD;
      Fence.ki.wVk = kFence;
      Fence.ki.dwFlags = Up ? KEYEVENTF_KEYUP : 0;
      Inputs.push_back(Fence);
    }
    // Cleared before sending, since the flag left set by the previous batch would end the wait at
    // once.
    FFenced = false;
    // A lower count means the system refused some events. The fence might then be among the lost
    // ones, so Send returns here without waiting for it.
    ASSERT_EQ(::SendInput(static_cast<UINT>(Inputs.size()), Inputs.data(), sizeof(INPUT)),
              Inputs.size());
    PumpUntil([this] { return FFenced; }, "the input to come through");
  }
  // An empty batch is the fence alone, which lets posted messages and earlier input through first.
  // Painting ranks below input in the queue, so a settled window may still be unpainted: the paint
  // test calls UpdateWindow for that.
  void Settle() { Send({}); }

  // Appends one half of a keystroke. The caller adds the release itself, or the key stays down for
  // the batches that follow.
  static void Key(std::vector<INPUT>& Into, WORD Vk, bool Up) {
    INPUT In = {};
    In.type = INPUT_KEYBOARD;
    In.ki.wVk = Vk;
    In.ki.dwFlags = Up ? KEYEVENTF_KEYUP : 0;
    // These keys exist twice on a keyboard, and the extended flag marks the ones outside the
    // numeric keypad. Without it they count as keypad keys, and with Num Lock on the system would
    // undo a held Shift around them, which spoils the Shift+arrow chords.
    if (Vk == VK_HOME || Vk == VK_END || Vk == VK_LEFT || Vk == VK_RIGHT || Vk == VK_UP ||
        Vk == VK_DOWN || Vk == VK_DELETE || Vk == VK_INSERT || Vk == VK_PRIOR || Vk == VK_NEXT) {
      In.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
    }
    Into.push_back(In);
  }
  // A chord: the modifiers held around the key.
  static std::vector<INPUT> Chord(std::vector<WORD> Modifiers, WORD Vk) {
    // Modifiers go down in the order given and come up in reverse. Control and Shift with Left
    // make six events: Control down, Shift down, Left down, Left up, Shift up, Control up.
    std::vector<INPUT> Made;
    for (WORD Each : Modifiers) {
      Key(Made, Each, false);
    }
    Key(Made, Vk, false);
    Key(Made, Vk, true);
    for (auto Each = Modifiers.rbegin(); Each != Modifiers.rend(); ++Each) {
      Key(Made, *Each, true);
    }
    return Made;
  }
  void Press(std::vector<WORD> Modifiers, WORD Vk) { Send(Chord(std::move(Modifiers), Vk)); }
  void Type(const std::wstring& Text) {
    std::vector<INPUT> Made;
    for (wchar_t Unit : Text) {
      for (const bool Up : {false, true}) {
        INPUT In = {};
        In.type = INPUT_KEYBOARD;
        // With KEYEVENTF_UNICODE the scan code field carries a UTF-16 unit and the virtual key
        // stays 0, so the keyboard layout plays no part. U+1F600 goes out as two units, D83D and
        // DE00, and the memo has to join them into one character.
        In.ki.wScan = Unit;
        In.ki.dwFlags = KEYEVENTF_UNICODE | (Up ? KEYEVENTF_KEYUP : 0);
        Made.push_back(In);
      }
    }
    Send(Made);
  }
  static INPUT Mouse(POINT Screen, DWORD Flags) {
    INPUT In = {};
    In.type = INPUT_MOUSE;
    // Absolute positions run over 65536 steps across the primary screen, and the added 1 makes up
    // for rounding. On a screen 1920 wide, x = 100 gives 3413, which scales back to 99.99 and
    // would be cut to 99; 3414 scales back to 100.02, hence 100.
    In.mi.dx = ::MulDiv(Screen.x, 65536, ::GetSystemMetrics(SM_CXSCREEN)) + 1;
    In.mi.dy = ::MulDiv(Screen.y, 65536, ::GetSystemMetrics(SM_CYSCREEN)) + 1;
    // Each event carries its own position, so a press needs no move before it. Flags of 0 make a
    // plain move, as the drag uses.
    In.mi.dwFlags = Flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    return In;
  }
  POINT OnScreen(int X, int Y) const {
    POINT Point = {X, Y};
    ::ClientToScreen(FMemo, &Point);
    return Point;
  }
  // Clicks at a place in the memo's client area, Count times in a row.
  void Click(int X, int Y, int Count, bool Shift = false) {
    // All the clicks go out in one batch at one point, close enough in time and place for the
    // system to count them as a double or triple click.
    std::vector<INPUT> Made;
    if (Shift) {
      Key(Made, VK_SHIFT, false);
    }
    for (int Each = 0; Each < Count; ++Each) {
      Made.push_back(Mouse(OnScreen(X, Y), MOUSEEVENTF_LEFTDOWN));
      Made.push_back(Mouse(OnScreen(X, Y), MOUSEEVENTF_LEFTUP));
    }
    if (Shift) {
      Key(Made, VK_SHIFT, true);
    }
    Send(Made);
  }

  // Read from the text behind the view, not from the window, as UTF-8 strings without their line
  // breaks.
  std::vector<std::string> Lines() const {
    std::vector<std::string> Made;
    for (int Index = 0; Index < FText.Count(); ++Index) {
      Made.push_back(FText.Strings(Index));
    }
    return Made;
  }
  // The clipboard's text, read with the system's calls alone.
  static std::wstring Clipboard() {
    // Stays empty both when the clipboard cannot be opened and when it holds no text. The handle
    // belongs to the clipboard, so the text is copied out and the memory is not freed here.
    std::wstring Text;
    if (::OpenClipboard(nullptr)) {
      if (HANDLE Data = ::GetClipboardData(CF_UNICODETEXT)) {
        Text = static_cast<const wchar_t*>(::GlobalLock(Data));
        ::GlobalUnlock(Data);
      }
      ::CloseClipboard();
    }
    return Text;
  }
  // A null pointer leaves the clipboard holding a format that is not text, while a pointer to an
  // empty string leaves it holding text of no length. The paste test needs both.
  static void SetClipboard(const std::wstring* Text) {
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    if (Text != nullptr) {
      // The clipboard wants movable memory and takes it over once SetClipboardData succeeds, so
      // nothing frees it here. The extra unit is for the closing NUL that readers look for.
      HGLOBAL Memory = ::GlobalAlloc(GMEM_MOVEABLE, (Text->size() + 1) * sizeof(wchar_t));
      std::wmemcpy(static_cast<wchar_t*>(::GlobalLock(Memory)), Text->c_str(), Text->size() + 1);
      ::GlobalUnlock(Memory);
      ::SetClipboardData(CF_UNICODETEXT, Memory);
    } else {
      // Something that is not text.
      HGLOBAL Memory = ::GlobalAlloc(GMEM_MOVEABLE, 4);
      ::SetClipboardData(::RegisterClipboardFormatW(L"MemoTestNotText"), Memory);
    }
    ::CloseClipboard();
  }
  SCROLLINFO Scroll() const {
    SCROLLINFO Info = {};
    Info.cbSize = sizeof Info;
    Info.fMask = SIF_ALL;
    ::GetScrollInfo(FMemo, SB_VERT, &Info);
    return Info;
  }
  // The highest position a scroll bar reaches is nMax - nPage + 1. With nMax 99 and a page of 10
  // that is 90: 90 + 10 passes 99, while 89 + 10 does not.
  static bool AtBottom(const SCROLLINFO& Info) {
    return Info.nPos + static_cast<int>(Info.nPage) > Info.nMax;
  }

  // Declared before the view, which is built from it. Members are destroyed in reverse order, so
  // the view goes first.
  TMemoText FText;
  TMemoView FView{FText};
  HWND FFrame = nullptr;
  HWND FMemo = nullptr;
  HWND FNext = nullptr;
  HFONT FFont = nullptr;
  // Set by PumpUntil when the fence's release comes by, cleared by Send before each batch.
  bool FFenced = false;
};

// One row of the editing table. The Before lines are added, each entry of Keys is pressed with its
// modifiers held, Typed follows, and the text must then equal After.
struct TKeyCase {
  const char* Name;
  std::vector<std::string> Before;
  std::wstring Typed;  // typed after the keys
  std::vector<std::pair<std::vector<WORD>, WORD>> Keys;
  std::vector<std::string> After;
};

TEST_F(MemoWindowTest, KeysEditAsAPlainTextWould) {
  // In "word select" Control+Right stops before "two", Control+Shift+Right extends to before
  // "three", and the X replaces "two ". In "up keeps the column" two Lefts from the end of the
  // second line reach offset 4, and Up keeps that offset in the first line, where the X lands.
  const TKeyCase Cases[] = {
      {"typing", {}, L"h\u00e9llo \U0001F600", {}, {"h\xC3\xA9llo \xF0\x9F\x98\x80"}},
      {"return splits",
       {"abcd"},
       L"",
       {{{}, VK_HOME}, {{}, VK_RIGHT}, {{}, VK_RIGHT}, {{}, VK_RETURN}},
       {"ab", "cd"}},
      {"backspace joins",
       {"ab", "cd"},
       L"",
       {{{VK_CONTROL}, VK_END}, {{}, VK_HOME}, {{}, VK_BACK}},
       {"abcd"}},
      {"delete", {"abcd"}, L"", {{{VK_CONTROL}, VK_HOME}, {{}, VK_DELETE}}, {"bcd"}},
      {"word select",
       {"one two three"},
       L"X",
       {{{VK_CONTROL}, VK_HOME}, {{VK_CONTROL}, VK_RIGHT}, {{VK_CONTROL, VK_SHIFT}, VK_RIGHT}},
       {"one Xthree"}},
      {"word left",
       {"one two"},
       L"X",
       {{{VK_CONTROL}, VK_END}, {{VK_CONTROL}, VK_LEFT}},
       {"one Xtwo"}},
      {"select all", {"a", "b", "c"}, L"z", {{{VK_CONTROL}, 'A'}}, {"z"}},
      {"shift end",
       {"keep", "gone here"},
       L"",
       {{{VK_CONTROL}, VK_END}, {{}, VK_HOME}, {{VK_SHIFT}, VK_END}, {{}, VK_DELETE}},
       {"keep"}},
      {"up keeps the column",
       {"abcdef", "abcdef"},
       L"X",
       {{{VK_CONTROL}, VK_END}, {{}, VK_LEFT}, {{}, VK_LEFT}, {{}, VK_UP}},
       {"abcdXef", "abcdef"}},
      {"shift arrows then cut",
       {"abcdef"},
       L"",
       {{{VK_CONTROL}, VK_HOME},
        {{VK_SHIFT}, VK_RIGHT},
        {{VK_SHIFT}, VK_RIGHT},
        {{VK_CONTROL}, 'X'}},
       {"cdef"}},
      {"typed controls are ignored", {"ab"}, L"\t\x01", {{{VK_CONTROL}, VK_END}}, {"ab"}},
  };
  for (const TKeyCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // One window serves the whole table, so both halves start afresh: the text is emptied, then
    // the view is told of it.
    FText.Clear();
    FView.Cleared();
    for (const std::string& Line : Case.Before) {
      // Lines that do not come from the keyboard are announced to the view before the text
      // changes. The tests keep this order wherever they add a line.
      FView.BeforeAdd();
      FText.Add(Line);
    }
    ::SetFocus(FMemo);
    for (const auto& [Modifiers, Vk] : Case.Keys) {
      Press(Modifiers, Vk);
    }
    // The case that begins with a tab skips the input queue. SendMessageW returns once the memo
    // has handled the character, so that branch needs no fence.
    if (!Case.Typed.empty() && Case.Typed[0] != L'\t') {
      Type(Case.Typed);
    } else if (!Case.Typed.empty()) {
      // Typed into the memo directly: Tab would move the focus.
      for (wchar_t Unit : Case.Typed) {
        ::SendMessageW(FMemo, WM_CHAR, Unit, 0);
      }
    }
    EXPECT_EQ(Lines(), Case.After);
  }
}

TEST_F(MemoWindowTest, CopiesEveryCharacterExactButNul) {
  // The lengths are given because the second string holds a NUL, where a plain C string would end
  // after "nul".
  for (const std::string& Line :
       {std::string("tab\there", 8), std::string("nul\0cr\r\x1b", 8), std::string("lf\ninside")}) {
    FView.BeforeAdd();
    FText.Add(Line);
  }
  // Clipboard text ends at its first NUL, so that character is expected as the visible sign
  // U+2400. Lines are joined by CR LF with none after the last, while a lone CR or LF inside a
  // line comes through as it is.
  const std::wstring Expected = L"tab\there\r\nnul\u2400cr\r\x1b\r\nlf\ninside";
  const std::vector<std::pair<std::vector<WORD>, WORD>> CopyKeys = {{{VK_CONTROL}, 'C'},
                                                                    {{VK_CONTROL}, VK_INSERT}};
  for (const auto& [Modifiers, Vk] : CopyKeys) {
    // Other text is put in before each way of copying, or the second could pass on what the first
    // had left there.
    const std::wstring Nothing = L"nothing yet";
    SetClipboard(&Nothing);
    Press({VK_CONTROL}, 'A');
    Press(Modifiers, Vk);
    EXPECT_EQ(Clipboard(), Expected);
  }
}

TEST_F(MemoWindowTest, PastedBreaksStartLinesAndNoTextChangesNothing) {
  FView.BeforeAdd();
  FText.Add("start");
  Press({VK_CONTROL}, VK_END);
  // CR LF, a lone CR and a lone LF each start a line, so three breaks make four lines. The first
  // piece joins the line with the caret: "start" becomes "start a", and on the second paste "d"
  // becomes "d a".
  const std::wstring Text = L" a\r\nb\rc\nd";
  SetClipboard(&Text);
  Press({VK_CONTROL}, 'V');
  EXPECT_EQ(Lines(), (std::vector<std::string>{"start a", "b", "c", "d"}));
  Press({VK_SHIFT}, VK_INSERT);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"start a", "b", "c", "d a", "b", "c", "d"}));

  const std::wstring Empty;
  // The whole text is selected before each paste, so a paste that removed the selection before
  // finding nothing to insert would show in the count of 7. The cast gives both entries one type,
  // which the braced list needs.
  for (const std::wstring* Clip : {&Empty, static_cast<const std::wstring*>(nullptr)}) {
    SetClipboard(Clip);
    Press({VK_CONTROL}, 'A');
    Press({VK_CONTROL}, 'V');
    Press({VK_SHIFT}, VK_INSERT);
    EXPECT_EQ(FText.Count(), 7);
  }
}

TEST_F(MemoWindowTest, ClicksPlaceTheCaretAndSelectWordsAndLines) {
  for (const char* Line : {"alpha beta gamma", "second line here"}) {
    FView.BeforeAdd();
    FText.Add(Line);
  }
  Settle();
  // Where a word lies on screen, measured apart from the memo.
  HDC Dc = ::GetDC(FMemo);
  ::SelectObject(Dc, FFont);
  SIZE Before = {};
  SIZE Word = {};
  ::GetTextExtentPoint32W(Dc, L"alpha ", 6, &Before);
  ::GetTextExtentPoint32W(Dc, L"beta", 4, &Word);
  TEXTMETRICW Metrics = {};
  ::GetTextMetricsW(Dc, &Metrics);
  ::ReleaseDC(FMemo, Dc);
  // The middle of "beta": the margin of 2, the width of "alpha " before the word, then half the
  // word itself.
  const int X = 2 + Before.cx + Word.cx / 2;
  const int Y = Metrics.tmHeight / 2;

  Click(X, Y, 2);
  Press({VK_CONTROL}, 'C');
  EXPECT_EQ(Clipboard(), L"beta");

  Click(X, Y, 3);
  Press({VK_CONTROL}, 'C');
  // Three clicks take the line with its break, where two took the word without the space after it.
  EXPECT_EQ(Clipboard(), L"alpha beta gamma\r\n");

  // A click before "beta", then Shift+click on the next line's start.
  Click(2 + Before.cx, Y, 1);
  // x = 1 lies in the margin, left of the first character, so the selection ends at the second
  // line's start and takes in the first line's break.
  Click(1, Y + Metrics.tmHeight, 1, true);
  Press({VK_CONTROL}, 'C');
  EXPECT_EQ(Clipboard(), L"beta gamma\r\n");

  // A drag from the second line's start to the first line's start.
  Send({Mouse(OnScreen(1, Y + Metrics.tmHeight), MOUSEEVENTF_LEFTDOWN), Mouse(OnScreen(60, Y), 0),
        Mouse(OnScreen(1, Y), 0), Mouse(OnScreen(1, Y), MOUSEEVENTF_LEFTUP)});
  // The drag runs backwards, with its fixed end at the second line's start, and still has to copy
  // the text in reading order.
  Press({VK_CONTROL}, 'C');
  EXPECT_EQ(Clipboard(), L"alpha beta gamma\r\n");
}

// A click a pixel into a character puts the caret before it, and the
// system's caret stands where the characters before it end, as measured
// here apart from the memo.
TEST_F(MemoWindowTest, AClickPutsTheCaretBeforeTheCharacterItLandsOn) {
  const std::wstring Line = L"alpha beta gamma";
  FView.BeforeAdd();
  // Narrowing unit by unit holds because the line is plain ASCII. For the same reason the caret's
  // offset can be compared directly with the character's index.
  FText.Add(std::string(Line.begin(), Line.end()));
  Settle();
  HDC Dc = ::GetDC(FMemo);
  ::SelectObject(Dc, FFont);
  TEXTMETRICW Metrics = {};
  ::GetTextMetricsW(Dc, &Metrics);
  std::vector<int> Starts;  // of each character, after the margin of 2
  // Measuring the first Char characters gives the place where character Char begins: none of them
  // give 2, the margin alone.
  for (std::size_t Char = 0; Char <= Line.size(); ++Char) {
    SIZE Size = {};
    ::GetTextExtentPoint32W(Dc, Line.c_str(), static_cast<int>(Char), &Size);
    Starts.push_back(2 + static_cast<int>(Size.cx));
  }
  ::ReleaseDC(FMemo, Dc);
  for (std::size_t Char = 0; Char < Line.size(); ++Char) {
    SCOPED_TRACE(Char);
    Click(Starts[Char] + 1, Metrics.tmHeight / 2, 1);
    EXPECT_EQ(FText.Caret().Offset, Char);
    POINT Caret = {};
    // The system reports its caret in the client coordinates of the window that owns it, so the
    // values compare directly with the starts measured above.
    ASSERT_NE(::GetCaretPos(&Caret), 0);
    EXPECT_EQ(Caret.x, Starts[Char]);
    EXPECT_EQ(Caret.y, 0);
  }
}

TEST_F(MemoWindowTest, TheViewFollowsNewLinesOnlyFromTheBottom) {
  for (int Line = 0; Line < 500; ++Line) {
    FView.BeforeAdd();
    FText.Add("line " + std::to_string(Line));
  }
  Settle();
  ASSERT_TRUE(AtBottom(Scroll()));
  // Makes sure that the view has really moved far down, which being at the bottom of a short text
  // would not show.
  ASSERT_GT(Scroll().nPos, 400);

  // The wheel takes the view up; lines arriving then leave it there, and
  // leave the selection alone.
  INPUT Wheel = Mouse(OnScreen(50, 50), MOUSEEVENTF_WHEEL);
  // A positive amount turns the wheel away from the user, which moves the view up, here by four
  // notches. The plain move sent ahead of it puts the pointer over the memo.
  Wheel.mi.mouseData = static_cast<DWORD>(4 * WHEEL_DELTA);
  Send({Mouse(OnScreen(50, 50), 0), Wheel});
  const SCROLLINFO Up = Scroll();
  EXPECT_FALSE(AtBottom(Up));
  Press({VK_CONTROL}, VK_HOME);
  Press({VK_SHIFT}, VK_RIGHT);
  // Taken after the two keys, since Control+Home moves the view as well. What is compared later is
  // then the work of the added lines alone.
  const int Top = Scroll().nPos;
  for (int Line = 0; Line < 200; ++Line) {
    FView.BeforeAdd();
    FText.Add("more " + std::to_string(Line));
  }
  Settle();
  EXPECT_EQ(Scroll().nPos, Top);
  EXPECT_EQ(FText.Count(), 700);
  Press({VK_CONTROL}, 'C');
  EXPECT_EQ(Clipboard(), L"l");

  // Back at the bottom, the view follows again.
  Press({VK_CONTROL}, VK_END);
  ASSERT_TRUE(AtBottom(Scroll()));
  for (int Line = 0; Line < 100; ++Line) {
    FView.BeforeAdd();
    FText.Add("last " + std::to_string(Line));
  }
  Settle();
  EXPECT_TRUE(AtBottom(Scroll()));
  // AtBottom would also accept a position past the end, so this checks for the exact last one.
  EXPECT_EQ(Scroll().nMax - static_cast<int>(Scroll().nPage) + 1, Scroll().nPos);
}

TEST_F(MemoWindowTest, ALongLineWrapsAtTheLastWordThatFits) {
  std::string Line;
  for (int Word = 0; Word < 40; ++Word) {
    Line += "word" + std::to_string(Word) + " ";
  }
  FView.BeforeAdd();
  FText.Add(Line);
  Press({VK_CONTROL}, VK_HOME);
  // Shift+Down from the text's start selects exactly one row on screen, so the copied text shows
  // where the memo wrapped the line.
  Press({VK_SHIFT}, VK_DOWN);
  Press({VK_CONTROL}, 'C');
  const std::wstring Row = Clipboard();
  ASSERT_FALSE(Row.empty());
  ASSERT_LT(Row.size(), Line.size());
  EXPECT_EQ(std::wstring(Line.begin(), Line.begin() + Row.size()), Row);
  ASSERT_EQ(Row.back(), L' ');
  RECT Client;
  ::GetClientRect(FMemo, &Client);
  HDC Dc = ::GetDC(FMemo);
  ::SelectObject(Dc, FFont);
  const auto Width = [Dc](const std::wstring& Text) {
    SIZE Size = {};
    ::GetTextExtentPoint32W(Dc, Text.c_str(), static_cast<int>(Text.size()), &Size);
    return static_cast<int>(Size.cx);
  };
  // The space at which the row breaks is left out of the measure, as it may hang over the edge.
  const std::wstring Kept = Row.substr(0, Row.size() - 1);
  const std::wstring Wide(Line.begin(), Line.end());
  // The row together with the word after it. For a row "word0 word1 " of 12 characters, the next
  // space is found at 17, which gives "word0 word1 word2".
  const std::wstring WithNext = Wide.substr(0, Wide.find(L' ', Row.size()));
  // The client width less a margin of 2 on each side.
  const int Room = Client.right - 4;
  EXPECT_LE(Width(Kept), Room);
  EXPECT_GT(Width(WithNext), Room);
  ::ReleaseDC(FMemo, Dc);
}

TEST_F(MemoWindowTest, TabMovesTheFocusOn) {
  FView.BeforeAdd();
  FText.Add("text");
  // The pump's IsDialogMessageW moves the focus, provided the memo does not claim Tab for itself.
  // The unchanged line shows that no tab character went into the text.
  Press({}, VK_TAB);
  EXPECT_EQ(::GetFocus(), FNext);
  EXPECT_EQ(Lines(), std::vector<std::string>{"text"});
}

// The edit menu as a user opens it: the right button over the memo, the
// menu key or Shift+F10, then an item's letter, as its keys reach the menu.
enum class TOpening { RightButton, MenuKey, ShiftF10 };

// One way through the edit menu: how it is opened, the keys given to it, and what the text and the
// clipboard must hold afterwards. Clipboard repeats the starting text where the choice must leave
// the clipboard alone.
struct TMenuCase {
  const char* Name;
  bool Selected;  // "beta" selected, or the caret at the start
  TOpening Opening;
  std::vector<WORD> Letters;  // typed into the open menu
  std::wstring TypedAfter;
  std::vector<std::string> After;
  std::wstring Clipboard;
};

TEST_F(MemoWindowTest, TheEditMenuActsOnTheSelection) {
  const std::wstring Before = L"on the clipboard";
  const TMenuCase Cases[] = {
      {"copy", true, TOpening::RightButton, {'C'}, L"", {"alpha beta"}, L"beta"},
      {"cut", true, TOpening::RightButton, {'T'}, L"", {"alpha "}, L"beta"},
      {"delete", true, TOpening::RightButton, {'D'}, L"", {"alpha "}, Before},
      {"paste", true, TOpening::RightButton, {'P'}, L"", {"alpha on the clipboard"}, Before},
      {"select all", false, TOpening::RightButton, {'A'}, L"z", {"z"}, Before},
      // Without a selection the letter of a greyed item chooses nothing;
      // Escape closes the menu where the letter left it open.
      {"copy greyed",
       false,
       TOpening::RightButton,
       {'C', VK_ESCAPE},
       L"!",
       {"!alpha beta"},
       Before},
      {"cut greyed", false, TOpening::RightButton, {'T', VK_ESCAPE}, L"!", {"!alpha beta"}, Before},
      {"delete greyed",
       false,
       TOpening::RightButton,
       {'D', VK_ESCAPE},
       L"!",
       {"!alpha beta"},
       Before},
      {"menu key", true, TOpening::MenuKey, {'T'}, L"", {"alpha "}, L"beta"},
      {"shift f10", true, TOpening::ShiftF10, {'C'}, L"", {"alpha beta"}, L"beta"},
  };
  for (const TMenuCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    FText.Clear();
    FView.Cleared();
    FView.BeforeAdd();
    FText.Add("alpha beta");
    SetClipboard(&Before);
    ::SetFocus(FMemo);
    if (Case.Selected) {
      Press({VK_CONTROL}, VK_END);
      // From the end of "alpha beta" this selects "beta", so Paste has to replace the word and
      // leave "alpha on the clipboard".
      Press({VK_CONTROL, VK_SHIFT}, VK_LEFT);
    } else {
      Press({VK_CONTROL}, VK_HOME);
    }
    std::vector<INPUT> Made;
    switch (Case.Opening) {
      case TOpening::RightButton:
        Made.push_back(Mouse(OnScreen(30, 5), MOUSEEVENTF_RIGHTDOWN));
        Made.push_back(Mouse(OnScreen(30, 5), MOUSEEVENTF_RIGHTUP));
        break;
      case TOpening::MenuKey:
        Made = Chord({}, VK_APPS);
        break;
      case TOpening::ShiftF10:
        Made = Chord({VK_SHIFT}, VK_F10);
        break;
    }
    // The letters travel in the same batch as the opening. While the menu is open this thread is
    // inside the menu's own loop, and Send could not go on to a second batch until the menu had
    // closed.
    for (const WORD Letter : Case.Letters) {
      Key(Made, Letter, false);
      Key(Made, Letter, true);
    }
    Send(Made);
    // Typed once the menu is gone. In the greyed cases the "!" at the very start shows that
    // neither the text nor the caret has moved.
    if (!Case.TypedAfter.empty()) {
      Type(Case.TypedAfter);
    }
    EXPECT_EQ(Lines(), Case.After);
    EXPECT_EQ(Clipboard(), Case.Clipboard);
  }
}

// The right button over a memo without the focus gives it the focus: the
// menu's choice and what is typed next both go to it.
TEST_F(MemoWindowTest, TheRightButtonGivesTheMemoTheFocusItsMenuActsOn) {
  FView.BeforeAdd();
  FText.Add("alpha beta");
  ::SetFocus(FNext);
  Settle();
  ASSERT_EQ(::GetFocus(), FNext);
  std::vector<INPUT> Made = {Mouse(OnScreen(30, 5), MOUSEEVENTF_RIGHTDOWN),
                             Mouse(OnScreen(30, 5), MOUSEEVENTF_RIGHTUP)};
  Key(Made, 'A', false);
  Key(Made, 'A', true);
  Send(Made);
  Type(L"z");
  EXPECT_EQ(::GetFocus(), FMemo);
  EXPECT_EQ(Lines(), std::vector<std::string>{"z"});
  // The edit had the focus before the click, so a letter sent to the wrong window would be found
  // here.
  EXPECT_EQ(::GetWindowTextLengthW(FNext), 0);
}

// Where the edit menu opens: read from the menu's own window while it is
// open, by a thread timer that the menu's loop runs, which then closes it.
RECT GMenuSeen = {};

void CALLBACK SeeTheMenuAndCloseIt(HWND /*Window*/, UINT /*Message*/, UINT_PTR Id, DWORD /*Time*/) {
  HWND Menu = ::FindWindowW(L"#32768", nullptr);
  // Until the menu is on screen the timer keeps running and looks again at its next tick. After
  // that it is stopped before Escape is sent, so one menu gets one Escape.
  if (Menu == nullptr || !::IsWindowVisible(Menu)) {
    return;
  }
  ::KillTimer(nullptr, Id);
  ::GetWindowRect(Menu, &GMenuSeen);
  INPUT Escape[2] = {};
  for (INPUT& Each : Escape) {
    Each.type = INPUT_KEYBOARD;
    Each.ki.wVk = VK_ESCAPE;
  }
  Escape[1].ki.dwFlags = KEYEVENTF_KEYUP;
  ::SendInput(2, Escape, sizeof(INPUT));
}

TEST_F(MemoWindowTest, TheEditMenuOpensAtThePointerOrTheCaret) {
  for (const char* Line : {"one", "two", "three"}) {
    FView.BeforeAdd();
    FText.Add(Line);
  }
  Press({VK_CONTROL}, VK_END);
  POINT Caret = {};
  ASSERT_TRUE(::GetCaretPos(&Caret));
  ::ClientToScreen(FMemo, &Caret);
  HDC Dc = ::GetDC(FMemo);
  ::SelectObject(Dc, FFont);
  TEXTMETRICW Metrics = {};
  ::GetTextMetricsW(Dc, &Metrics);
  ::ReleaseDC(FMemo, Dc);
  const POINT Pointer = OnScreen(120, 40);
  const struct {
    const char* Name;
    std::vector<INPUT> Opens;
    POINT Expected;  // the menu's top left corner
  } Cases[] = {
      {"right button",
       {Mouse(Pointer, MOUSEEVENTF_RIGHTDOWN), Mouse(Pointer, MOUSEEVENTF_RIGHTUP)},
       Pointer},
      // From the keyboard, under the caret's row: on the last line, at the
      // end of "three".
      {"shift f10", Chord({VK_SHIFT}, VK_F10), {Caret.x, Caret.y + Metrics.tmHeight}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // A filled rectangle is the sign that the menu was seen, so the one left by the previous case
    // would end the wait too early.
    GMenuSeen = {};
    const UINT_PTR Timer = ::SetTimer(nullptr, 0, 20, SeeTheMenuAndCloseIt);
    // SendInput takes a pointer to events it may change, and the table is const, so it gets a
    // copy.
    std::vector<INPUT> Opens = Case.Opens;
    // Sent without the fence, which the menu's own loop would swallow while the menu is still
    // open. The Settle after the wait sends one once the menu is closed.
    ASSERT_EQ(::SendInput(static_cast<UINT>(Opens.size()), Opens.data(), sizeof(INPUT)),
              Opens.size());
    PumpUntil([] { return GMenuSeen.right > GMenuSeen.left; }, "the menu to open");
    ::KillTimer(nullptr, Timer);
    Settle();
    EXPECT_EQ(GMenuSeen.left, Case.Expected.x);
    // The expected place counts the characters' height alone, so the allowance covers a row that
    // adds the font's external leading, and one pixel more.
    EXPECT_NEAR(GMenuSeen.top, Case.Expected.y, Metrics.tmExternalLeading + 1);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"one", "two", "three"}));
  }
}

// A choice from the menu that moves the caret brings it into sight, as the
// same key would.
TEST_F(MemoWindowTest, TheEditMenuShowsTheCaretWhereItsChoiceLeftIt) {
  for (int Line = 0; Line < 200; ++Line) {
    FView.BeforeAdd();
    FText.Add("line " + std::to_string(Line));
  }
  Press({VK_CONTROL}, VK_HOME);
  ASSERT_EQ(Scroll().nPos, 0);
  // Select All leaves the caret at the end of the text, 200 lines below the row in sight, so the
  // view has to go to the bottom.
  std::vector<INPUT> Made = Chord({VK_SHIFT}, VK_F10);
  Key(Made, 'A', false);
  Key(Made, 'A', true);
  Send(Made);
  EXPECT_TRUE(AtBottom(Scroll()));
}

// What the memo paints, read back from its window, against the rows drawn
// apart with the same font: the text of each row, a selected run in the
// selection's colours (the system's highlight with the focus, the button
// face without), and a selected line break as a mark a third of a row wide
// after its line.
struct TShownRow {
  std::wstring Text;
  bool Selected = false;
  // The mark follows the row's last character, in the same back colour as the selected text.
  bool BreakSelected = false;
};

// One picture to compare. The lines are added, then the keys and any menu letters follow, and the
// focus leaves the memo again. FocusBack returns it for the picture, which changes the colours a
// selection must have.
struct TPaintCase {
  const char* Name;
  std::vector<std::string> Lines;                        // added once the empty memo is painted
  std::vector<std::pair<std::vector<WORD>, WORD>> Keys;  // then the focus goes
  bool FocusBack;
  std::vector<TShownRow> Rows;
  std::vector<WORD> MenuLetters = {};  // chosen from the edit menu after the keys
};

TEST_F(MemoWindowTest, PaintsEachRowInSightAsTheTextDrawsIt) {
  RECT Client = {};
  ::GetClientRect(FMemo, &Client);
  HDC Measure = ::GetDC(FMemo);
  ::SelectObject(Measure, FFont);
  TEXTMETRICW Metrics = {};
  ::GetTextMetricsW(Measure, &Metrics);
  const int RowHeight = Metrics.tmHeight + Metrics.tmExternalLeading;
  const auto Width = [Measure](const std::wstring& Text) {
    SIZE Size = {};
    ::GetTextExtentPoint32W(Measure, Text.c_str(), static_cast<int>(Text.size()), &Size);
    return static_cast<int>(Size.cx);
  };
  // Two words, each wider than half the room: the second goes to a row of
  // its own.
  const int Room = Client.right - 4;
  std::wstring First = L"x";
  std::wstring Second = L"y";
  // Both words grow until each is wider than half the room, so together they cannot share a row.
  // With a room of 376 and letters 6 wide, each stops at 32 letters, or 192 pixels.
  while (Width(First) <= Room / 2 || Width(Second) <= Room / 2) {
    First += L'x';
    Second += L'y';
  }
  // The first word must still fit with its space, or it would be broken itself and the expected
  // rows would not hold.
  ASSERT_LE(Width(First + L" "), Room);
  const std::string Wrapped(First.begin(), First.end());
  const std::string Rest(Second.begin(), Second.end());

  const TPaintCase Cases[] = {
      {"lines added", {"alpha beta", "gamma"}, {}, false, {{L"alpha beta"}, {L"gamma"}}},
      {"three lines", {"one", "two", "three"}, {}, false, {{L"one"}, {L"two"}, {L"three"}}},
      {"a wrapped line", {Wrapped + " " + Rest}, {}, false, {{First + L" "}, {Second}}},
      {"a line and its break selected",
       {"alpha", "beta"},
       {{{VK_CONTROL}, VK_HOME}, {{VK_SHIFT}, VK_DOWN}},
       false,
       {{L"alpha", true, true}, {L"beta"}}},
      {"a selection, the focus back",
       {"alpha", "beta"},
       {{{VK_CONTROL}, VK_HOME}, {{VK_SHIFT}, VK_END}},
       true,
       {{L"alpha", true}, {L"beta"}}},
      {"a word deleted from the menu",
       {"alpha beta", "gamma"},
       {{{VK_CONTROL}, VK_HOME}, {{VK_CONTROL}, VK_RIGHT}, {{VK_CONTROL, VK_SHIFT}, VK_RIGHT}},
       false,
       {{L"alpha "}, {L"gamma"}},
       {'D'}},
      {"a word cut from the menu",
       {"alpha beta", "gamma"},
       {{{VK_CONTROL}, VK_HOME}, {{VK_CONTROL}, VK_RIGHT}, {{VK_CONTROL, VK_SHIFT}, VK_RIGHT}},
       false,
       {{L"alpha "}, {L"gamma"}},
       {'T'}},
  };
  for (const TPaintCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    FText.Clear();
    FView.Cleared();
    // Painted empty, without the focus: no caret blinks in the picture.
    ::SetFocus(FNext);
    // The empty memo is painted before the lines arrive, so the picture taken later also shows
    // whether the memo repainted the places that changed.
    Settle();
    ::UpdateWindow(FMemo);
    for (const std::string& Line : Case.Lines) {
      FView.BeforeAdd();
      FText.Add(Line);
    }
    Settle();
    if (!Case.Keys.empty()) {
      ::SetFocus(FMemo);
      for (const auto& [Modifiers, Vk] : Case.Keys) {
        Press(Modifiers, Vk);
      }
      if (!Case.MenuLetters.empty()) {
        std::vector<INPUT> Made = Chord({VK_SHIFT}, VK_F10);
        for (const WORD Letter : Case.MenuLetters) {
          Key(Made, Letter, false);
          Key(Made, Letter, true);
        }
        Send(Made);
      }
      ::SetFocus(FNext);
      // Leaving the memo changes the selection's colours and takes the caret away. The
      // UpdateWindow that follows carries out any painting still due, so the picture is not of an
      // older state.
      Settle();
    }
    ::UpdateWindow(FMemo);
    if (Case.FocusBack) {
      ::SetFocus(FMemo);
      Settle();
      ::UpdateWindow(FMemo);
      // The caret blinks: out of the picture.
      ::HideCaret(FMemo);
    }
    const std::vector<DWORD> Painted = PictureOf(FMemo);
    // Hiding a caret counts up, so each HideCaret needs its ShowCaret before the next case.
    if (Case.FocusBack) {
      ::ShowCaret(FMemo);
    }
    const int MarkText = Case.FocusBack ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT;
    const int MarkBack = Case.FocusBack ? COLOR_HIGHLIGHT : COLOR_BTNFACE;
    const std::vector<DWORD> Expected = PictureOf(Client.right, Client.bottom, [&](HDC Dc) {
      ::FillRect(Dc, &Client, ::GetSysColorBrush(COLOR_WINDOW));
      ::SelectObject(Dc, FFont);
      int Y = 0;
      for (const TShownRow& Row : Case.Rows) {
        // Each character in a cell as wide as the character alone.
        std::vector<INT> Cells;
        // Starts at the margin and grows by each character's own width: two characters 7 wide make
        // cells of 7 and 7 and an end at 16.
        int End = 2;
        for (const wchar_t Char : Row.Text) {
          Cells.push_back(Width(std::wstring(1, Char)));
          End += Cells.back();
        }
        const RECT Box = {2, Y, End, Y + RowHeight};
        ::SetTextColor(Dc, ::GetSysColor(Row.Selected ? MarkText : COLOR_WINDOWTEXT));
        ::SetBkColor(Dc, ::GetSysColor(Row.Selected ? MarkBack : COLOR_WINDOW));
        ::ExtTextOutW(Dc, 2, Y, ETO_OPAQUE | ETO_CLIPPED, &Box, Row.Text.c_str(),
                      static_cast<UINT>(Row.Text.size()), Cells.data());
        if (Row.BreakSelected) {
          // Begins where the text's box ends, so the two do not overlap. A row 17 high gets a mark
          // 5 wide.
          const RECT Mark = {End, Y, End + RowHeight / 3, Y + RowHeight};
          ::FillRect(Dc, &Mark, ::GetSysColorBrush(MarkBack));
        }
        Y += RowHeight;
      }
    });
    // Counting first gives one failure with the number of wrong pixels, where a check for each
    // pixel could fail thousands of times.
    int Wrong = 0;
    for (std::size_t At = 0; At < Painted.size(); ++At) {
      Wrong += Painted[At] != Expected[At] ? 1 : 0;
    }
    EXPECT_EQ(Wrong, 0) << "pixels painted otherwise, of " << Painted.size();
  }
  ::ReleaseDC(FMemo, Measure);
}

TEST_F(MemoWindowTest, ShowsTheScrollBarsItIsGiven) {
  for (const bool Vertical : {false, true}) {
    for (const bool Horizontal : {false, true}) {
      FView.SetScrollBars(Vertical, Horizontal);
      // The two digits in the message name the combination: "10" stands for the vertical bar
      // alone.
      EXPECT_EQ(ScrollBarShown(FMemo, OBJID_VSCROLL), Vertical) << Vertical << Horizontal;
      EXPECT_EQ(ScrollBarShown(FMemo, OBJID_HSCROLL), Horizontal) << Vertical << Horizontal;
    }
  }
}

// What a screen reader is told, asked for as it asks (AccessibleObjectFromWindow,
// which sends the memo WM_GETOBJECT).
TEST_F(MemoWindowTest, TellsScreenReadersItsNameRoleValueAndState) {
  FView.AccessibleName = [] { return std::string("Shared list"); };
  for (const char* Line : {"first", "tab\there"}) {
    FView.BeforeAdd();
    FText.Add(Line);
  }
  Press({VK_CONTROL}, VK_END);
  // The call hands over a reference, which the Release at the end of the test gives back.
  IAccessible* Object = nullptr;
  ASSERT_EQ(::AccessibleObjectFromWindow(FMemo, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                         reinterpret_cast<void**>(&Object)),
            S_OK);
  ASSERT_NE(Object, nullptr);
  VARIANT Self;
  ::VariantInit(&Self);
  Self.vt = VT_I4;
  Self.lVal = CHILDID_SELF;
  const auto Text = [](HRESULT Result, BSTR Made) {
    std::wstring Read = SUCCEEDED(Result) && Made != nullptr ? Made : L"<none>";
    ::SysFreeString(Made);
    return Read;
  };
  BSTR Name = nullptr;
  // The result is stored before Text is called. In a single expression the arguments may be
  // evaluated in either order, and Name could be read before the call had set it.
  const HRESULT Named = Object->get_accName(Self, &Name);
  EXPECT_EQ(Text(Named, Name), L"Shared list");
  BSTR Value = nullptr;
  const HRESULT Valued = Object->get_accValue(Self, &Value);
  // After Control+End the caret is on the second line, and the value expected is that line alone,
  // not the whole text.
  EXPECT_EQ(Text(Valued, Value), L"tab\there");
  VARIANT Role;
  ::VariantInit(&Role);
  ASSERT_EQ(Object->get_accRole(Self, &Role), S_OK);
  EXPECT_EQ(Role.vt, VT_I4);
  EXPECT_EQ(Role.lVal, ROLE_SYSTEM_TEXT);
  VARIANT State;
  ::VariantInit(&State);
  ASSERT_EQ(Object->get_accState(Self, &State), S_OK);
  ASSERT_EQ(State.vt, VT_I4);
  // Four bits are compared and the others may be as they like. The read-only bit is in the mask
  // but not in the expected value, so a memo that calls itself read-only fails.
  EXPECT_EQ(State.lVal & (STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED |
                          STATE_SYSTEM_MULTISELECTABLE | STATE_SYSTEM_READONLY),
            STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED | STATE_SYSTEM_MULTISELECTABLE);
  // One object, under each of its interfaces, and no other interface.
  IDispatch* Dispatch = nullptr;
  EXPECT_EQ(Object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&Dispatch)), S_OK);
  // A successful QueryInterface adds a reference of its own, to be released apart from the one on
  // Object.
  if (Dispatch != nullptr) {
    Dispatch->Release();
  }
  IEnumVARIANT* Children = nullptr;
  EXPECT_EQ(Object->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&Children)),
            E_NOINTERFACE);
  // An interface that is refused must also leave the caller's pointer null, so both the result and
  // the pointer are checked.
  EXPECT_EQ(Children, nullptr);
  Object->Release();
}

}  // namespace
