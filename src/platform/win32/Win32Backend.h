// The Win32 backend's drivers, each made in the file of its kind, and what
// they share. Only the Win32 backend's files include this.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "Drivers.h"

namespace Smt {

std::unique_ptr<TApplicationDriver> NewWin32Application(TApplication& App,
                                                        const std::string& Title);
std::unique_ptr<TFormDriver> NewWin32Form(TForm& Form);
std::unique_ptr<TLabelDriver> NewWin32Label(TLabel& Label);
std::unique_ptr<TCaptionDriver> NewWin32Button(TButton& Button);
std::unique_ptr<TEditDriver> NewWin32Edit(TEdit& Edit);
std::unique_ptr<TMemoDriver> NewWin32Memo(TMemo& Memo);
std::unique_ptr<TComboBoxDriver> NewWin32ComboBox(TComboBox& Combo);
std::unique_ptr<TCaptionDriver> NewWin32Panel(TPanel& Panel);
std::unique_ptr<TTimerDriver> NewWin32Timer(TTimer& Timer);

// The hidden top-level window that holds controls not placed in a parent
// yet (a child window needs one), and receives what such a control notifies.
HWND ParkingWindow();
// Destroys Window once the messages already waiting are handled.
void PostDeferredDestroy(HWND Window);

// The instance handle of the program, for the window classes.
HINSTANCE ModuleInstance();

}  // namespace Smt
