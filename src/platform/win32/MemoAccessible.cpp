/*
 * Answers accessibility queries about the memo by wrapping the object the system makes for the
 * window. AnswerAccessible creates that object, puts a TMemoAccessible round it and turns the
 * wrapper into the result of WM_GETOBJECT. For the window itself the wrapper supplies role, name
 * and value and adjusts the state; other calls, and questions about child elements, go on to the
 * wrapped object. The name and value come from callbacks run at each request, so a client gets the
 * text as it is when it asks.
 */
#include "MemoAccessible.h"

#include <oleacc.h>

#include <vector>

#include "MemoChars.h"

namespace Smt {

namespace {

// Makes a BSTR, which the COM caller that receives it has to free. The text goes through
// CopiedText as a list of one line, the same conversion the memo uses for the clipboard.
BSTR ToBstr(const std::string& Utf8) {
  std::vector<std::string_view> Lines{Utf8};
  const std::u16string Text = CopiedText(Lines);
  return ::SysAllocStringLen(reinterpret_cast<const OLECHAR*>(Text.data()),
                             static_cast<UINT>(Text.size()));
}

// A VARIANT names either the object itself, as VT_I4 with CHILDID_SELF, or one of its children.
// The overrides below speak for the object alone, so a child's id must fail this test and reach
// FStandard.
bool IsSelf(const VARIANT& Child) {
  return Child.vt == VT_I4 && Child.lVal == CHILDID_SELF;
}

// Everything but the role, name, value and state is the system's object's.
class TMemoAccessible final : public IAccessible {
 public:
  // Takes over the caller's reference to Standard without an AddRef; the last Release gives it
  // back.
  TMemoAccessible(IAccessible* Standard, std::function<std::string()> Name,
                  std::function<std::string()> Value)
      : FStandard(Standard), FName(std::move(Name)), FValue(std::move(Value)) {}

  // Hands out this wrapper for the three interfaces it implements, with a reference added for the
  // caller. Other ids are refused rather than passed to FStandard, whose pointers would lead a
  // client round the overrides. A refusal also sets the out pointer to null, as COM requires.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Id, void** Object) override {
    if (Object == nullptr) {
      return E_POINTER;
    }
    if (Id == IID_IUnknown || Id == IID_IDispatch || Id == IID_IAccessible) {
      *Object = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    *Object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ::InterlockedIncrement(&FReferences); }
  ULONG STDMETHODCALLTYPE Release() override {
    // Kept in a local because FReferences no longer exists once the object has deleted itself, yet
    // the count must still be returned.
    const ULONG Left = ::InterlockedDecrement(&FReferences);
    if (Left == 0) {
      FStandard->Release();
      delete this;
    }
    return Left;
  }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* Count) override {
    return FStandard->GetTypeInfoCount(Count);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT Index, LCID Locale, ITypeInfo** Info) override {
    return FStandard->GetTypeInfo(Index, Locale, Info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID Id, LPOLESTR* Names, UINT Count, LCID Locale,
                                          DISPID* Ids) override {
    return FStandard->GetIDsOfNames(Id, Names, Count, Locale, Ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID Member, REFIID Id, LCID Locale, WORD Flags,
                                   DISPPARAMS* Params, VARIANT* Result, EXCEPINFO* Exception,
                                   UINT* Wrong) override {
    return FStandard->Invoke(Member, Id, Locale, Flags, Params, Result, Exception, Wrong);
  }

  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** Parent) override {
    return FStandard->get_accParent(Parent);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* Count) override {
    return FStandard->get_accChildCount(Count);
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT Child, IDispatch** Found) override {
    return FStandard->get_accChild(Child, Found);
  }
  // A fresh string is built from the callback each time, so a name that changes needs no notice to
  // this object.
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT Child, BSTR* Name) override {
    if (!IsSelf(Child)) {
      return FStandard->get_accName(Child, Name);
    }
    *Name = ToBstr(FName());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT Child, BSTR* Value) override {
    if (!IsSelf(Child)) {
      return FStandard->get_accValue(Child, Value);
    }
    *Value = ToBstr(FValue());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT Child, BSTR* Text) override {
    return FStandard->get_accDescription(Child, Text);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT Child, VARIANT* Role) override {
    if (!IsSelf(Child)) {
      return FStandard->get_accRole(Child, Role);
    }
    Role->vt = VT_I4;
    Role->lVal = ROLE_SYSTEM_TEXT;
    return S_OK;
  }
  // Starts from the system's state and corrects it, so bits such as focused or invisible survive.
  // Read-only is cleared because the memo can be edited. A failed call, a child or a state that is
  // not VT_I4 passes through unchanged.
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT Child, VARIANT* State) override {
    const HRESULT Result = FStandard->get_accState(Child, State);
    if (SUCCEEDED(Result) && IsSelf(Child) && State->vt == VT_I4) {
      State->lVal |= STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_MULTISELECTABLE;
      State->lVal &= ~STATE_SYSTEM_READONLY;
    }
    return Result;
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT Child, BSTR* Help) override {
    return FStandard->get_accHelp(Child, Help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* File, VARIANT Child, long* Topic) override {
    return FStandard->get_accHelpTopic(File, Child, Topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT Child, BSTR* Keys) override {
    return FStandard->get_accKeyboardShortcut(Child, Keys);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* Child) override {
    return FStandard->get_accFocus(Child);
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* Children) override {
    return FStandard->get_accSelection(Children);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT Child, BSTR* Action) override {
    return FStandard->get_accDefaultAction(Child, Action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(long Flags, VARIANT Child) override {
    return FStandard->accSelect(Flags, Child);
  }
  HRESULT STDMETHODCALLTYPE accLocation(long* Left, long* Top, long* Width, long* Height,
                                        VARIANT Child) override {
    return FStandard->accLocation(Left, Top, Width, Height, Child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(long Direction, VARIANT Start, VARIANT* End) override {
    return FStandard->accNavigate(Direction, Start, End);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(long Left, long Top, VARIANT* Child) override {
    return FStandard->accHitTest(Left, Top, Child);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT Child) override {
    return FStandard->accDoDefaultAction(Child);
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT Child, BSTR Name) override {
    return FStandard->put_accName(Child, Name);
  }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT Child, BSTR Value) override {
    return FStandard->put_accValue(Child, Value);
  }

 private:
  // Private, so that the object can be destroyed only through Release.
  ~TMemoAccessible() = default;

  // One owned reference, held for the wrapper's whole life.
  IAccessible* FStandard;
  std::function<std::string()> FName;
  std::function<std::string()> FValue;
  // Starts at 1 for the creator, which must call Release once when it is done.
  LONG FReferences = 1;
};

}  // namespace

LRESULT AnswerAccessible(HWND Window, WPARAM Flags, std::function<std::string()> Name,
                         std::function<std::string()> Value) {
  IAccessible* Standard = nullptr;
  if (FAILED(::CreateStdAccessibleObject(Window, OBJID_CLIENT, IID_IAccessible,
                                         reinterpret_cast<void**>(&Standard)))) {
    // Zero is the reply that offers no object for this request.
    return 0;
  }
  auto* Memo = new TMemoAccessible(Standard, std::move(Name), std::move(Value));
  // The result keeps its own reference to the wrapper for the client to pick up. Releasing ours
  // afterwards therefore leaves the object alive on success, and destroys it if the call failed;
  // the error code is then what is returned.
  const LRESULT Result = ::LresultFromObject(IID_IAccessible, Flags, Memo);
  Memo->Release();
  return Result;
}

}  // namespace Smt
