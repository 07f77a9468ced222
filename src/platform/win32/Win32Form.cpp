// The form as a top-level window: the design's caption, frame, icon and
// font, scaled for the screen it stands on.
#include <cstring>
#include <vector>

#include "Forms.h"
#include "Win32Backend.h"
#include "Win32Control.h"
#include "Win32Dispatch.h"

namespace Smt {

namespace {

constexpr wchar_t kFormClass[] = L"SmtForm";
// The design's font: 11 pixels high at 96 dots per inch.
constexpr wchar_t kFontFace[] = L"MS Sans Serif";
constexpr int kFontHeight = 11;

LRESULT CALLBACK FormProc(HWND Window, UINT Message, WPARAM W, LPARAM L) {
  LRESULT Result = 0;
  if (RouteChildMessage(Window, Message, W, L, Result)) {
    return Result;
  }
  return ::DefWindowProcW(Window, Message, W, L);
}

HWND NewFormWindow() {
  static const ATOM Class = [] {
    WNDCLASSEXW C = {};
    C.cbSize = sizeof(C);
    C.lpfnWndProc = FormProc;
    C.hInstance = ModuleInstance();
    C.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    // clBtnFace: the face colour of buttons and dialog boxes.
    C.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    C.lpszClassName = kFormClass;
    return ::RegisterClassExW(&C);
  }();
  (void)Class;
  // The dialog manager tabs into the children of the form and its panels.
  return ::CreateWindowExW(
      WS_EX_CONTROLPARENT, kFormClass, L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, ModuleInstance(), nullptr);
}

// One image of an icon file: where its data lies and how wide it is.
struct TIconImage {
  std::size_t Offset;
  std::size_t Size;
  int Width;
};

// The images an icon file holds; none when the data is not one.
std::vector<TIconImage> IconImages(const std::uint8_t* Data, std::size_t Size) {
  const auto Word = [Data](std::size_t At) {
    return static_cast<unsigned>(Data[At] | (Data[At + 1] << 8));
  };
  const auto DoubleWord = [&Word](std::size_t At) {
    return static_cast<std::size_t>(Word(At)) | (static_cast<std::size_t>(Word(At + 2)) << 16);
  };
  std::vector<TIconImage> Images;
  if (Data == nullptr || Size < 6 || Word(0) != 0 || Word(2) != 1) {
    return Images;
  }
  const unsigned Count = Word(4);
  for (unsigned I = 0; I < Count; ++I) {
    const std::size_t Entry = 6 + 16 * static_cast<std::size_t>(I);
    if (Entry + 16 > Size) {
      return {};
    }
    const std::size_t Length = DoubleWord(Entry + 8);
    const std::size_t Offset = DoubleWord(Entry + 12);
    if (Offset > Size || Length > Size - Offset) {
      return {};
    }
    Images.push_back({Offset, Length, Data[Entry] == 0 ? 256 : Data[Entry]});
  }
  return Images;
}

// The icon drawn for Width pixels: the image of that size, or the smallest
// larger one, scaled down.
HICON IconFor(const std::uint8_t* Data, const std::vector<TIconImage>& Images, int Width) {
  const TIconImage* Best = nullptr;
  for (const TIconImage& Image : Images) {
    const bool Fits = Image.Width >= Width;
    if (Best == nullptr || (Fits && (Best->Width < Width || Image.Width < Best->Width)) ||
        (!Fits && Best->Width < Width && Image.Width > Best->Width)) {
      Best = &Image;
    }
  }
  if (Best == nullptr) {
    return nullptr;
  }
  return ::CreateIconFromResourceEx(const_cast<PBYTE>(Data + Best->Offset),
                                    static_cast<DWORD>(Best->Size), TRUE, 0x00030000, Width, Width,
                                    LR_DEFAULTCOLOR);
}

class TWin32Form final : public TWin32Control<TFormDriver> {
 public:
  explicit TWin32Form(TForm& Form) : TWin32Control(NewFormWindow()), FForm(Form) { MakeFont(); }
  ~TWin32Form() override {
    // The icons and the font live as long as the window that shows them.
    DestroyWin32Window(Window());
    for (HICON Icon : {FBigIcon, FSmallIcon}) {
      if (Icon != nullptr) {
        ::DestroyIcon(Icon);
      }
    }
    if (FFont != nullptr) {
      ::DeleteObject(FFont);
    }
  }
  TWin32Form(const TWin32Form&) = delete;
  TWin32Form& operator=(const TWin32Form&) = delete;

  void SetVisible(bool Visible) override {
    if (Window() != nullptr) {
      ::ShowWindow(Window(), Visible ? SW_SHOW : SW_HIDE);
    }
  }

  std::string Caption() const override { return WindowText(); }
  void SetCaption(const std::string& Caption) override { SetWindowText(Caption); }

  bool SetIcon(const std::uint8_t* Data, std::size_t Size) override {
    const std::vector<TIconImage> Images = IconImages(Data, Size);
    const HWND Form = Window();
    const UINT Dpi = DpiOf(Form);
    const HICON Big = IconFor(Data, Images, ::GetSystemMetricsForDpi(SM_CXICON, Dpi));
    const HICON Small = IconFor(Data, Images, ::GetSystemMetricsForDpi(SM_CXSMICON, Dpi));
    if (Big == nullptr || Small == nullptr) {
      for (HICON Icon : {Big, Small}) {
        if (Icon != nullptr) {
          ::DestroyIcon(Icon);
        }
      }
      return false;
    }
    if (Form != nullptr) {
      ::SendMessageW(Form, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(Big));
      ::SendMessageW(Form, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(Small));
    }
    for (HICON Icon : {FBigIcon, FSmallIcon}) {
      if (Icon != nullptr) {
        ::DestroyIcon(Icon);
      }
    }
    FBigIcon = Big;
    FSmallIcon = Small;
    return true;
  }

  void Close() override {
    if (Window() != nullptr) {
      ::SendMessageW(Window(), WM_CLOSE, 0, 0);
    }
  }

  bool Filter(UINT Message, WPARAM W, LPARAM L, LRESULT& Result) override {
    switch (Message) {
      case WM_CLOSE:
        // The window stays, hidden; the core decides what closing means.
        ::ShowWindow(Window(), SW_HIDE);
        FormClosed(FForm);
        Result = 0;
        return true;
      case WM_GETFONT:
        Result = reinterpret_cast<LRESULT>(FFont);
        return true;
      case WM_DPICHANGED: {
        // The system suggests the frame for the new screen; the controls
        // and the font follow.
        const auto* Suggested = reinterpret_cast<const RECT*>(L);
        MakeFont();
        ::SetWindowPos(Window(), nullptr, Suggested->left, Suggested->top,
                       Suggested->right - Suggested->left, Suggested->bottom - Suggested->top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        ::EnumChildWindows(
            Window(),
            [](HWND Child, LPARAM) -> BOOL {
              if (TWin32WindowHolder* Holder = TWin32WindowHolder::Of(Child)) {
                Holder->Rescale();
              }
              return TRUE;
            },
            0);
        (void)W;
        Result = 0;
        return true;
      }
      default:
        return false;
    }
  }

 private:
  void MakeFont() {
    const HFONT Old = FFont;
    FFont = ::CreateFontW(-Scaled(kFontHeight, DpiOf(Window())), 0, 0, 0, FW_NORMAL, FALSE, FALSE,
                          FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                          DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, kFontFace);
    if (Old != nullptr) {
      // Children still drawing with it take the new one first.
      ::EnumChildWindows(
          Window(),
          [](HWND Child, LPARAM Font) -> BOOL {
            ::SendMessageW(Child, WM_SETFONT, static_cast<WPARAM>(Font), TRUE);
            return TRUE;
          },
          reinterpret_cast<LPARAM>(FFont));
      ::DeleteObject(Old);
    }
  }

  TForm& FForm;
  HFONT FFont = nullptr;
  HICON FBigIcon = nullptr;
  HICON FSmallIcon = nullptr;
};

}  // namespace

std::unique_ptr<TFormDriver> NewWin32Form(TForm& Form) {
  return std::make_unique<TWin32Form>(Form);
}

}  // namespace Smt
