/*
 * Holds the settings that say where small values are stored, and derives from them the INI file
 * name, the effective target and the encoded form of strings. Setters keep dependent fields in
 * step: AlphaCounter limits MaxEntries, NetUser fills User, and Target creates or frees the memory
 * INI file. IniFileName supplies a default name on first use, and SetTarget relies on it when it
 * creates that file. EncodeValue and DecodeValue mirror each other and need the same CryptMode and
 * EncKey.
 */
#include "vesk_ini_ctrl.h"

#include "stream_properties.h"
#include "vesk_string_cipher.h"
#include "vesk_sys_in.h"

#include "vcl/application.h"
#include "vcl/filer.h"

#include <filesystem>

namespace widgets {

namespace {

// The file-name part of a path written with "\" or "/".
std::string FileNamePart(const std::string& Path) {
    const auto slash = Path.find_last_of("\\/");
    return slash == std::string::npos ? Path : Path.substr(slash + 1);
}

bool HasExtension(const std::string& Name) {
    // Looks at the file name alone, so a dot in a folder does not count: "C:\app.v2\settings" has
    // no extension.
    const std::string file = FileNamePart(Name);
    return file.find('.') != std::string::npos;
}

std::string WithIniExtension(const std::string& Path) {
    const std::string file = FileNamePart(Path);
    const auto dot = file.rfind('.');
    // Cuts the path from the last dot of its file name: for "C:\x\prog.exe" the name has 8
    // characters with the dot at 4, so 4 are dropped and "C:\x\prog.INI" results. Without a dot
    // the whole path is kept.
    const std::string stem =
        dot == std::string::npos ? Path : Path.substr(0, Path.size() - (file.size() - dot));
    return stem + ".INI";
}

} // namespace

TVeskIniCtrl::TVeskIniCtrl(vcl::TComponent* AOwner) : TVeskCustomComponent(AOwner) {}

TVeskIniCtrl::~TVeskIniCtrl() {
    FreeMemIniFile();
}

void TVeskIniCtrl::SetAlphaCounter(bool Value) {
    if (alphaCounter_ == Value)
        return;
    alphaCounter_ = Value;
    // Switching AlphaCounter off later does not bring the earlier limit back.
    if (Value && maxEntries_ > 26)
        maxEntries_ = 26;
}

void TVeskIniCtrl::SetIniFile(const std::string& Value) {
    // An empty name stays empty, which tells IniFileName to supply the default.
    iniFile_ = Value.empty() || HasExtension(Value) ? Value : Value + ".INI";
    if (effectiveTarget_ == itMemIniFile && memIniFile_)
        memIniFile_->Rename(iniFile_);
}

void TVeskIniCtrl::SetMaxEntries(uint8_t Value) {
    if (Value == maxEntries_ || (alphaCounter_ && Value > 26))
        return;
    maxEntries_ = Value;
}

void TVeskIniCtrl::SetNetUser(bool Value) {
    if (netUser_ == Value)
        return;
    netUser_ = Value;
    // Switching it off leaves User as it is.
    if (Value)
        User = NetUserName();
}

void TVeskIniCtrl::SetTarget(TVeskIniTarget Value) {
    // Compares the requested target, not the effective one: going from itAuto to itRegistry is a
    // change although both mean the registry.
    if (target_ == Value)
        return;
    target_ = Value;
    effectiveTarget_ = Value == itAuto ? itRegistry : Value;
    if (effectiveTarget_ != itMemIniFile)
        FreeMemIniFile();
    else if (!memIniFile_)
        memIniFile_ = std::make_unique<vcl::TMemIniFile>(IniFileName());
}

void TVeskIniCtrl::FreeMemIniFile() {
    if (!memIniFile_)
        return;
    // The contents are cleared before the object is destroyed; the destructor takes this way as
    // well.
    memIniFile_->Clear();
    memIniFile_.reset();
}

std::string TVeskIniCtrl::NetUserName() {
    return CurrentUserName();
}

std::string TVeskIniCtrl::IniFileName() {
    // The default is stored, not just returned, so after the first call IniFile is no longer empty
    // and DefineProperties writes it.
    if (iniFile_.empty())
        iniFile_ = WithIniExtension(vcl::Application->ExeName());
    if (IniPrefix == ppFixed)
        return iniFile_;
    // The parts are joined without a separator, so the folder has to end with one. Any folder in
    // iniFile_ is dropped here.
    return PathPrefixFolder(IniPrefix, true) + FileNamePart(iniFile_);
}

std::string TVeskIniCtrl::EncodeValue(const std::string& Value) {
    // A copy, because a custom handler changes the string in place; without a handler it goes back
    // unchanged.
    std::string result = Value;
    switch (CryptMode) {
    case icmKey:
        return EncodeString(Value, EncKey);
    case icmTextKey:
        return ToTextForm(EncodeString(Value, EncKey));
    case icmCustom:
        if (OnEncodeString)
            OnEncodeString(this, result);
        return result;
    }
    return result;
}

std::string TVeskIniCtrl::DecodeValue(const std::string& Value) {
    std::string result = Value;
    switch (CryptMode) {
    case icmKey:
        return DecodeString(Value, EncKey);
    case icmTextKey:
        // Undoes the steps of EncodeValue in reverse: first the text form, then the key.
        return DecodeString(FromTextForm(Value), EncKey);
    case icmCustom:
        if (OnDecodeString)
            OnDecodeString(this, result);
        return result;
    }
    return result;
}

void TVeskIniCtrl::DefineProperties(vcl::TFiler& Filer) {
    TVeskCustomComponent::DefineProperties(Filer);
    DefineAboutProperty(Filer, About);
    // Comes before MaxEntries, so the limit of 26 is already in force when a stored count is read.
    Filer.DefineProperty(
        "AlphaCounter", [this](vcl::TReader& r) { SetAlphaCounter(r.ReadBoolean()); },
        [this](vcl::TWriter& w) { w.WriteBoolean(alphaCounter_); }, alphaCounter_);
    Filer.DefineProperty(
        "Common", [this](vcl::TReader& r) { Common = r.ReadBoolean(); },
        [this](vcl::TWriter& w) { w.WriteBoolean(Common); }, !Common);
    Filer.DefineProperty(
        "IniFile", [this](vcl::TReader& r) { SetIniFile(r.ReadString()); },
        [this](vcl::TWriter& w) { w.WriteString(iniFile_); }, !iniFile_.empty());
    Filer.DefineProperty(
        "IniPrefix", [this](vcl::TReader& r) { IniPrefix = ReadEnumValue(r, ppFixed); },
        [this](vcl::TWriter& w) { w.WriteInteger(IniPrefix); }, IniPrefix != ppWindows);
    Filer.DefineProperty(
        "MaxEntries", [this](vcl::TReader& r) { SetMaxEntries(static_cast<uint8_t>(r.ReadInteger())); },
        [this](vcl::TWriter& w) { w.WriteInteger(maxEntries_); }, maxEntries_ != 16);
    // Comes before User, so a stored User replaces the name that SetNetUser has just fetched.
    Filer.DefineProperty(
        "NetUser", [this](vcl::TReader& r) { SetNetUser(r.ReadBoolean()); },
        [this](vcl::TWriter& w) { w.WriteBoolean(netUser_); }, netUser_);
    Filer.DefineProperty(
        "User", [this](vcl::TReader& r) { User = r.ReadString(); },
        [this](vcl::TWriter& w) { w.WriteString(User); }, !User.empty());
    Filer.DefineProperty(
        "RegPath", [this](vcl::TReader& r) { RegPath = r.ReadString(); },
        [this](vcl::TWriter& w) { w.WriteString(RegPath); }, !RegPath.empty());
    Filer.DefineProperty(
        "RegRoot", [this](vcl::TReader& r) { RegRoot = ReadEnumValue(r, rpDynData); },
        [this](vcl::TWriter& w) { w.WriteInteger(RegRoot); }, RegRoot != rpCurrentUser);
    // Writes the requested target, so itAuto stays automatic after loading instead of being fixed
    // to the registry.
    Filer.DefineProperty(
        "Target", [this](vcl::TReader& r) { SetTarget(ReadEnumValue(r, itMemIniFile)); },
        [this](vcl::TWriter& w) { w.WriteInteger(target_); }, target_ != itAuto);
    Filer.DefineProperty(
        "EncKey", [this](vcl::TReader& r) { EncKey = static_cast<uint16_t>(r.ReadInteger()); },
        [this](vcl::TWriter& w) { w.WriteInteger(EncKey); }, EncKey != 40317);
    Filer.DefineProperty(
        "Encoded", [this](vcl::TReader& r) { Encoded = r.ReadBoolean(); },
        [this](vcl::TWriter& w) { w.WriteBoolean(Encoded); }, Encoded);
    Filer.DefineProperty(
        "CryptMode", [this](vcl::TReader& r) { CryptMode = ReadEnumValue(r, icmCustom); },
        [this](vcl::TWriter& w) { w.WriteInteger(CryptMode); }, CryptMode != icmKey);
}

} // namespace widgets
