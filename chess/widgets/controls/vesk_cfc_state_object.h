// The states of a face controller: the global state table (which combinations of the
// seven conditions make which state, in priority order) and the state objects, each a
// pattern with the names of the setting objects that apply in it.
#pragma once

#include "widgets/foundation/vesk_base.h"

#include "vcl/string_list.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace widgets {

class TVeskCFCSettingObjects;

// The conditions in their fixed order.
enum TVeskStateCondition : uint8_t {
    scFocused,
    scMouseAbove,
    scDown,
    scModified,
    scReadOnly,
    scWrongData,
    scDisabled
};
constexpr int kStateConditionCount = 7;
// "Focused", "MouseAbove", "Down", "Modified", "ReadOnly", "WrongData", "Disabled".
const char* StateConditionName(TVeskStateCondition Condition);

// One byte per condition: 0 does not matter, 1 must hold, 2 must not hold.
using TVeskStatePattern = std::array<uint8_t, kStateConditionCount>;
using TVeskStateConditions = std::array<bool, kStateConditionCount>;

struct TVeskStateEntry {
    TVeskStatePattern Pattern{};
    std::string Name;
};

// The global table, made once with the eight states Disabled, Error, Focused, ReadOnly,
// Hot, Pressed, Modified and Normal, in that order of priority.
void AddStateEntry(const TVeskStatePattern& Pattern, const std::string& Name);
int StateEntryCount();
// EListError outside 0 .. StateEntryCount() − 1.
const TVeskStateEntry& GetStateEntry(int Index);
bool SamePattern(const TVeskStatePattern& A, const TVeskStatePattern& B);
// The first table entry equal to Pattern, else Normal's pattern.
TVeskStatePattern FindStatePattern(const TVeskStatePattern& Pattern);
// The pattern of the first table entry whose bytes are 0 or equal to the conditions
// (True 1, False 2).
TVeskStatePattern MatchState(const TVeskStateConditions& Conditions);
// The pattern of a state of the table by name ("Hot"); Normal's for an unknown name.
TVeskStatePattern StatePatternOf(const std::string& Name);

class TVeskCFCStateObject : public vcl::TCollectionItem {
public:
    explicit TVeskCFCStateObject(vcl::TCollection* Collection);
    ~TVeskCFCStateObject() override;

    const TVeskStatePattern& Kind() const { return kind_; }
    void SetKind(const TVeskStatePattern& Value) { kind_ = Value; }
    // Names of setting objects; once resolved each line's object is that setting object
    // (not owned).
    vcl::TStringList* Settings() const { return settings_.get(); }
    void SetSettings(vcl::TStrings* Value);

    // Points each line at the setting object of its name; a line without one is deleted.
    void ResolveSettings();

    // From another state object: names and Kind, then resolved here.
    void Assign(vcl::TPersistent* Source) override;
    // "Kind" (the seven bytes as a list of integers; read: the first seven, a pattern
    // outside the table becomes Normal's) and "Settings".
    void DefineProperties(vcl::TFiler& Filer) override;

private:
    TVeskCFCSettingObjects* SettingObjects() const;

    TVeskStatePattern kind_{};
    std::unique_ptr<vcl::TStringList> settings_;
};

class TVeskCFCStateObjects : public TVeskCollection {
public:
    explicit TVeskCFCStateObjects(vcl::TPersistent* Controller);

    TVeskCFCStateObject* Items(int Index) const;
    TVeskCFCStateObject* Add();
    TVeskCFCSettingObjects* SettingObjects() const { return settingObjects_; }
    void SetSettingObjects(TVeskCFCSettingObjects* Value) { settingObjects_ = Value; }
    // ResolveSettings of every state in order.
    void ResolveAll();

protected:
    void Update(vcl::TCollectionItem*) override {}

private:
    TVeskCFCSettingObjects* settingObjects_ = nullptr;
};

} // namespace widgets
