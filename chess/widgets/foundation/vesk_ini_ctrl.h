// Where and how the library keeps small settings: an INI file, the registry or an INI
// file held in memory, with stored strings optionally scrambled. The control computes
// its file name, keeps the memory INI file of the itMemIniFile target and encodes and
// decodes strings; nothing in the program reads or writes settings through it.
#pragma once

#include "vesk_custom_component.h"
#include "vesk_text_utils.h"

#include "vcl/ini_files.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace widgets {

enum TVeskIniTarget { itIniFile = 0, itRegistry = 1, itAuto = 2, itMemIniFile = 3 };
enum TVeskIniCryptMode { icmKey = 0, icmTextKey = 1, icmCustom = 2 };
enum TVeskRegRootKey {
    rpClassesRoot = 0,
    rpCurrentUser = 1,
    rpLocalMachine = 2,
    rpUsers = 3,
    rpCurrentConfig = 4,
    rpDynData = 5
};

using TVeskIniCryptEvent = std::function<void(vcl::TObject* Sender, std::string& Data)>;

class TVeskIniCtrl : public TVeskCustomComponent {
public:
    explicit TVeskIniCtrl(vcl::TComponent* AOwner);
    ~TVeskIniCtrl() override;

    bool AlphaCounter() const { return alphaCounter_; }
    // Switching it on lowers MaxEntries to 26 when it is above.
    void SetAlphaCounter(bool Value);
    bool Common = true;
    const std::string& IniFile() const { return iniFile_; }
    // A name without extension gets ".INI". A memory INI file of the itMemIniFile target
    // takes the new name without being read again.
    void SetIniFile(const std::string& Value);
    TVeskPathPrefix IniPrefix = ppWindows;
    uint8_t MaxEntries() const { return maxEntries_; }
    // Ignored above 26 while AlphaCounter is set.
    void SetMaxEntries(uint8_t Value);
    bool NetUser() const { return netUser_; }
    // Switching it on sets User to NetUserName.
    void SetNetUser(bool Value);
    std::string User;
    std::string RegPath;
    TVeskRegRootKey RegRoot = rpCurrentUser;
    TVeskIniTarget Target() const { return target_; }
    // itAuto means the registry. The memory INI file exists exactly while the effective
    // target is itMemIniFile: made on IniFileName when switching to it, freed otherwise.
    void SetTarget(TVeskIniTarget Value);
    TVeskIniTarget EffectiveTarget() const { return effectiveTarget_; }
    uint16_t EncKey = 40317;
    bool Encoded = false;
    TVeskIniCryptMode CryptMode = icmKey;
    TVeskIniCryptEvent OnEncodeString;
    TVeskIniCryptEvent OnDecodeString;
    std::string About;

    // The memory INI file, or nullptr unless the effective target is itMemIniFile.
    vcl::TMemIniFile* MemIniFile() const { return memIniFile_.get(); }

    // The platform user's name.
    virtual std::string NetUserName();
    // The INI file's full name: IniFile (by default the program's path with ".INI") as
    // is with ppFixed, else its file-name part in the IniPrefix folder.
    std::string IniFileName();
    // Scrambles Value by CryptMode: icmKey EncodeString with EncKey, icmTextKey its text
    // form, icmCustom OnEncodeString (Value unchanged without a handler).
    virtual std::string EncodeValue(const std::string& Value);
    virtual std::string DecodeValue(const std::string& Value);

    void DefineProperties(vcl::TFiler& Filer) override;

private:
    void FreeMemIniFile();

    bool alphaCounter_ = false;
    std::string iniFile_;
    uint8_t maxEntries_ = 16;
    bool netUser_ = false;
    TVeskIniTarget target_ = itAuto;
    TVeskIniTarget effectiveTarget_ = itRegistry;
    std::unique_ptr<vcl::TMemIniFile> memIniFile_;
};

} // namespace widgets
