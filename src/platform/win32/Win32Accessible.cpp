#include "Win32Accessible.h"

#include <windows.h>

#include <oleacc.h>

#include <atomic>

namespace Smt {

namespace {

// The system's account of the window, with our name and role in front. It
// keeps copies, so a control destroyed while a screen reader still holds it
// leaves nothing dangling.
class TNamedAccessible final : public IAccessible {
 public:
  TNamedAccessible(IAccessible* Inner, std::wstring Name, long Role)
      : FInner(Inner), FName(std::move(Name)), FRole(Role) {}
  TNamedAccessible(const TNamedAccessible&) = delete;
  TNamedAccessible& operator=(const TNamedAccessible&) = delete;

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Id, void** Object) override {
    if (Object == nullptr) {
      return E_POINTER;
    }
    if (IsEqualIID(Id, IID_IUnknown) || IsEqualIID(Id, IID_IDispatch) ||
        IsEqualIID(Id, IID_IAccessible)) {
      *Object = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    // What else the system's object offers (its window, its children).
    return FInner->QueryInterface(Id, Object);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++FReferences; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG Left = --FReferences;
    if (Left == 0) {
      delete this;
    }
    return Left;
  }

  // IDispatch
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* Count) override {
    return FInner->GetTypeInfoCount(Count);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT Index, LCID Locale, ITypeInfo** Info) override {
    return FInner->GetTypeInfo(Index, Locale, Info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID Id, LPOLESTR* Names, UINT Count, LCID Locale,
                                          DISPID* Ids) override {
    return FInner->GetIDsOfNames(Id, Names, Count, Locale, Ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID Member, REFIID Id, LCID Locale, WORD Flags,
                                   DISPPARAMS* Params, VARIANT* Result, EXCEPINFO* Exception,
                                   UINT* ArgumentError) override {
    return FInner->Invoke(Member, Id, Locale, Flags, Params, Result, Exception, ArgumentError);
  }

  // IAccessible: the name and role of the object itself are ours.
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT Child, BSTR* Name) override {
    if (Name != nullptr && IsSelf(Child)) {
      *Name = ::SysAllocStringLen(FName.data(), static_cast<UINT>(FName.size()));
      return *Name != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    return FInner->get_accName(Child, Name);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT Child, VARIANT* Role) override {
    if (Role != nullptr && FRole != 0 && IsSelf(Child)) {
      ::VariantInit(Role);
      Role->vt = VT_I4;
      Role->lVal = FRole;
      return S_OK;
    }
    return FInner->get_accRole(Child, Role);
  }

  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** Parent) override {
    return FInner->get_accParent(Parent);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* Count) override {
    return FInner->get_accChildCount(Count);
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT Child, IDispatch** Object) override {
    return FInner->get_accChild(Child, Object);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT Child, BSTR* Value) override {
    return FInner->get_accValue(Child, Value);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT Child, BSTR* Text) override {
    return FInner->get_accDescription(Child, Text);
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT Child, VARIANT* State) override {
    return FInner->get_accState(Child, State);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT Child, BSTR* Help) override {
    return FInner->get_accHelp(Child, Help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* File, VARIANT Child, LONG* Topic) override {
    return FInner->get_accHelpTopic(File, Child, Topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT Child, BSTR* Shortcut) override {
    return FInner->get_accKeyboardShortcut(Child, Shortcut);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* Child) override {
    return FInner->get_accFocus(Child);
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* Children) override {
    return FInner->get_accSelection(Children);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT Child, BSTR* Action) override {
    return FInner->get_accDefaultAction(Child, Action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG Flags, VARIANT Child) override {
    return FInner->accSelect(Flags, Child);
  }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* Left, LONG* Top, LONG* Width, LONG* Height,
                                        VARIANT Child) override {
    return FInner->accLocation(Left, Top, Width, Height, Child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG Direction, VARIANT Start, VARIANT* End) override {
    return FInner->accNavigate(Direction, Start, End);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG Left, LONG Top, VARIANT* Child) override {
    return FInner->accHitTest(Left, Top, Child);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT Child) override {
    return FInner->accDoDefaultAction(Child);
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT Child, BSTR Name) override {
    return FInner->put_accName(Child, Name);
  }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT Child, BSTR Value) override {
    return FInner->put_accValue(Child, Value);
  }

 private:
  ~TNamedAccessible() { FInner->Release(); }

  static bool IsSelf(const VARIANT& Child) {
    return Child.vt == VT_I4 && Child.lVal == CHILDID_SELF;
  }

  IAccessible* FInner;
  std::wstring FName;
  long FRole;
  std::atomic<ULONG> FReferences{1};
};

}  // namespace

bool AnswerAccessibleObject(HWND Window, WPARAM W, LPARAM L, const std::wstring& Name, long Role,
                            LRESULT& Result) {
  if (static_cast<LONG>(L) != OBJID_CLIENT || (Name.empty() && Role == 0)) {
    return false;
  }
  IAccessible* Inner = nullptr;
  if (FAILED(::CreateStdAccessibleObject(Window, OBJID_CLIENT, IID_IAccessible,
                                         reinterpret_cast<void**>(&Inner)))) {
    return false;
  }
  auto* Named = new TNamedAccessible(Inner, Name, Role);
  Result = ::LresultFromObject(IID_IAccessible, W, Named);
  // The result holds its own reference.
  Named->Release();
  return true;
}

}  // namespace Smt
