/*
 * Keeps lists of text lines with an optional object beside each line, and converts them to and
 * from plain text, comma text, name=value pairs, streams and component data. The base class writes
 * these operations in terms of a few virtual primitives such as Get, Insert and Delete, while
 * TStringList supplies vector storage, sorting, duplicate rules and object ownership. Edits in
 * TStringList run between Changing and Changed. BeginUpdate and EndUpdate nest, and fold the
 * notices of a batch into one pair.
 */
#include "vcl/string_list.h"

#include "vcl/filer.h"
#include "vcl/streams.h"

#include <algorithm>
#include <numeric>

namespace vcl {

// ---- TStrings ----

void TStrings::Error(const char* Message, int Data) const {
    throw EStringListError(Format(Message, Data));
}

void TStrings::Put(int Index, const std::string& S) {
    // The object is fetched first because Delete drops it along with the line. A list that can
    // replace text in place overrides this.
    TObject* object = GetObject(Index);
    BeginUpdate();
    Delete(Index);
    InsertObject(Index, S, object);
    EndUpdate();
}

TObject* TStrings::GetObject(int) const {
    return nullptr;
}

// A list without object storage ignores objects, matching GetObject's nullptr.
void TStrings::PutObject(int, TObject*) {}

void TStrings::InsertObject(int Index, const std::string& S, TObject* AObject) {
    Insert(Index, S);
    PutObject(Index, AObject);
}

int TStrings::Add(const std::string& S) {
    const int index = Count();
    Insert(index, S);
    return index;
}

// Uses the index Add answers, not the end: a sorted list may put the line anywhere, and with
// dupIgnore it can be a line that was already there.
int TStrings::AddObject(const std::string& S, TObject* AObject) {
    const int index = Add(S);
    PutObject(index, AObject);
    return index;
}

void TStrings::AddStrings(const TStrings& Strings) {
    BeginUpdate();
    for (int i = 0; i < Strings.Count(); ++i)
        AddObject(Strings.Get(i), Strings.GetObject(i));
    EndUpdate();
}

int TStrings::CompareStrings(const std::string& S1, const std::string& S2) const {
    return CompareText(S1, S2);
}

// Linear search for the first match. CompareStrings is virtual, so a descendant's case rule
// applies here and in IndexOfName.
int TStrings::IndexOf(const std::string& S) const {
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(Get(i), S) == 0)
            return i;
    return -1;
}

int TStrings::IndexOfObject(TObject* AObject) const {
    for (int i = 0; i < Count(); ++i)
        if (GetObject(i) == AObject)
            return i;
    return -1;
}

void TStrings::Exchange(int Index1, int Index2) {
    BeginUpdate();
    // Both parts of the first line are saved before the Put below overwrites it.
    const std::string s1 = Get(Index1);
    TObject* o1 = GetObject(Index1);
    Put(Index1, Get(Index2));
    PutObject(Index1, GetObject(Index2));
    Put(Index2, s1);
    PutObject(Index2, o1);
    EndUpdate();
}

// NewIndex counts positions after the line has been taken out. Moving 0 to 2 in A, B, C, D first
// leaves B, C, D and then gives B, C, A, D.
void TStrings::Move(int CurIndex, int NewIndex) {
    if (CurIndex == NewIndex)
        return;
    BeginUpdate();
    const std::string s = Get(CurIndex);
    TObject* o = GetObject(CurIndex);
    Delete(CurIndex);
    InsertObject(NewIndex, s, o);
    EndUpdate();
}

// The last line gets a line break too, so a single empty line gives "\r\n" and stays distinct from
// an empty list.
std::string TStrings::Text() const {
    std::string text;
    for (int i = 0; i < Count(); ++i)
        text += Get(i) + "\r\n";
    return text;
}

// Accepts CR, LF and CRLF, even mixed: "a\r\n\nb" gives "a", "" and "b". A break at the very end
// adds no further empty line, so the output of Text reads back with the same count.
void TStrings::SetText(const std::string& Value) {
    BeginUpdate();
    Clear();
    size_t start = 0;
    while (start < Value.size()) {
        const size_t end = Value.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            Add(Value.substr(start));
            break;
        }
        Add(Value.substr(start, end - start));
        start = end + 1;
        // Skips the LF of a CRLF pair, which would otherwise count as a second break and add an
        // empty line.
        if (Value[end] == '\r' && start < Value.size() && Value[start] == '\n')
            ++start;
    }
    EndUpdate();
}

// Splits at the first '=', as ValueFromIndex does: "a=b=c" has the name "a" and the value "b=c". A
// line without '=' gives an empty string for both.
std::string TStrings::Names(int Index) const {
    const std::string line = Get(Index);
    const size_t eq = line.find('=');
    return eq == std::string::npos ? std::string() : line.substr(0, eq);
}

std::string TStrings::ValueFromIndex(int Index) const {
    const std::string line = Get(Index);
    const size_t eq = line.find('=');
    return eq == std::string::npos ? std::string() : line.substr(eq + 1);
}

int TStrings::IndexOfName(const std::string& Name) const {
    for (int i = 0; i < Count(); ++i) {
        const std::string line = Get(i);
        const size_t eq = line.find('=');
        if (eq != std::string::npos && CompareStrings(line.substr(0, eq), Name) == 0)
            return i;
    }
    return -1;
}

// A missing name and a line "Name=" both give an empty string; IndexOfName tells them apart.
std::string TStrings::Values(const std::string& Name) const {
    const int index = IndexOfName(Name);
    return index < 0 ? std::string() : ValueFromIndex(index);
}

// An empty Value removes the line instead of storing "Name=". Otherwise the first line with that
// name is replaced, or a new one added.
void TStrings::SetValue(const std::string& Name, const std::string& Value) {
    const int index = IndexOfName(Name);
    if (Value.empty()) {
        if (index >= 0)
            Delete(index);
    } else if (index < 0) {
        Add(Name + "=" + Value);
    } else {
        Put(index, Name + "=" + Value);
    }
}

std::string TStrings::CommaText() const {
    std::string text;
    for (int i = 0; i < Count(); ++i) {
        const std::string s = Get(i);
        if (i > 0)
            text += ',';
        // Quotes go around items the parser would split or misread. An empty item is quoted so
        // that a list holding one empty line differs from an empty list. The items a b and c"d
        // become "a b","c""d".
        if (s.empty() || s.find_first_of(" ,\"\t") != std::string::npos) {
            text += '"';
            for (char c : s)
                text += c == '"' ? std::string("\"\"") : std::string(1, c);
            text += '"';
        } else {
            text += s;
        }
    }
    return text;
}

// Items are separated by a comma or by blanks, where a blank is any character up to the space. So
// a b,c gives three items, and a,,b has an empty one in the middle. Each round consumes at least
// one character, since an empty unquoted item occurs only in front of a comma.
void TStrings::SetCommaText(const std::string& Value) {
    BeginUpdate();
    Clear();
    size_t i = 0;
    auto skipBlanks = [&] {
        while (i < Value.size() && static_cast<unsigned char>(Value[i]) <= ' ')
            ++i;
    };
    skipBlanks();
    while (i < Value.size()) {
        std::string item;
        if (Value[i] == '"') {
            ++i;
            while (i < Value.size()) {
                if (Value[i] == '"') {
                    // A doubled quote stands for one quote inside the item; a single one closes
                    // it. Without a closing quote the item runs to the end of the text.
                    if (i + 1 < Value.size() && Value[i + 1] == '"') {
                        item += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += Value[i++];
            }
        } else {
            while (i < Value.size() && Value[i] != ',' && static_cast<unsigned char>(Value[i]) > ' ')
                item += Value[i++];
        }
        Add(item);
        skipBlanks();
        if (i < Value.size() && Value[i] == ',') {
            ++i;
            skipBlanks();
            // A comma at the end announces one more, empty item, which the loop condition would
            // otherwise drop: "a," gives "a" and "".
            if (i == Value.size())
                Add("");
        }
    }
    EndUpdate();
}

void TStrings::BeginUpdate() {
    // The state call comes before the increment, and in EndUpdate after the decrement, so
    // TStringList sees a count of 0 both times and its notices get through. Nested pairs in
    // between stay silent.
    if (updateCount_ == 0)
        SetUpdateState(true);
    ++updateCount_;
}

void TStrings::EndUpdate() {
    if (updateCount_ > 0 && --updateCount_ == 0)
        SetUpdateState(false);
}

void TStrings::SetUpdateState(bool) {}

void TStrings::LoadFromStream(TStream& Stream) {
    // Reads from the current position to the end, without rewinding the stream first.
    const int64_t size = Stream.Size() - Stream.Position();
    std::string text(static_cast<size_t>(std::max<int64_t>(size, 0)), '\0');
    Stream.ReadBuffer(text.data(), static_cast<int32_t>(text.size()));
    SetText(text);
}

void TStrings::SaveToStream(TStream& Stream) const {
    const std::string text = Text();
    Stream.WriteBuffer(text.data(), static_cast<int32_t>(text.size()));
}

void TStrings::LoadFromFile(const std::string& FileName) {
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(file);
}

void TStrings::SaveToFile(const std::string& FileName) const {
    const std::string text = Text();
    SaveBytesToFile(FileName, text.data(), text.size());
}

void TStrings::Assign(TPersistent* Source) {
    auto* source = dynamic_cast<TStrings*>(Source);
    if (source == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    // Without this test, Clear would empty the source before it is copied.
    if (source == this)
        return;
    BeginUpdate();
    Clear();
    AddStrings(*source);
    EndUpdate();
}

// Stores the lines under the name "Strings", with a flag telling whether there are any. Objects
// are not stored.
void TStrings::DefineProperties(TFiler& Filer) {
    Filer.DefineProperty(
        "Strings", [this](TReader& r) { ReadData(r); }, [this](TWriter& w) { WriteData(w); }, Count() > 0);
}

// Mirrors WriteData: list begin, strings, list end. The calls must stay in the same order on both
// sides.
void TStrings::ReadData(TReader& Reader) {
    Reader.ReadListBegin();
    BeginUpdate();
    Clear();
    while (!Reader.EndOfList())
        Add(Reader.ReadString());
    EndUpdate();
    Reader.ReadListEnd();
}

void TStrings::WriteData(TWriter& Writer) const {
    Writer.WriteListBegin();
    for (int i = 0; i < Count(); ++i)
        Writer.WriteString(Get(i));
    Writer.WriteListEnd();
}

// ---- TStringList ----

TStringList::~TStringList() {
    // The handlers are dropped first so that Clear, which is needed to free owned objects, does
    // not call them during destruction.
    OnChange = nullptr;
    OnChanging = nullptr;
    Clear();
}

// Limit is exclusive. Access passes Count(), while insertion passes Count() + 1, so with 3 lines
// index 3 is valid for inserting at the end but not for reading.
void TStringList::CheckIndex(int Index, int Limit) const {
    if (Index < 0 || Index >= Limit)
        Error("List index out of bounds (%d)", Index);
}

std::string TStringList::Get(int Index) const {
    CheckIndex(Index, Count());
    return items_[static_cast<size_t>(Index)].text;
}

void TStringList::Put(int Index, const std::string& S) {
    // New text in place could break the order that Find's binary search relies on.
    if (sorted_)
        throw EStringListError("Operation not allowed on sorted list");
    CheckIndex(Index, Count());
    Changing();
    items_[static_cast<size_t>(Index)].text = S;
    Changed();
}

TObject* TStringList::GetObject(int Index) const {
    CheckIndex(Index, Count());
    return items_[static_cast<size_t>(Index)].object;
}

void TStringList::PutObject(int Index, TObject* AObject) {
    CheckIndex(Index, Count());
    Changing();
    items_[static_cast<size_t>(Index)].object = AObject;
    Changed();
}

void TStringList::Insert(int Index, const std::string& S) {
    InsertObject(Index, S, nullptr);
}

void TStringList::InsertObject(int Index, const std::string& S, TObject* AObject) {
    if (sorted_)
        throw EStringListError("Operation not allowed on sorted list");
    CheckIndex(Index, Count() + 1);
    InsertItem(Index, S, AObject);
}

// Does no checks of its own: InsertObject has verified the index, and Add picks a position that
// keeps a sorted list in order.
void TStringList::InsertItem(int Index, const std::string& S, TObject* AObject) {
    Changing();
    items_.insert(items_.begin() + Index, Item{S, AObject});
    Changed();
}

int TStringList::Add(const std::string& S) {
    if (!sorted_) {
        InsertItem(Count(), S, nullptr);
        return Count() - 1;
    }
    int index = 0;
    // Find leaves index at the first equal line or, without a match, at the insertion point.
    // Adding "b" to a, b, b, c with duplicates accepted starts at 1, steps past both equals and
    // inserts at 3.
    if (Find(S, index)) {
        if (Duplicates == TDuplicates::dupIgnore)
            return index;
        if (Duplicates == TDuplicates::dupError)
            throw EStringListError("String list does not allow duplicates");
        while (index < Count() && CompareStrings(items_[static_cast<size_t>(index)].text, S) == 0)
            ++index; // duplicates go behind their equals
    }
    InsertItem(index, S, nullptr);
    return index;
}

void TStringList::Delete(int Index) {
    CheckIndex(Index, Count());
    Changing();
    // The pointer is saved before the erase and deleted after it, so the object's destructor runs
    // when the list no longer refers to it.
    TObject* object = items_[static_cast<size_t>(Index)].object;
    items_.erase(items_.begin() + Index);
    if (OwnsObjects)
        delete object;
    Changed();
}

void TStringList::Clear() {
    // Clearing an empty list sends no notices.
    if (items_.empty())
        return;
    Changing();
    std::vector<Item> old;
    // Swapping the items out first leaves the list already empty while the owned objects are
    // destroyed.
    old.swap(items_);
    if (OwnsObjects)
        for (Item& item : old)
            delete item.object;
    Changed();
}

int TStringList::IndexOf(const std::string& S) const {
    if (!sorted_)
        return TStrings::IndexOf(S);
    int index = 0;
    return Find(S, index) ? index : -1;
}

// Swaps text and object together under a single pair of notices, unlike the base version built
// from several Put calls.
void TStringList::Exchange(int Index1, int Index2) {
    CheckIndex(Index1, Count());
    CheckIndex(Index2, Count());
    Changing();
    std::swap(items_[static_cast<size_t>(Index1)], items_[static_cast<size_t>(Index2)]);
    Changed();
}

// Binary search; the lines must be ordered by CompareStrings. Without a match, Index is where S
// belongs: looking for "d" in a, c, e ends with low at 2, in front of "e". An empty list gives 0.
bool TStringList::Find(const std::string& S, int& Index) const {
    int low = 0;
    int high = Count() - 1;
    bool found = false;
    while (low <= high) {
        const int mid = (low + high) / 2;
        const int c = CompareStrings(items_[static_cast<size_t>(mid)].text, S);
        if (c < 0) {
            low = mid + 1;
        } else {
            high = mid - 1;
            if (c == 0)
                found = true; // keep going left to the first equal line
        }
    }
    Index = low;
    return found;
}

void TStringList::Sort() {
    CustomSort([](TStringList& list, int a, int b) {
        return list.CompareStrings(list.items_[static_cast<size_t>(a)].text,
                                   list.items_[static_cast<size_t>(b)].text);
    });
}

// Compare takes line indexes, so the items must not move while sorting. An index vector is sorted
// instead and the items are then copied in that order: c, a, b gives the order 1, 2, 0. The stable
// sort keeps equal lines in their earlier order.
void TStringList::CustomSort(const std::function<int(TStringList&, int, int)>& Compare) {
    if (Count() < 2)
        return;
    Changing();
    std::vector<int> order(items_.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return Compare(*this, a, b) < 0; });
    std::vector<Item> sortedItems;
    sortedItems.reserve(items_.size());
    for (int i : order)
        sortedItems.push_back(items_[static_cast<size_t>(i)]);
    items_.swap(sortedItems);
    Changed();
}

void TStringList::SetSorted(bool Value) {
    if (sorted_ == Value)
        return;
    // Switching sorting on orders the existing lines at once, since Add and IndexOf then rely on
    // Find. Switching it off leaves the order as it is.
    sorted_ = Value;
    if (Value)
        Sort();
}

void TStringList::SetCaseSensitive(bool Value) {
    if (caseSensitive_ == Value)
        return;
    caseSensitive_ = Value;
    // The comparison has changed, so a sorted list must be put in the new order before Find can be
    // used again.
    if (sorted_)
        Sort();
}

int TStringList::CompareStrings(const std::string& S1, const std::string& S2) const {
    return caseSensitive_ ? S1.compare(S2) : CompareText(S1, S2);
}

// Runs at the outermost BeginUpdate and EndUpdate, giving a batch one OnChanging before its first
// edit and one OnChange after its last.
void TStringList::SetUpdateState(bool Updating) {
    if (Updating)
        Changing();
    else
        Changed();
}

void TStringList::Changing() {
    if (UpdateCount() == 0 && OnChanging)
        OnChanging(this);
}

void TStringList::Changed() {
    if (UpdateCount() == 0 && OnChange)
        OnChange(this);
}

} // namespace vcl
