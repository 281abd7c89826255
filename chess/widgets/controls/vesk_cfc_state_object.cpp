/*
 * Reduces the seven conditions of a control to one visual state and ties each state to the setting
 * objects it names. One table, shared by the whole program, is scanned from the front and the
 * first hit wins; lookups that find nothing give the all-2 pattern. A state object holds a pattern
 * and a list of names, and ResolveSettings looks those names up in the pool its owning collection
 * points to. Reading a state restores only its data, so the pool must be filled and ResolveAll
 * called before the objects beside the names are used.
 */
#include "vesk_cfc_state_object.h"

#include "vesk_cfc_setting_object.h"

#include "vcl/filer.h"

#include <vector>

namespace widgets {

namespace {

// Built on the first call, so it can be used during static initialisation elsewhere. The eight
// patterns exclude one another: each later row demands 2 wherever an earlier row has claimed the
// condition with 1.
std::vector<TVeskStateEntry>& Table() {
    static std::vector<TVeskStateEntry> table = [] {
        // Focused, MouseAbove, Down, Modified, ReadOnly, WrongData, Disabled.
        return std::vector<TVeskStateEntry>{
            {{0, 0, 0, 0, 0, 0, 1}, "Disabled"}, {{0, 0, 0, 0, 0, 1, 2}, "Error"},
            {{1, 0, 0, 0, 0, 2, 2}, "Focused"},  {{2, 0, 0, 0, 1, 2, 2}, "ReadOnly"},
            {{2, 1, 0, 0, 2, 2, 2}, "Hot"},      {{2, 2, 1, 0, 2, 2, 2}, "Pressed"},
            {{2, 2, 2, 1, 2, 2, 2}, "Modified"}, {{2, 2, 2, 2, 2, 2, 2}, "Normal"},
        };
    }();
    return table;
}

// Has to stay equal to the table's Normal row, because the fallbacks return it without consulting
// the table.
constexpr TVeskStatePattern kNormal{2, 2, 2, 2, 2, 2, 2};

} // namespace

// The names follow the enumeration order, and Condition is used as an unchecked index.
const char* StateConditionName(TVeskStateCondition Condition) {
    static const char* const names[] = {"Focused",  "MouseAbove", "Down",    "Modified",
                                        "ReadOnly", "WrongData",  "Disabled"};
    return names[Condition];
}

// Appends behind Normal without a duplicate check; with an equal pattern or name the earlier entry
// keeps winning the lookups.
void AddStateEntry(const TVeskStatePattern& Pattern, const std::string& Name) {
    Table().push_back({Pattern, Name});
}

int StateEntryCount() {
    return static_cast<int>(Table().size());
}

// The reference points into the vector, so it must not be kept across AddStateEntry, which may
// move the entries.
const TVeskStateEntry& GetStateEntry(int Index) {
    if (Index < 0 || Index >= StateEntryCount())
        throw vcl::EListError(vcl::Format("List index out of bounds (%d)", Index));
    return Table()[static_cast<size_t>(Index)];
}

bool SamePattern(const TVeskStatePattern& A, const TVeskStatePattern& B) {
    return A == B;
}

// Compares bytes exactly, so 0 is no wildcard here: {1,0,0,0,0,1,2} gives Normal although Error's
// pattern would fit it in MatchState.
TVeskStatePattern FindStatePattern(const TVeskStatePattern& Pattern) {
    for (const TVeskStateEntry& entry : Table())
        if (SamePattern(entry.Pattern, Pattern))
            return entry.Pattern;
    return kNormal;
}

// Mouse above and button down give {2,1,1,2,2,2,2}; the first four rows fail and Hot fits, since
// its Down byte is 0. The result is the row's own pattern, zeros included, so it can be compared
// with a state object's Kind.
TVeskStatePattern MatchState(const TVeskStateConditions& Conditions) {
    TVeskStatePattern bytes{};
    for (int i = 0; i < kStateConditionCount; ++i)
        bytes[i] = Conditions[i] ? 1 : 2;
    for (const TVeskStateEntry& entry : Table()) {
        bool matches = true;
        for (int i = 0; i < kStateConditionCount && matches; ++i)
            matches = entry.Pattern[i] == 0 || entry.Pattern[i] == bytes[i];
        if (matches)
            return entry.Pattern;
    }
    return kNormal;
}

TVeskStatePattern StatePatternOf(const std::string& Name) {
    for (const TVeskStateEntry& entry : Table())
        if (entry.Name == Name)
            return entry.Pattern;
    return kNormal;
}

TVeskCFCStateObject::TVeskCFCStateObject(vcl::TCollection* Collection)
    : vcl::TCollectionItem(Collection), settings_(std::make_unique<vcl::TStringList>()) {}

TVeskCFCStateObject::~TVeskCFCStateObject() = default;

void TVeskCFCStateObject::SetSettings(vcl::TStrings* Value) {
    settings_->Assign(Value);
}

TVeskCFCSettingObjects* TVeskCFCStateObject::SettingObjects() const {
    auto* states = dynamic_cast<TVeskCFCStateObjects*>(Collection());
    return states != nullptr ? states->SettingObjects() : nullptr;
}

// Runs backwards because Delete moves the later lines down. Without a pool every line is deleted
// and the names are lost, so the pool has to be set first.
void TVeskCFCStateObject::ResolveSettings() {
    TVeskCFCSettingObjects* objects = SettingObjects();
    for (int i = settings_->Count() - 1; i >= 0; --i) {
        const int entry = objects != nullptr ? objects->IndexOfName(settings_->Get(i)) : -1;
        if (entry >= 0)
            settings_->PutObject(i, objects->GetObject(entry));
        else
            settings_->Delete(i);
    }
}

void TVeskCFCStateObject::Assign(vcl::TPersistent* Source) {
    auto* source = dynamic_cast<TVeskCFCStateObject*>(Source);
    if (source == nullptr) {
        vcl::TCollectionItem::Assign(Source);
        return;
    }
    settings_->Assign(source->settings_.get());
    kind_ = source->kind_;
    // Comes last so that the lines point into this collection's pool, which may differ from the
    // source's.
    ResolveSettings();
}

void TVeskCFCStateObject::DefineProperties(vcl::TFiler& Filer) {
    Filer.DefineProperty(
        "Kind",
        [this](vcl::TReader& r) {
            // A short list leaves its remaining bytes 0: reading just 2, 1 gives {2,1,0,0,0,0,0},
            // which is in no built-in row and so becomes Normal. Values after the seventh are
            // still read, to reach the end of the list.
            TVeskStatePattern pattern{};
            int count = 0;
            r.ReadListBegin();
            while (!r.EndOfList()) {
                const int32_t value = r.ReadInteger();
                // A value no pattern byte can have keeps the pattern out of the table.
                if (count < kStateConditionCount)
                    pattern[count] = value >= 0 && value <= 2 ? static_cast<uint8_t>(value) : 0xFF;
                ++count;
            }
            r.ReadListEnd();
            kind_ = FindStatePattern(pattern);
        },
        [this](vcl::TWriter& w) {
            w.WriteListBegin();
            for (uint8_t b : kind_)
                w.WriteInteger(b);
            w.WriteListEnd();
        },
        true);
    Filer.DefineObject("Settings", settings_.get());
}

TVeskCFCStateObjects::TVeskCFCStateObjects(vcl::TPersistent* Controller)
    : TVeskCollection(Controller, vcl::CollectionItemClass<TVeskCFCStateObject>()) {}

TVeskCFCStateObject* TVeskCFCStateObjects::Items(int Index) const {
    return static_cast<TVeskCFCStateObject*>(TVeskCollection::Items(Index));
}

TVeskCFCStateObject* TVeskCFCStateObjects::Add() {
    return static_cast<TVeskCFCStateObject*>(TVeskCollection::Add());
}

// Needed again whenever the pool's objects are replaced, as the lines hold plain pointers to them.
void TVeskCFCStateObjects::ResolveAll() {
    for (int i = 0; i < Count(); ++i)
        Items(i)->ResolveSettings();
}

} // namespace widgets
