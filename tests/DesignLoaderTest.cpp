// Loading a form's design: what it builds, and every name it cannot resolve.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "support/Loop.h"

namespace {

// The kind whose making the seam refuses; none when null.
const char* GRefusedKind = nullptr;

}  // namespace

// Answers 1 to refuse a kind and 0 to let it be made: with GRefusedKind set to "TEdit", "TEdit"
// gives 1 and "TMemo" gives 0. The null test must come first, since strcmp may not be given a null
// pointer. The function stands between the two unnamed namespaces because inside one it would have
// internal linkage, and code in other source files could not link to it.
extern "C" int SmtSeamControlCreateError(const char* ClassName) {
  return GRefusedKind != nullptr && std::strcmp(ClassName, GRefusedKind) == 0 ? 1 : 0;
}

namespace {

// Returns a new design by value, so a test may spoil its copy without touching the next test's.
// The broken cases find controls and properties by name but events by position: Events[0] has to
// stay the click of Button1.
TFormDesign SampleDesign() {
  // The listing order differs on purpose-relevant points from the order of effect: Panel1 comes
  // before Edit1 but has TabOrder 1 against 0, and ComboBox1 gives Text and ItemIndex ahead of
  // Items.
  return TFormDesign{
      "SampleForm",
      {{"Left", 40},
       {"Top", 30},
       {"Width", 420},
       {"Height", 300},
       {"Caption", "  Образец"},
       {"Color", "clBtnFace"},
       {"Font.Name", "MS Sans Serif"},
       {"Font.Height", -11}},
      {{"TPanel",
        "Panel1",
        "",
        {{"Left", 10}, {"Top", 10}, {"Width", 200}, {"Height", 120}, {"TabOrder", 1}}},
       {"TLabel", "Label1", "Panel1", {{"Left", 5}, {"Top", 5}, {"Caption", "Метка"}}},
       {"TButton",
        "Button1",
        "Panel1",
        {{"Left", 8}, {"Top", 30}, {"Width", 80}, {"Height", 25}, {"Caption", "Go"}}},
       {"TEdit",
        "Edit1",
        "",
        {{"Left", 220}, {"Top", 10}, {"Width", 100}, {"Height", 21}, {"TabOrder", 0}}},
       {"TMemo",
        "Memo1",
        "",
        {{"Left", 220},
         {"Top", 40},
         {"Width", 150},
         {"Height", 100},
         {"Lines", {""}},
         {"ScrollBars", "ssBoth"}}},
       {"TComboBox",
        "ComboBox1",
        "Panel1",
        {{"Left", 100},
         {"Top", 30},
         {"Width", 65},
         {"Height", 21},
         {"ItemHeight", 13},
         {"Text", "500"},
         {"ItemIndex", 1},
         {"Items", {"100", "500", "1000"}}}},
       {"TTimer", "Timer1", "", {{"Enabled", true}, {"Interval", 1}}}},
      {{"Button1", "OnClick", "Button1Click"},
       {"ComboBox1", "OnClick", "ComboBox1Click"},
       {"Timer1", "OnTimer", "Timer1Timer"}}};
}

// The form the sample design is loaded into. Its field and handler names have to match those in
// SampleDesign letter for letter, and its handlers do nothing but record that they ran.
class TSampleForm : public TForm {
 public:
  // Loading belongs in this constructor's body. By then the members below have their null
  // initialisers behind them, so pointers set by the load are not wiped, and virtual calls reach
  // this class's Fields and Handlers. During TForm's own constructor neither would hold.
  TSampleForm(TComponent* Owner, const TFormDesign& Design) : TForm(Owner) { LoadDesign(Design); }

  // Null until the design is loaded. The declared type counts as well as the name: the
  // KindMismatch case makes Edit1 a TButton and expects a message that names both TEdit and
  // TButton.
  TPanel* Panel1 = nullptr;
  TLabel* Label1 = nullptr;
  TButton* Button1 = nullptr;
  TEdit* Edit1 = nullptr;
  TMemo* Memo1 = nullptr;
  TComboBox* ComboBox1 = nullptr;
  TTimer* Timer1 = nullptr;
  // One entry for each handler call, in the order they ran, so tests can check both that a handler
  // ran and how often.
  std::vector<std::string> Calls;

  void Button1Click(TObject*) { Calls.push_back("Button1Click"); }
  void ComboBox1Click(TObject*) { Calls.push_back("ComboBox1Click"); }
  void Timer1Timer(TObject*) { Calls.push_back("Timer1Timer"); }

 protected:
  // Has to agree with the design in both directions: a control with no entry here (Button7) and an
  // entry with no control (Edit1 removed) each fail the form's creation.
  TFieldTable Fields() override {
    return {SMT_FIELD(Panel1), SMT_FIELD(Label1),    SMT_FIELD(Button1), SMT_FIELD(Edit1),
            SMT_FIELD(Memo1),  SMT_FIELD(ComboBox1), SMT_FIELD(Timer1)};
  }
  // The handler names a design may use. "Button1Clik" is not among them, which is what the
  // UnknownHandler case relies on.
  THandlerTable Handlers() override {
    return {SMT_HANDLER(TSampleForm, Button1Click), SMT_HANDLER(TSampleForm, ComboBox1Click),
            SMT_HANDLER(TSampleForm, Timer1Timer)};
  }
};

TEST(DesignLoaderTest, BuildsTheControlsWithTheirSettingsAndRunsNoHandler) {
  auto* Form = new TSampleForm(Application, SampleDesign());
  // Checked before anything else: setting ItemIndex to 1 during the load must not count as a click
  // on the combo box.
  EXPECT_TRUE(Form->Calls.empty());
  EXPECT_EQ(Form->Name(), "SampleForm");
  EXPECT_EQ(Form->Caption(), "  Образец");
  EXPECT_EQ(Form->Width(), 420);
  // An assertion that ends the test here, because the next lines dereference the fields.
  ASSERT_NE(Form->Label1, nullptr);
  EXPECT_EQ(Form->Label1->Parent(), Form->Panel1);
  EXPECT_EQ(Form->Label1->Caption(), "Метка");
  EXPECT_EQ(Form->Button1->Parent(), Form->Panel1);
  EXPECT_EQ(Form->Button1->Caption(), "Go");
  EXPECT_EQ(Form->Button1->Left(), 8);
  EXPECT_EQ(Form->Button1->Height(), 25);
  EXPECT_EQ(Form->Edit1->TabOrder(), 0);
  EXPECT_EQ(Form->Panel1->TabOrder(), 1);
  // A list holding one empty string is one empty line, not an empty memo.
  EXPECT_EQ(Form->Memo1->Lines()->Count(), 1);
  EXPECT_EQ(Form->Memo1->ScrollBars(), ssBoth);
  // Items before ItemIndex before Text, whatever the design's order.
  EXPECT_EQ(Form->ComboBox1->Items()->Count(), 3);
  // Indexes count from zero, so 1 is the second item, "500", the same as the Text checked next.
  EXPECT_EQ(Form->ComboBox1->ItemIndex(), 1);
  EXPECT_EQ(Form->ComboBox1->Text(), "500");
  EXPECT_TRUE(Form->Timer1->Enabled());
  EXPECT_EQ(Form->Timer1->Owner(), Form);
  // The form owns every component whatever its parent: Panel1, Edit1, Memo1 and Timer1, plus the
  // three inside Panel1.
  EXPECT_EQ(Form->ComponentCount(), 7);
  EXPECT_TRUE(Form->Calls.empty());
  // Forms made here are owned by Application, and the failure tests expect it to hold no
  // components, so each test has to remove its form.
  Form->Destroy();
}

TEST(DesignLoaderTest, BindsEventsToTheNamedHandlers) {
  auto* Form = new TSampleForm(Application, SampleDesign());
  Form->Show();
  ASSERT_TRUE(AwaitShown(Form));
  ClickControl(Form->Button1);
  auto Has = [&](const char* Name) {
    // Compares each std::string with Name by its characters, not by address.
    return std::count(Form->Calls.begin(), Form->Calls.end(), Name);
  };
  // The timer ticks every millisecond, before or after the click.
  ASSERT_TRUE(LoopUntil([&] { return Has("Timer1Timer") > 0; }));
  // Exactly one, so a handler bound twice would fail too.
  EXPECT_EQ(Has("Button1Click"), 1);
  EXPECT_EQ(Has("ComboBox1Click"), 0);
  Form->Destroy();
}

// The message with which creating a form of the design fails; empty when the
// form was made.
std::string CreationFailure(const TFormDesign& Design) {
  try {
    new TSampleForm(Application, Design);
  } catch (const Exception& E) {
    // Catches Exception alone; an error of an unrelated type goes on to the test framework and
    // fails the test there.
    return E.Message();
  }
  return {};
}

// One way to spoil the sample design. Break edits the design in place, and Named holds the pieces
// of text that show the message points at the culprit.
struct TBrokenCase {
  // Also becomes part of the test's name, so it must be unique among the cases and hold only
  // letters, digits and underscores.
  const char* Name;
  std::function<void(TFormDesign&)> Break;
  std::vector<std::string> Named;  // words the message must hold
};

class DesignErrorTest : public ::testing::TestWithParam<TBrokenCase> {};

// Breaks a new sample, tries to create the form from it, and looks for each expected piece
// separately, so their order in the message does not matter.
TEST_P(DesignErrorTest, FailsTheFormsCreationNamingWhatIsWrong) {
  TFormDesign Design = SampleDesign();
  GetParam().Break(Design);
  const std::string Message = CreationFailure(Design);
  ASSERT_FALSE(Message.empty()) << "the form was created";
  for (const std::string& Word : GetParam().Named) {
    EXPECT_NE(Message.find(Word), std::string::npos) << Message;
  }
  // A constructor that throws must also have taken the form off its owner's list. The count covers
  // all of Application's components, so a form left by an earlier test would show up here.
  EXPECT_EQ(Application->ComponentCount(), 0) << "the failed form stayed";
}

// Gives a reference into Design.Controls, so that a case can change the control itself. It is good
// only until the list grows or shrinks.
TControlDesign& ControlNamed(TFormDesign& Design, const std::string& Name) {
  for (TControlDesign& Control : Design.Controls) {
    if (Control.Name == Name) {
      return Control;
    }
  }
  // Throws so that a misspelt name in a case stops the test instead of leaving the design
  // unbroken.
  throw std::logic_error("no control " + Name);
}

// Takes a bare property list, so it serves the window's own properties as well as a control's.
TDesignValue& PropertyNamed(std::vector<TDesignProperty>& Properties, const std::string& Name) {
  for (TDesignProperty& Property : Properties) {
    if (Property.Name == Name) {
      return Property.Value;
    }
  }
  throw std::logic_error("no property " + Name);
}

// Assigning to the result can change the value's sort, not just its content: Left of Button1 goes
// from the number 8 to the text "8".
TDesignValue& ValueOf(TFormDesign& Design, const std::string& Control, const std::string& Name) {
  return PropertyNamed(ControlNamed(Design, Control).Properties, Name);
}

// Each case makes one change to a design that otherwise loads, so the failure can be traced to
// that change.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesignErrorTest,
    ::testing::Values(
        TBrokenCase{"UnknownKind",
                    [](TFormDesign& D) { ControlNamed(D, "Edit1").Kind = "TEditor"; },
                    {"TEditor", "Edit1"}},
        TBrokenCase{"UnknownProperty",
                    [](TFormDesign& D) {
                      ControlNamed(D, "Button1").Properties.push_back({"Colour", "x"});
                    },
                    {"Colour", "Button1"}},
        TBrokenCase{"PropertyOfAnotherKind",
                    [](TFormDesign& D) {
                      // Caption is a real property, accepted on the sample's label and button, but
                      // an edit has none.
                      ControlNamed(D, "Edit1").Properties.push_back({"Caption", "x"});
                    },
                    {"Caption", "Edit1"}},
        TBrokenCase{"UnknownWindowProperty",
                    [](TFormDesign& D) {
                      D.Properties.push_back({"BorderWidth", 2});
                    },
                    {"BorderWidth"}},
        TBrokenCase{"UnsupportedColour",
                    [](TFormDesign& D) { PropertyNamed(D.Properties, "Color") = "clWindow"; },
                    {"Color", "'clWindow' is not a supported colour"}},
        // Each value must be of its property's sort; none is converted.
        TBrokenCase{"TextForANumber",
                    [](TFormDesign& D) { ValueOf(D, "Button1", "Left") = "8"; },
                    {"Left", "Button1", "'8' is not a number"}},
        TBrokenCase{"TruthForANumber",
                    [](TFormDesign& D) { ValueOf(D, "Edit1", "TabOrder") = true; },
                    {"TabOrder", "Edit1", "true is not a number"}},
        TBrokenCase{"NumberForText",
                    [](TFormDesign& D) { ValueOf(D, "Button1", "Caption") = 5; },
                    {"Caption", "Button1", "5 is not text"}},
        TBrokenCase{"ListForText",
                    [](TFormDesign& D) { ValueOf(D, "Button1", "Caption") = {"Go"}; },
                    {"Caption", "Button1", "a list of 1 line is not text"}},
        TBrokenCase{"TextForAList",
                    [](TFormDesign& D) { ValueOf(D, "ComboBox1", "Items") = "100"; },
                    {"Items", "ComboBox1", "'100' is not a list of lines"}},
        TBrokenCase{"TextForTrueOrFalse",
                    [](TFormDesign& D) { ValueOf(D, "Timer1", "Enabled") = "True"; },
                    {"Enabled", "Timer1", "'True' is not true or false"}},
        TBrokenCase{"IntervalBelowZero",
                    [](TFormDesign& D) { ValueOf(D, "Timer1", "Interval") = -1; },
                    {"Interval", "Timer1", "-1 is below zero"}},
        TBrokenCase{"UnknownWord",
                    [](TFormDesign& D) { ValueOf(D, "Memo1", "ScrollBars") = "ssDiagonal"; },
                    {"ScrollBars", "Memo1", "'ssDiagonal' is not a valid value"}},
        TBrokenCase{"NumberForAWindowNumber",
                    [](TFormDesign& D) { PropertyNamed(D.Properties, "Font.Height") = "-11"; },
                    {"Font.Height", "'-11' is not a number"}},
        TBrokenCase{"EmptyName",
                    [](TFormDesign& D) {
                      D.Controls.push_back({"TButton", "", "", {}});
                    },
                    {"control name '' is empty"}},
        TBrokenCase{"NameUsedTwice",
                    [](TFormDesign& D) { D.Controls.push_back(ControlNamed(D, "Edit1")); },
                    {"control name 'Edit1'", "used twice"}},
        TBrokenCase{"UnknownParent",
                    [](TFormDesign& D) { ControlNamed(D, "Label1").Parent = "Panel9"; },
                    {"Panel9", "Label1"}},
        TBrokenCase{"TimerWithParent",
                    [](TFormDesign& D) { ControlNamed(D, "Timer1").Parent = "Panel1"; },
                    {"Timer1", "TTimer", "Panel1"}},
        TBrokenCase{"ParentThatHoldsNothing",
                    [](TFormDesign& D) { ControlNamed(D, "Label1").Parent = "Edit1"; },
                    {"Edit1"}},
        TBrokenCase{"ControlWithoutField",
                    [](TFormDesign& D) {
                      D.Controls.push_back({"TButton", "Button7", "", {}});
                    },
                    {"Button7"}},
        TBrokenCase{"FieldWithoutControl",
                    [](TFormDesign& D) {
                      // No other control has Edit1 as its parent and no event refers to it, so the
                      // field left without a control is the only thing wrong.
                      std::erase_if(D.Controls, [](const auto& C) { return C.Name == "Edit1"; });
                    },
                    {"Edit1"}},
        TBrokenCase{"KindMismatch",
                    [](TFormDesign& D) { ControlNamed(D, "Edit1").Kind = "TButton"; },
                    {"Edit1", "TEdit", "TButton"}},
        TBrokenCase{"UnknownHandler",
                    [](TFormDesign& D) { D.Events[0].Handler = "Button1Clik"; },
                    {"Button1Clik"}},
        TBrokenCase{"UnknownEvent",
                    [](TFormDesign& D) { D.Events[0].Event = "OnDblClick"; },
                    {"OnDblClick", "Button1"}},
        TBrokenCase{"EventOfUnknownControl",
                    [](TFormDesign& D) { D.Events[0].Control = "Button2"; },
                    {"Button2"}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// A value at the edge of its range is taken as it is.
TEST(DesignLoaderTest, TakesAnIntervalOfZeroAndAPlaceLeftOfTheParent) {
  TFormDesign Design = SampleDesign();
  // The nearest value on the other side, -1, is refused by the IntervalBelowZero case.
  ValueOf(Design, "Timer1", "Interval") = 0;
  // Unlike an interval, a position may be negative.
  ValueOf(Design, "Label1", "Left") = -5;
  auto* Form = new TSampleForm(Application, Design);
  EXPECT_EQ(Form->Timer1->Interval(), 0u);
  EXPECT_EQ(Form->Label1->Left(), -5);
  Form->Destroy();
}

// The design's components are made the one way every component is made, so a
// refusal of any kind fails the form's creation and leaves nothing behind.
class RefusedKindTest : public ::testing::TestWithParam<const char*> {
 protected:
  // Runs even when an assertion ended the test early. Were the kind left set, later tests could
  // not create their forms.
  void TearDown() override { GRefusedKind = nullptr; }
};

TEST_P(RefusedKindTest, FailsTheFormsCreationNamingTheKind) {
  // Set before the form is created, since the seam reads it while components are being made. The
  // design itself is valid, so the refusal is the only cause of failure.
  GRefusedKind = GetParam();
  const std::string Message = CreationFailure(SampleDesign());
  ASSERT_FALSE(Message.empty()) << "the form was created";
  EXPECT_NE(Message.find(GetParam()), std::string::npos) << Message;
  EXPECT_EQ(Application->ComponentCount(), 0) << "the failed form stayed";
}

// These are the seven kinds SampleDesign uses. A kind absent from the sample would never be
// refused, and the form would be created.
INSTANTIATE_TEST_SUITE_P(EveryKind, RefusedKindTest,
                         ::testing::Values("TPanel", "TLabel", "TButton", "TEdit", "TMemo",
                                           "TComboBox", "TTimer"));

}  // namespace
