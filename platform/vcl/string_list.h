// TStrings (the list-of-lines interface with objects, names and values, CRLF text) and
// TStringList, the stand-alone implementation with sorting and change events.
#pragma once

#include "vcl/classes.h"

#include <string>
#include <vector>

namespace vcl {

class TStream;
class TReader;
class TWriter;

// Lines with an object pointer each (not owned). Descendants provide the storage; the
// framework's controls derive their item lists from it.
class TStrings : public TPersistent {
public:
    virtual int Count() const = 0;
    virtual std::string Get(int Index) const = 0;
    virtual void Put(int Index, const std::string& S);
    virtual TObject* GetObject(int Index) const;
    virtual void PutObject(int Index, TObject* AObject);
    virtual void Insert(int Index, const std::string& S) = 0;
    virtual void InsertObject(int Index, const std::string& S, TObject* AObject);
    virtual void Delete(int Index) = 0;
    virtual void Clear() = 0;
    virtual int Add(const std::string& S);
    int AddObject(const std::string& S, TObject* AObject);
    void AddStrings(const TStrings& Strings);
    // First line equal to S (case-insensitive unless the list says otherwise), or -1.
    virtual int IndexOf(const std::string& S) const;
    int IndexOfObject(TObject* AObject) const;
    virtual void Exchange(int Index1, int Index2);
    virtual void Move(int CurIndex, int NewIndex);

    std::string operator[](int Index) const { return Get(Index); }
    std::string Strings(int Index) const { return Get(Index); }
    TObject* Objects(int Index) const { return GetObject(Index); }

    // Every line followed by CR LF.
    std::string Text() const;
    // Splits at CR LF, LF or CR; a last line without line end counts.
    virtual void SetText(const std::string& Value);

    // Lines of the form Name=Value.
    std::string Names(int Index) const;
    std::string ValueFromIndex(int Index) const;
    std::string Values(const std::string& Name) const;
    // Sets the value of Name, adding the line when absent; an empty value deletes the line.
    void SetValue(const std::string& Name, const std::string& Value);
    int IndexOfName(const std::string& Name) const;

    // Lines separated by commas; lines with blanks, commas or quotes are double-quoted.
    std::string CommaText() const;
    void SetCommaText(const std::string& Value);

    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return updateCount_; }

    void LoadFromStream(TStream& Stream);
    void SaveToStream(TStream& Stream) const;
    void LoadFromFile(const std::string& FileName);
    void SaveToFile(const std::string& FileName) const;

    void Assign(TPersistent* Source) override;
    // Streamed as the property "Strings": a list of strings.
    void DefineProperties(TFiler& Filer) override;

protected:
    // Called when the update count enters or leaves zero.
    virtual void SetUpdateState(bool Updating);
    virtual int CompareStrings(const std::string& S1, const std::string& S2) const;
    [[noreturn]] void Error(const char* Message, int Data) const;

private:
    void ReadData(TReader& Reader);
    void WriteData(TWriter& Writer) const;

    int updateCount_ = 0;
};

enum class TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList : public TStrings {
public:
    TStringList() = default;
    ~TStringList() override;

    int Count() const override { return static_cast<int>(items_.size()); }
    std::string Get(int Index) const override;
    void Put(int Index, const std::string& S) override;
    TObject* GetObject(int Index) const override;
    void PutObject(int Index, TObject* AObject) override;
    void Insert(int Index, const std::string& S) override;
    void InsertObject(int Index, const std::string& S, TObject* AObject) override;
    void Delete(int Index) override;
    void Clear() override;
    int Add(const std::string& S) override;
    int IndexOf(const std::string& S) const override;
    void Exchange(int Index1, int Index2) override;

    // Binary search of a sorted list: true when found; Index is the match or the insert position.
    bool Find(const std::string& S, int& Index) const;
    void Sort();
    // Sorts by a comparison of two line indexes (<0, 0, >0).
    void CustomSort(const std::function<int(TStringList&, int, int)>& Compare);

    bool Sorted() const { return sorted_; }
    void SetSorted(bool Value);
    TDuplicates Duplicates = TDuplicates::dupIgnore;
    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool Value);
    // When set, the list frees its objects when lines are deleted or the list is freed.
    bool OwnsObjects = false;

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    void SetUpdateState(bool Updating) override;
    int CompareStrings(const std::string& S1, const std::string& S2) const override;
    virtual void Changing();
    virtual void Changed();

private:
    struct Item {
        std::string text;
        TObject* object = nullptr;
    };
    void CheckIndex(int Index, int Limit) const;
    void InsertItem(int Index, const std::string& S, TObject* AObject);

    std::vector<Item> items_;
    bool sorted_ = false;
    bool caseSensitive_ = false;
};

} // namespace vcl
