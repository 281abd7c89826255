// INI-style settings: TMemIniFile (an INI file held in memory), TIniFile (written at
// every change) and TRegIniFile (a registry key kept as an INI file in the user's
// configuration folder). TMemIniFile and TIniFile compare section and key names without
// regard to case; TRegIniFile keeps them as written, which is how the program uses them.
#pragma once

#include "vcl/string_list.h"

#include <memory>
#include <string>
#include <vector>

class QSettings;

namespace vcl {

class TCustomIniFile : public TObject {
public:
    virtual std::string ReadString(const std::string& Section, const std::string& Ident,
                                   const std::string& Default) = 0;
    virtual void WriteString(const std::string& Section, const std::string& Ident,
                             const std::string& Value) = 0;
    // Decimal or $hex text; Default when missing or not a number.
    int32_t ReadInteger(const std::string& Section, const std::string& Ident, int32_t Default);
    void WriteInteger(const std::string& Section, const std::string& Ident, int32_t Value);
    // True for any non-zero number; Default when missing.
    bool ReadBool(const std::string& Section, const std::string& Ident, bool Default);
    // Written as "0" or "1".
    void WriteBool(const std::string& Section, const std::string& Ident, bool Value);
    double ReadFloat(const std::string& Section, const std::string& Ident, double Default);
    void WriteFloat(const std::string& Section, const std::string& Ident, double Value);
    virtual bool ValueExists(const std::string& Section, const std::string& Ident);
    virtual bool SectionExists(const std::string& Section);
    // The keys of a section, in stored order.
    virtual void ReadSection(const std::string& Section, TStrings& Strings) = 0;
    virtual void ReadSections(TStrings& Strings) = 0;
    // Name=Value lines of a section.
    void ReadSectionValues(const std::string& Section, TStrings& Strings);
    virtual void EraseSection(const std::string& Section) = 0;
    virtual void DeleteKey(const std::string& Section, const std::string& Ident) = 0;
    // Makes the changes durable.
    virtual void UpdateFile() = 0;
    const std::string& FileName() const { return fileName_; }

protected:
    std::string fileName_;
};

class TMemIniFile : public TCustomIniFile {
public:
    // Reads FileName when it exists (an empty name keeps everything in memory).
    explicit TMemIniFile(const std::string& FileName);

    std::string ReadString(const std::string& Section, const std::string& Ident,
                           const std::string& Default) override;
    void WriteString(const std::string& Section, const std::string& Ident, const std::string& Value) override;
    void ReadSection(const std::string& Section, TStrings& Strings) override;
    void ReadSections(TStrings& Strings) override;
    void EraseSection(const std::string& Section) override;
    void DeleteKey(const std::string& Section, const std::string& Ident) override;
    // Writes the whole file (through a temporary file, so a failure keeps the old one).
    void UpdateFile() override;
    void Clear() { sections_.clear(); }
    // Gives the file another name without reading it; UpdateFile writes there.
    void Rename(const std::string& FileName) { fileName_ = FileName; }
    // The INI text: "[Section]" lines followed by "Key=Value" lines.
    void GetStrings(TStrings& Strings) const;
    void SetStrings(const TStrings& Strings);

private:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> values;
    };
    Section* Find(const std::string& Name);

    std::vector<Section> sections_;
};

// Every change goes to the file at once.
class TIniFile : public TMemIniFile {
public:
    using TMemIniFile::TMemIniFile;
    void WriteString(const std::string& Section, const std::string& Ident, const std::string& Value) override;
    void EraseSection(const std::string& Section) override;
    void DeleteKey(const std::string& Section, const std::string& Ident) override;
};

// The registry key "Software\Brastel" (any path) as the INI file "Brastel.ini" in the
// user's configuration folder ($XDG_CONFIG_HOME or ~/.config); a leading "Software\" is
// dropped and further parts become folders. Section "" is the key itself.
class TRegIniFile : public TCustomIniFile {
public:
    explicit TRegIniFile(const std::string& KeyPath);
    ~TRegIniFile() override;

    std::string ReadString(const std::string& Section, const std::string& Ident,
                           const std::string& Default) override;
    void WriteString(const std::string& Section, const std::string& Ident, const std::string& Value) override;
    bool ValueExists(const std::string& Section, const std::string& Ident) override;
    void ReadSection(const std::string& Section, TStrings& Strings) override;
    void ReadSections(TStrings& Strings) override;
    void EraseSection(const std::string& Section) override;
    void DeleteKey(const std::string& Section, const std::string& Ident) override;
    // Writes the file now; it is also written when the object is freed.
    void UpdateFile() override;

    // The file a key path is kept in.
    static std::string FileForKey(const std::string& KeyPath);
    // The lines of the file that hold no value: neither blank, a comment, a "[Section]" nor
    // "Key=Value" with a key; the file format drops them without a word.
    std::vector<std::string> UnreadLines() const;

private:
    std::unique_ptr<QSettings> settings_;
};

} // namespace vcl
