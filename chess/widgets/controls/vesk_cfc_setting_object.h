// The setting objects of a face controller: a pool of named property objects (fonts, text
// styles, bevels, fills, effects, a colour, control switches) that the controller's states
// refer to by name. Exactly eight classes can be setting objects; they are registered with
// the framework's class registry so that the pool can be read back by class name.
#pragma once

#include "widgets/foundation/vesk_object.h"

#include "vcl/classes.h"
#include "vcl/colors.h"
#include "vcl/string_list.h"

#include <memory>
#include <string>

namespace widgets {

// A colour as a setting.
class TVeskColorObject : public TVeskObject {
public:
    vcl::TColor Color() const { return color_; }
    void SetColor(vcl::TColor Value);
    void Assign(vcl::TPersistent* Source) override;
    void DefineProperties(vcl::TFiler& Filer) override;
    // The colour's name ("clBtnFace") or "$00BBGGRR".
    std::string GetSummaryText() override;

private:
    vcl::TColor color_ = vcl::clBtnFace;
};

// A control's transparency and theme switch as a setting.
class TVeskCtlSettings : public TVeskObject {
public:
    enum : int { csTransparent, csCtlXP };

    bool GetByIndex(int Index) const { return values_[Index]; }
    void SetByIndex(int Index, bool Value);
    bool Transparent() const { return values_[csTransparent]; }
    bool CtlXP() const { return values_[csCtlXP]; }
    void Assign(vcl::TPersistent* Source) override;
    void DefineProperties(vcl::TFiler& Filer) override;
    // "Transp.: False, CtlXP: True".
    std::string GetSummaryText() override;

private:
    bool values_[2] = {false, true};
};

// Registers the eight setting classes (TFont, TVesk3DCaption, TVeskFxCaption, TVeskBevel,
// TVeskBitmapEffectObject, TVeskFillObject, TVeskColorObject, TVeskCtlSettings) once.
void RegisterSettingClasses();
bool IsSettingClass(const std::string& ClassName);

class TVeskCFCSettingObjects : public vcl::TComponent {
public:
    explicit TVeskCFCSettingObjects(vcl::TComponent* AOwner);
    ~TVeskCFCSettingObjects() override;

    int Count() const { return list_->Count(); }
    vcl::TPersistent* GetObject(int Index) const;
    std::string GetName(int Index) const { return list_->Get(Index); }
    // −1 when absent.
    int IndexOfName(const std::string& Name) const { return list_->IndexOf(Name); }
    int IndexOfSetting(vcl::TPersistent* Object) const { return list_->IndexOfObject(Object); }

    // Takes Object over under Name (UniqueName of its class name when empty); −1 and
    // nothing added for nullptr.
    int Add(vcl::TPersistent* Object, const std::string& Name);
    // Prefix followed by the first number 0, 1, 2 … that makes a name not yet listed.
    std::string UniqueName(const std::string& Prefix) const;
    // Frees a listed object and deletes its entry; −1 when it is not listed.
    int Remove(vcl::TPersistent* Object);
    void Clear();
    // A new instance of one of the eight setting classes; nullptr for any other name.
    static vcl::TPersistent* CreateSettingObject(const std::string& ClassName);

    // From other setting objects: copies of their objects under their names.
    void Assign(vcl::TPersistent* Source) override;
    // "Settings", when there are entries: per entry the class and entry name, then the
    // object's stored properties. Reading replaces the entries; an entry of a class that is
    // no setting class is skipped (its properties read and dropped) and logged.
    void DefineProperties(vcl::TFiler& Filer) override;
    // The whole component in the framework's component format.
    void LoadFromStream(vcl::TStream& Stream);
    void SaveToStream(vcl::TStream& Stream);

private:
    void WriteSettings(vcl::TWriter& Writer);
    void ReadSettings(vcl::TReader& Reader);

    std::unique_ptr<vcl::TStringList> list_;
};

} // namespace widgets
