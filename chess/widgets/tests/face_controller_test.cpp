// The face controller: matching a control's conditions to a state, the lookups with their
// fallbacks, the setting pool, the states' Kind and names, and streaming.
#include "property_stream.h"

#include "widgets/controls/vesk_face_controller.h"
#include "widgets/foundation/vesk_3d_caption.h"
#include "widgets/foundation/vesk_bevel.h"
#include "widgets/foundation/vesk_fill_object.h"

#include "os/log.h"
#include "vcl/class_registry.h"
#include "vcl/filer.h"
#include "vcl/forms.h"
#include "vcl/streams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace widgets;

namespace {

// A control double that answers the condition interfaces it is told to.
class FaceProbe : public vcl::TComponent,
                  public IVeskFaceControl,
                  public IVeskPressedState,
                  public IVeskEditState {
public:
    FaceProbe(bool Face, bool Pressed, bool Edit)
        : vcl::TComponent(nullptr), face_(Face), pressed_(Pressed), edit_(Edit) {}

    // Each flag opens one interface, so a probe can implement an interface in C++ and still deny
    // it to whoever asks. Obj is cleared first and the result code is derived from it, so a
    // refused or unknown IID gives null together with E_NOINTERFACE.
    vcl::HRESULT QueryInterface(const vcl::TGUID& IID, void** Obj) override {
        *Obj = nullptr;
        // The cast picks the base subobject before it is stored as void*. With several bases their
        // addresses differ, and a plain this would give the caller the wrong vtable.
        if (face_ && vcl::IsEqualGUID(IID, IID_IVeskFaceControl))
            *Obj = static_cast<IVeskFaceControl*>(this);
        else if (pressed_ && vcl::IsEqualGUID(IID, IID_IVeskPressedState))
            *Obj = static_cast<IVeskPressedState*>(this);
        else if (edit_ && vcl::IsEqualGUID(IID, IID_IVeskEditState))
            *Obj = static_cast<IVeskEditState*>(this);
        return *Obj != nullptr ? vcl::S_OK : vcl::E_NOINTERFACE;
    }
    // No references are counted, so probes can live on the stack and are never deleted through an
    // interface.
    int32_t _AddRef() override { return -1; }
    int32_t _Release() override { return -1; }

    bool FaceFocused() override { return c[scFocused]; }
    bool FaceMouseAbove() override { return c[scMouseAbove]; }
    bool FaceTransparent() override { return transparent; }
    bool FaceUseXP() override { return true; }
    bool FaceCtlXP() override { return ctlXP; }
    bool FaceCtl3D() override { return true; }
    // The interface reports enabled while the test table stores scDisabled, hence the negation.
    bool FaceEnabled() override { return !c[scDisabled]; }
    // Teal is used by no colour object in these tests, so a lookup that returns it must have asked
    // the control.
    vcl::TColor FaceColor() override { return vcl::clTeal; }
    bool StatePressed() override { return c[scDown]; }
    bool StateModified() override { return c[scModified]; }
    bool StateReadOnly() override { return c[scReadOnly]; }
    bool StateWrongData() override { return c[scWrongData]; }

    // All conditions start false, which matches Normal until a test sets some.
    TVeskStateConditions c{};
    bool transparent = true;
    bool ctlXP = false;

private:
    bool face_, pressed_, edit_;
};

// Translates a pattern back into its table name by a linear search, so that a failed expectation
// prints readable state names instead of bytes.
std::string StateName(const TVeskStatePattern& Pattern) {
    for (int i = 0; i < StateEntryCount(); ++i)
        if (SamePattern(GetStateEntry(i).Pattern, Pattern))
            return GetStateEntry(i).Name;
    // A pattern outside the table gives a name that no expectation uses, so it shows up as an
    // ordinary mismatch.
    return "?";
}

// Conditions that are not listed stay false. The result replaces a probe's whole set, so nothing
// is left over from an earlier step of the test.
TVeskStateConditions With(std::initializer_list<TVeskStateCondition> Set) {
    TVeskStateConditions c{};
    for (TVeskStateCondition s : Set)
        c[s] = true;
    return c;
}

// Each row with several conditions sets a winner against states of lower priority. Together they
// fix Disabled over Error over Focused over Hot over Pressed over Modified, and ReadOnly over Hot.
// With nothing set the match ends at Normal.
TEST(FaceStates, HighestPriorityStateWins) {
    const struct {
        std::initializer_list<TVeskStateCondition> conditions;
        const char* state;
    } cases[] = {
        {{scFocused, scMouseAbove}, "Focused"},
        {{scDisabled, scFocused, scWrongData}, "Disabled"},
        {{scWrongData, scFocused}, "Error"},
        {{scReadOnly, scMouseAbove}, "ReadOnly"},
        {{scMouseAbove, scDown}, "Hot"},
        {{scDown, scModified}, "Pressed"},
        {{scModified}, "Modified"},
        {{}, "Normal"},
    };
    for (const auto& c : cases) {
        // All three interfaces are answered here, so every condition in the row can reach the
        // match and priority alone decides.
        FaceProbe probe(true, true, true);
        probe.c = With(c.conditions);
        EXPECT_EQ(StateName(MatchState(FaceConditions(&probe))), c.state);
    }
}

TEST(FaceStates, ConditionsWithoutTheirInterfaceAreFalse) {
    // This probe answers IVeskFaceControl alone. The pressed condition comes through
    // IVeskPressedState and the modified, read-only and wrong-data ones through IVeskEditState, so
    // the four set below must not be seen.
    FaceProbe plain(true, false, false);
    plain.c = With({scDown, scModified, scReadOnly, scWrongData});
    EXPECT_EQ(StateName(MatchState(FaceConditions(&plain))), "Normal");
    // Mouse-above comes through the face interface, which this probe does answer. It shows that
    // the other conditions were left out one by one and that the probe was not ignored as a whole.
    plain.c[scMouseAbove] = true;
    EXPECT_EQ(StateName(MatchState(FaceConditions(&plain))), "Hot");

    // Without the face interface even disabled and focused cannot be asked for. The result is the
    // same as for a null control, which must be accepted too.
    FaceProbe nothing(false, false, false);
    nothing.c = With({scDisabled, scFocused});
    EXPECT_EQ(StateName(MatchState(FaceConditions(&nothing))), "Normal");
    EXPECT_EQ(StateName(MatchState(FaceConditions(nullptr))), "Normal");
}

// A controller with a Hot state (font, colour, control settings, bevel) and a Focused
// state (an FX caption, a fill, effects).
class FaceControllerTest : public ::testing::Test {
protected:
    // The pool is filled before the states are added, because AddState resolves names against it
    // at once. In the other order every name would count as missing and be dropped.
    void SetUp() override {
        TVeskCFCSettingObjects* pool = controller.SettingObjects();
        font = new vcl::TFont;
        font->SetColor(vcl::clRed);
        pool->Add(font, "HotFont");
        color = new TVeskColorObject;
        color->SetColor(vcl::clYellow);
        pool->Add(color, "");
        ctl = new TVeskCtlSettings;
        pool->Add(ctl, "");
        pool->Add(new TVeskBevel, "Frame");
        pool->Add(new TVeskFxCaption, "Caption");
        pool->Add(new TVeskFillObject, "Fill");
        pool->Add(new TVeskBitmapEffectObject, "Effects");
        // The two names ending in 0 follow the pool's own scheme of class name plus the first free
        // number. Hot becomes state 0 and Focused state 1, and the tests rely on these positions.
        AddState("Hot", {"HotFont", "TVeskColorObject0", "TVeskCtlSettings0", "Frame"});
        // No object called Missing is in the pool, so resolving must leave three of these four
        // names.
        AddState("Focused", {"Caption", "Fill", "Effects", "Missing"});
    }
    // The settings list takes plain names. They are tied to pool objects in the last step, so
    // ResolveSettings has to follow the adds.
    void AddState(const std::string& Name, std::initializer_list<std::string> Settings) {
        TVeskCFCStateObject* state = controller.States()->Add();
        state->SetKind(StatePatternOf(Name));
        for (const std::string& s : Settings)
            state->Settings()->Add(s);
        state->ResolveSettings();
    }

    TVeskFaceController controller{nullptr};
    vcl::TFont* font = nullptr;
    TVeskColorObject* color = nullptr;
    TVeskCtlSettings* ctl = nullptr;
};

// Hot and Focused hold different kinds of settings, so each lookup shows which state was chosen:
// what one state offers, the other must answer with null.
TEST_F(FaceControllerTest, LookupsFollowTheCurrentState) {
    FaceProbe probe(true, false, false);
    probe.c = With({scMouseAbove});
    // The same entry object is expected, not an equal one, so the pointers are compared.
    EXPECT_EQ(controller.CurrentState(&probe), controller.States()->Items(0));
    EXPECT_EQ(controller.StateFont(&probe), font);
    EXPECT_EQ(controller.StateColor(&probe), vcl::clYellow);
    EXPECT_FALSE(controller.StateTransparent(&probe)); // the setting, not the control's True
    EXPECT_TRUE(controller.StateCtlXP(&probe));        // the setting's default
    EXPECT_NE(controller.StateBevel(&probe), nullptr);
    // Hot lists a bevel but no caption, and a kind of setting the state lacks gives null.
    EXPECT_EQ(controller.StateFont3D(&probe), nullptr);

    // The mouse stays above while the focus is added. Focused has the higher priority, so the
    // lookups must leave Hot.
    probe.c = With({scFocused, scMouseAbove});
    // A TVeskFxCaption counts as a 3D caption; the name without object was dropped.
    EXPECT_NE(dynamic_cast<TVeskFxCaption*>(controller.StateFont3D(&probe)), nullptr);
    EXPECT_NE(controller.StateFillObject(&probe), nullptr);
    EXPECT_NE(controller.StateBackFX(&probe), nullptr);
    EXPECT_EQ(controller.States()->Items(1)->Settings()->Count(), 3);
    // Hot has a font and its condition still holds, but the lookups read the settings of the one
    // current state and do not merge in those of a lower one.
    EXPECT_EQ(controller.StateFont(&probe), nullptr);
}

// Lookups that return an object give null when the state has no entry, while lookups that return a
// value ask the control instead.
TEST_F(FaceControllerTest, StateWithoutEntryFallsBackToTheControl) {
    FaceProbe probe(true, false, false);
    // The probe's default is false, so the true expected further down can be traced to the
    // control's answer.
    probe.ctlXP = true;
    EXPECT_EQ(controller.CurrentState(&probe), nullptr); // Normal is not defined
    EXPECT_EQ(controller.StateFont(&probe), nullptr);
    EXPECT_EQ(controller.StateBevel(&probe), nullptr);
    EXPECT_EQ(controller.StateFillObject(&probe), nullptr);
    EXPECT_TRUE(controller.StateTransparent(&probe));
    EXPECT_EQ(controller.StateColor(&probe), vcl::clTeal);
    EXPECT_TRUE(controller.StateCtlXP(&probe));
    EXPECT_TRUE(controller.StateCtl3D(&probe));
    EXPECT_TRUE(controller.StateUseXP(&probe));
    // With no face interface there is nobody to ask, and fixed defaults apply. The probe's own
    // members would say teal and transparent, so the background colour and false cannot have come
    // from it.
    FaceProbe nothing(false, false, false);
    EXPECT_EQ(controller.StateColor(&nothing), vcl::clBackground);
    EXPECT_FALSE(controller.StateTransparent(&nothing));
}

// States refer to settings by name, and a name may outlive its object. Removing from the pool
// leaves the states' lists alone; the resolve step is what clears dead names.
TEST_F(FaceControllerTest, RemovedSettingLeavesLinesUntilResolved) {
    ASSERT_EQ(controller.States()->Items(0)->Settings()->Count(), 4);
    // Remove returns the index the object had, here 0 as the first one added, and -1 once the
    // object is no longer in the pool.
    EXPECT_EQ(controller.SettingObjects()->Remove(font), 0);
    EXPECT_EQ(controller.SettingObjects()->Remove(font), -1);
    EXPECT_EQ(controller.States()->Items(0)->Settings()->Count(), 4);
    // ResolveAll checks each state's names against the pool again: Hot goes from four names to
    // three because HotFont has no object any more.
    controller.States()->ResolveAll();
    EXPECT_EQ(controller.States()->Items(0)->Settings()->IndexOf("HotFont"), -1);
    EXPECT_EQ(controller.States()->Items(0)->Settings()->Count(), 3);
}

// The copy needs its own setting objects, with its states resolved to those. States that still led
// to the source's objects would depend on the source's pool.
TEST_F(FaceControllerTest, AssignCopiesSettingsAndResolvesToTheCopies) {
    TVeskFaceController copy(nullptr);
    copy.Assign(&controller);
    // Seven is the number of objects SetUp adds. The name Missing never had an object and adds
    // nothing.
    ASSERT_EQ(copy.SettingObjects()->Count(), 7);
    FaceProbe probe(true, false, false);
    probe.c = With({scMouseAbove});
    vcl::TFont* copied = copy.StateFont(&probe);
    ASSERT_NE(copied, nullptr);
    // A different address with the same colour proves a real copy rather than a shared pointer.
    EXPECT_NE(copied, font);
    EXPECT_EQ(copied->Color(), vcl::clRed);
    EXPECT_EQ(copy.StateColor(&probe), vcl::clYellow);
}

TEST(FaceSettingObjects, NamesAndEntries) {
    TVeskCFCSettingObjects pool(nullptr);
    // A null object is refused with -1 and takes no slot, as the third font below still gets index
    // 2.
    EXPECT_EQ(pool.Add(nullptr, "x"), -1);
    pool.Add(new vcl::TFont, "TFont0");
    pool.Add(new vcl::TFont, "TFont1");
    // TFont0 and TFont1 are taken, so the first free number is 2.
    EXPECT_EQ(pool.UniqueName("TFont"), "TFont2");
    EXPECT_EQ(pool.Add(new vcl::TFont, ""), 2);
    EXPECT_EQ(pool.GetName(2), "TFont2");
    // Name lookups ignore case: tfont1 finds TFont1 at index 1.
    EXPECT_EQ(pool.IndexOfName("tfont1"), 1);
    // The factory knows setting classes alone and answers null for others. Callers have to test
    // for null before using the result.
    EXPECT_EQ(TVeskCFCSettingObjects::CreateSettingObject("TButton"), nullptr);
    // The created object belongs to the caller until it is put into a pool, so the test holds it
    // in a unique_ptr.
    std::unique_ptr<vcl::TPersistent> made(TVeskCFCSettingObjects::CreateSettingObject("TVeskCtlSettings"));
    auto* settings = dynamic_cast<TVeskCtlSettings*>(made.get());
    ASSERT_NE(settings, nullptr);
    // The summary of a fresh object also fixes the defaults, not transparent and CtlXP on, which
    // the Hot state's lookups rely on.
    EXPECT_EQ(settings->GetSummaryText(), "Transp.: False, CtlXP: True");
    TVeskColorObject color;
    EXPECT_EQ(color.GetSummaryText(), "clBtnFace");
    pool.Clear();
    EXPECT_EQ(pool.Count(), 0);
}

// Writes a state's "Kind" as Values and reads it into a fresh state.
TVeskStatePattern KindFromStream(const std::vector<int>& Values) {
    // The property is written by hand because a real state could not produce the wrong lengths and
    // values these tests need.
    vcl::TMemoryStream stream;
    {
        // The writer's block ends before the stream is rewound, so writer and reader never work on
        // the stream at the same time.
        vcl::TWriter w(stream);
        w.WritePropName("Kind");
        w.WriteListBegin();
        for (int v : Values)
            w.WriteInteger(v);
        // The first list end closes the values and the second closes the property list, which is
        // where ReadProperties stops.
        w.WriteListEnd();
        w.WriteListEnd();
    }
    stream.SetPosition(0);
    TVeskCFCStateObjects states(nullptr);
    TVeskCFCStateObject* state = states.Add();
    vcl::TReader r(stream);
    r.ReadProperties(state);
    // The pattern is returned by value, since the state goes away with its collection at the end
    // of this function.
    return state->Kind();
}

// A stored kind is accepted if its first seven values form a pattern from the state table. Surplus
// values, here the two nines, are read and ignored. Seven values that match no entry give Normal,
// and so does a list that is too short.
TEST(FaceStates, KindKeepsSevenBytesOfATableState) {
    EXPECT_EQ(StateName(KindFromStream({2, 1, 0, 0, 2, 2, 2, 9, 9})), "Hot");
    EXPECT_EQ(StateName(KindFromStream({1, 1, 1, 1, 1, 1, 1})), "Normal");
    // Cut to one byte, 257 would become 257 - 256 = 1 and could pass for another state's pattern,
    // so the range has to be respected before narrowing.
    EXPECT_EQ(StateName(KindFromStream({0, 0, 0, 0, 0, 0, 257})), "Normal"); // not Disabled
    EXPECT_EQ(StateName(KindFromStream({0, 0})), "Normal");
}

// A pool stream holding a TFont, an entry of a class that is no setting class, and a
// colour object, in the framework's component format.
void WritePoolWithUnknownClass(vcl::TStream& Stream) {
    vcl::TWriter w(Stream);
    // The order of the writes is the format: signature, class name, component name, the properties
    // up to a list end, then the children up to another list end.
    w.WriteSignature();
    w.WriteStr("TVeskCFCSettingObjects");
    w.WriteStr("");
    w.WritePropName("Settings");
    w.WriteListBegin();
    // An entry is two lists in a row, the class and name first and the object's properties second.
    // Props writes bare name and value pairs, as the closing mark is written here.
    auto entry = [&](const std::string& Class, const std::string& Name, const std::function<void()>& Props) {
        w.WriteListBegin();
        w.WriteString(Class);
        w.WriteString(Name);
        w.WriteListEnd();
        w.WriteListBegin();
        Props();
        w.WriteListEnd();
    };
    entry("TFont", "Big", [&] {
        w.WritePropName("Height");
        w.WriteInteger(-20);
    });
    // The unknown entry holds a number and a nested list. To skip it the reader must step over
    // whole values: stopping at the first list end would take the end of Parts for the end of the
    // entry.
    entry("TGadget", "Odd", [&] {
        w.WritePropName("Size");
        w.WriteInteger(5);
        w.WritePropName("Parts");
        w.WriteListBegin();
        w.WriteString("a");
        w.WriteListEnd();
    });
    // A known entry comes after the unknown one, so a reader that lost its place would fail here.
    entry("TVeskColorObject", "Back", [&] {
        w.WritePropName("Color");
        w.WriteIdent("clNavy");
    });
    w.WriteListEnd();
    w.WriteListEnd(); // end of properties
    w.WriteListEnd(); // no children
}

TEST(FaceSettingObjects, UnknownClassIsDroppedAndTheStreamStaysInStep) {
    vcl::TMemoryStream stream;
    WritePoolWithUnknownClass(stream);
    stream.SetPosition(0);
    std::vector<std::string> log;
    // The sink is global and refers to the local vector, so it must be taken off before this test
    // returns.
    os::SetLogSink([&](std::string_view line) { log.emplace_back(line); });
    TVeskCFCSettingObjects pool(nullptr);
    pool.LoadFromStream(stream);
    // The sink is reset ahead of the first ASSERT, because a failing ASSERT returns from the test
    // at once and would leave it pointing at a dead vector.
    os::SetLogSink(nullptr);
    // The dropped entry leaves no gap, so Back moves up to index 1. The static_casts below rely on
    // this count and order.
    ASSERT_EQ(pool.Count(), 2);
    EXPECT_EQ(pool.GetName(0), "Big");
    EXPECT_EQ(static_cast<vcl::TFont*>(pool.GetObject(0))->Height(), -20);
    EXPECT_EQ(pool.GetName(1), "Back");
    EXPECT_EQ(static_cast<TVeskColorObject*>(pool.GetObject(1))->Color(), vcl::clNavy);
    // Ending exactly at the stream's size shows that the closing marks were consumed as well.
    EXPECT_EQ(stream.Position(), stream.Size());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("TGadget"), std::string::npos);
}

TEST(FaceControllerStream, SettingsAndStatesSurviveAFormStream) {
    // A static initialiser runs once per process, so repeated runs of the test register the class
    // a single time. The reader needs the registration to create the controller from its class
    // name.
    static const bool registered = [] {
        vcl::RegisterClass<TVeskFaceController>();
        return true;
    }();
    (void)registered;
    vcl::TForm form(nullptr);
    form.SetName("Form1");
    auto* controller = new TVeskFaceController(&form);
    // The name is how the test finds the controller again in the form that was read.
    controller->SetName("Faces");
    auto* font = new vcl::TFont;
    font->SetSize(14);
    controller->SettingObjects()->Add(font, "Big");
    auto* fx = new TVeskBitmapEffectObject;
    fx->SetByIndex(TVeskBitmapEffectObject::fxGrayScale, true);
    controller->SettingObjects()->Add(fx, "Gray");
    TVeskCFCStateObject* disabled = controller->States()->Add();
    disabled->SetKind(StatePatternOf("Disabled"));
    // The state lists its settings in the opposite order to the pool, so a link made by position
    // instead of by name would go wrong.
    disabled->Settings()->Add("Gray");
    disabled->Settings()->Add("Big");
    disabled->ResolveSettings();

    vcl::TForm copy(nullptr);
    widgets::testing::CopyComponentThroughStream(form, copy);
    auto* read = dynamic_cast<TVeskFaceController*>(copy.FindComponent("Faces"));
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->SettingObjects()->Count(), 2);
    ASSERT_EQ(read->States()->Count(), 1);
    EXPECT_EQ(StateName(read->States()->Items(0)->Kind()), "Disabled");
    // Disabled is read through the face interface, so the other two interfaces are not needed.
    FaceProbe probe(true, false, false);
    probe.c = With({scDisabled});
    // The test does not resolve the loaded state itself, so finding the font means that loading
    // has already tied the names to the new pool.
    ASSERT_NE(read->StateFont(&probe), nullptr);
    EXPECT_EQ(read->StateFont(&probe)->Size(), 14);
    ASSERT_NE(read->StateBackFX(&probe), nullptr);
    EXPECT_TRUE(read->StateBackFX(&probe)->GrayScale());
}

} // namespace
