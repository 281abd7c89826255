/*
 * Reads and writes settings as text by section and key, over two kinds of storage. The
 * TCustomIniFile helpers convert numbers and flags and go through the virtual ReadString,
 * WriteString and ReadSection, so a subclass supplies just the text access. TMemIniFile keeps
 * ordered sections in memory, filled by SetStrings and saved by UpdateFile; TIniFile follows its
 * writes and removals with an UpdateFile. TRegIniFile turns a registry path into a file name and
 * leaves the storage to QSettings.
 */
#include "vcl/ini_files.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <fstream>
#include <sstream>
#include <string_view>

namespace vcl {

// ---- TCustomIniFile ----

int32_t TCustomIniFile::ReadInteger(const std::string& Section, const std::string& Ident, int32_t Default) {
    const std::string text = ReadString(Section, Ident, "");
    if (text.empty())
        return Default;
    try {
        size_t used = 0;
        const bool hex = text[0] == '$';
        // The whole text must be consumed: "$1F" parses "1F", used is 2, plus 1 for the "$" makes
        // 3, the full length, and gives 31. "12abc" stops at 2 of 5 and gives Default, as does a
        // lone "$", where stoll throws.
        const long long v = std::stoll(hex ? text.substr(1) : text, &used, hex ? 16 : 10);
        if (used + (hex ? 1 : 0) != text.size() || v < INT32_MIN || v > INT32_MAX)
            return Default;
        return static_cast<int32_t>(v);
    } catch (const std::exception&) {
        return Default;
    }
}

void TCustomIniFile::WriteInteger(const std::string& Section, const std::string& Ident, int32_t Value) {
    WriteString(Section, Ident, std::to_string(Value));
}

bool TCustomIniFile::ReadBool(const std::string& Section, const std::string& Ident, bool Default) {
    // Text that is not a number, such as "true", gives Default as well.
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const std::string& Section, const std::string& Ident, bool Value) {
    WriteString(Section, Ident, Value ? "1" : "0");
}

double TCustomIniFile::ReadFloat(const std::string& Section, const std::string& Ident, double Default) {
    const std::string text = ReadString(Section, Ident, "");
    try {
        size_t used = 0;
        // stod throws on empty text, so a missing key reaches Default through the catch; "1.5x"
        // gets there because only 3 of its 4 characters are used.
        const double v = std::stod(text, &used);
        return used == text.size() ? v : Default;
    } catch (const std::exception&) {
        return Default;
    }
}

void TCustomIniFile::WriteFloat(const std::string& Section, const std::string& Ident, double Value) {
    std::ostringstream out;
    // With 15 significant digits 0.1 is written as "0.1"; 17 digits would show its binary
    // rounding.
    out.precision(15);
    out << Value;
    WriteString(Section, Ident, out.str());
}

bool TCustomIniFile::ValueExists(const std::string& Section, const std::string& Ident) {
    TStringList keys;
    ReadSection(Section, keys);
    return keys.IndexOf(Ident) >= 0;
}

bool TCustomIniFile::SectionExists(const std::string& Section) {
    TStringList keys;
    ReadSection(Section, keys);
    // A section that has a header but no keys counts as absent here.
    return keys.Count() > 0;
}

void TCustomIniFile::ReadSectionValues(const std::string& Section, TStrings& Strings) {
    TStringList keys;
    ReadSection(Section, keys);
    Strings.BeginUpdate();
    Strings.Clear();
    for (int i = 0; i < keys.Count(); ++i)
        Strings.Add(keys[i] + "=" + ReadString(Section, keys[i], ""));
    Strings.EndUpdate();
}

// ---- TMemIniFile ----

TMemIniFile::TMemIniFile(const std::string& FileName) {
    // The name is kept even when there is no such file yet, so that UpdateFile can create it.
    fileName_ = FileName;
    if (FileName.empty() || !QFileInfo::exists(QString::fromStdString(FileName)))
        return;
    TStringList lines;
    lines.LoadFromFile(FileName);
    // SetStrings calls the virtual WriteString; inside this constructor that is TMemIniFile's own
    // version, so loading a TIniFile does not write the file back.
    SetStrings(lines);
}

// The result points into sections_ and holds only until a section is added or removed.
TMemIniFile::Section* TMemIniFile::Find(const std::string& Name) {
    for (Section& s : sections_)
        if (SameText(s.name, Name))
            return &s;
    return nullptr;
}

std::string TMemIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                    const std::string& Default) {
    if (const auto* s = Find(Section))
        for (const auto& [key, value] : s->values)
            if (SameText(key, Ident))
                return value;
    return Default;
}

void TMemIniFile::WriteString(const std::string& Section, const std::string& Ident,
                              const std::string& Value) {
    auto* s = Find(Section);
    if (s == nullptr) {
        sections_.push_back({Section, {}});
        s = &sections_.back();
    }
    for (auto& [key, value] : s->values)
        if (SameText(key, Ident)) {
            // The entry keeps its place and the spelling it was first stored with; only the value
            // is replaced.
            value = Value;
            return;
        }
    s->values.emplace_back(Ident, Value);
}

void TMemIniFile::ReadSection(const std::string& Section, TStrings& Strings) {
    Strings.BeginUpdate();
    Strings.Clear();
    if (const auto* s = Find(Section))
        for (const auto& entry : s->values)
            Strings.Add(entry.first);
    Strings.EndUpdate();
}

void TMemIniFile::ReadSections(TStrings& Strings) {
    Strings.BeginUpdate();
    Strings.Clear();
    for (const Section& s : sections_)
        Strings.Add(s.name);
    Strings.EndUpdate();
}

void TMemIniFile::EraseSection(const std::string& Section) {
    // The parameter Section hides the nested type of the same name, hence the "struct" in the
    // lambda.
    std::erase_if(sections_, [&](const struct Section& s) { return SameText(s.name, Section); });
}

void TMemIniFile::DeleteKey(const std::string& Section, const std::string& Ident) {
    if (auto* s = Find(Section))
        std::erase_if(s->values, [&](const auto& entry) { return SameText(entry.first, Ident); });
}

void TMemIniFile::GetStrings(TStrings& Strings) const {
    Strings.BeginUpdate();
    Strings.Clear();
    for (const Section& s : sections_) {
        Strings.Add("[" + s.name + "]");
        for (const auto& [key, value] : s.values)
            Strings.Add(key + "=" + value);
        Strings.Add("");
    }
    Strings.EndUpdate();
}

// Replaces the contents with the parsed lines; comments and lines before the first header are not
// kept. Repeated sections merge and the last value of a key wins: "[A]", "x=1", "[a]", "X=2"
// leaves one section A with x=2.
void TMemIniFile::SetStrings(const TStrings& Strings) {
    sections_.clear();
    std::string current;
    // Kept apart from current because "[]" opens a section whose name is empty.
    bool inSection = false;
    for (int i = 0; i < Strings.Count(); ++i) {
        std::string line = Strings[i];
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == ';')
            continue;
        line = line.substr(first);
        // A lone "[" fails the test of the last character, so a header has at least 2 characters
        // and size() - 2 cannot wrap round.
        if (line.front() == '[' && line.back() == ']') {
            current = line.substr(1, line.size() - 2);
            inSection = true;
            if (Find(current) == nullptr)
                sections_.push_back({current, {}});
            continue;
        }
        // Only the first "=" divides the line: "a=b=c" is key "a" with value "b=c".
        const size_t eq = line.find('=');
        if (!inSection || eq == std::string::npos)
            continue; // not a setting: left out rather than guessed at
        WriteString(current, line.substr(0, eq), line.substr(eq + 1));
    }
}

void TMemIniFile::UpdateFile() {
    if (fileName_.empty())
        return;
    TStringList lines;
    GetStrings(lines);
    lines.SaveToFile(fileName_);
}

// WriteInteger, WriteBool and WriteFloat arrive here too, through the virtual call, so each of
// them also rewrites the whole file.
void TIniFile::WriteString(const std::string& Section, const std::string& Ident, const std::string& Value) {
    TMemIniFile::WriteString(Section, Ident, Value);
    UpdateFile();
}

void TIniFile::EraseSection(const std::string& Section) {
    TMemIniFile::EraseSection(Section);
    UpdateFile();
}

void TIniFile::DeleteKey(const std::string& Section, const std::string& Ident) {
    TMemIniFile::DeleteKey(Section, Ident);
    UpdateFile();
}

// ---- TRegIniFile ----

namespace {

// Tells whether a line carries text but no usable setting: "[Main" lacks its bracket, "hello" has
// no "=", and "=5" has a blank key, so all three answer true.
bool HoldsNoValue(std::string_view line) {
    // The file is read in binary mode, so a line may still end in "\r"; counting it as a blank
    // keeps empty CRLF lines out of the result.
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos || line[first] == ';' || line[first] == '#')
        return false;
    line.remove_prefix(first);
    if (line.front() == '[')
        return line.find(']') == std::string_view::npos;
    const size_t equals = line.find('=');
    return equals == std::string_view::npos ||
           line.substr(0, equals).find_first_not_of(" \t") == std::string_view::npos;
}

// QSettings separates groups with "/". An empty section must give the bare key, which addresses
// the top level.
QString SettingsKey(const std::string& section, const std::string& ident) {
    const QString key = QString::fromStdString(ident);
    return section.empty() ? key : QString::fromStdString(section) + "/" + key;
}

} // namespace

// The steps depend on their order: "\Software\Demo\Main" becomes "/Software/Demo/Main", loses the
// leading slash, then the 9 characters of "Software/", and ends as "Demo/Main.ini" under the
// configuration folder. The empty test comes last because "Software\" alone leaves nothing.
std::string TRegIniFile::FileForKey(const std::string& KeyPath) {
    QString path = QString::fromStdString(KeyPath);
    path.replace('\\', '/');
    while (path.startsWith('/'))
        path.remove(0, 1);
    if (path.startsWith("Software/", Qt::CaseInsensitive))
        path.remove(0, 9);
    if (path.isEmpty())
        path = "Registry";
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return (folder + "/" + path + ".ini").toStdString();
}

std::vector<std::string> TRegIniFile::UnreadLines() const {
    std::vector<std::string> unread;
    // Reads the file on disk, so changes QSettings has not yet synced are not seen; a file that
    // cannot be opened gives an empty result.
    std::ifstream file(fileName_, std::ios::binary);
    for (std::string line; std::getline(file, line);)
        if (HoldsNoValue(line))
            unread.push_back(line);
    return unread;
}

TRegIniFile::TRegIniFile(const std::string& KeyPath) {
    fileName_ = FileForKey(KeyPath);
    // Key parts before the last are folders, which are made before QSettings is given a file
    // inside them.
    QDir().mkpath(QFileInfo(QString::fromStdString(fileName_)).absolutePath());
    settings_ = std::make_unique<QSettings>(QString::fromStdString(fileName_), QSettings::IniFormat);
}

// Defined here, where QSettings is a complete type, as the unique_ptr needs. The outcome of this
// sync is not reported; call UpdateFile first to learn of a failed write.
TRegIniFile::~TRegIniFile() {
    settings_->sync();
}

std::string TRegIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                    const std::string& Default) {
    const QVariant v = settings_->value(SettingsKey(Section, Ident));
    // An invalid QVariant means the key is missing; a stored empty text is valid and is returned.
    return v.isValid() ? v.toString().toStdString() : Default;
}

void TRegIniFile::WriteString(const std::string& Section, const std::string& Ident,
                              const std::string& Value) {
    settings_->setValue(SettingsKey(Section, Ident), QString::fromStdString(Value));
}

bool TRegIniFile::ValueExists(const std::string& Section, const std::string& Ident) {
    return settings_->contains(SettingsKey(Section, Ident));
}

void TRegIniFile::ReadSection(const std::string& Section, TStrings& Strings) {
    Strings.BeginUpdate();
    Strings.Clear();
    // The group stays in force for later calls on settings_, so it must be closed by endGroup, or
    // other methods would look up their keys inside it.
    settings_->beginGroup(QString::fromStdString(Section));
    for (const QString& key : settings_->childKeys())
        Strings.Add(key.toStdString());
    settings_->endGroup();
    Strings.EndUpdate();
}

void TRegIniFile::ReadSections(TStrings& Strings) {
    Strings.BeginUpdate();
    Strings.Clear();
    // Lists only the first level of groups; keys of section "" belong to no group and do not
    // appear.
    for (const QString& group : settings_->childGroups())
        Strings.Add(group.toStdString());
    Strings.EndUpdate();
}

void TRegIniFile::EraseSection(const std::string& Section) {
    // Section "" stands for the key itself, so erasing it empties the whole file, named sections
    // included.
    if (Section.empty())
        settings_->clear();
    else
        settings_->remove(QString::fromStdString(Section));
}

void TRegIniFile::DeleteKey(const std::string& Section, const std::string& Ident) {
    settings_->remove(SettingsKey(Section, Ident));
}

void TRegIniFile::UpdateFile() {
    settings_->sync();
    // sync returns nothing, so a failure shows only in status().
    if (settings_->status() != QSettings::NoError)
        throw EFCreateError("Cannot write the settings file \"" + fileName_ + "\"");
}

} // namespace vcl
