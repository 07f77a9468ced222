// What screen readers hear of a control: the standard account the system
// gives of its window, with the name (and, for a panel, the role) that the
// control was given.
#pragma once

#include <windows.h>

#include <string>

namespace Smt {

// Answers WM_GETOBJECT for Window's client object, named Name and, when Role
// is not 0, of that role (ROLE_SYSTEM_...). False when the request is for
// another object, which the window's own procedure answers then.
bool AnswerAccessibleObject(HWND Window, WPARAM W, LPARAM L, const std::wstring& Name, long Role,
                            LRESULT& Result);

}  // namespace Smt
