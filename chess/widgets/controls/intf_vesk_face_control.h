// The interfaces a face controller asks a control for its visual condition. Windowed
// controls answer IVeskFaceControl; buttons also answer IVeskPressedState; buttons and
// edits IVeskEditState. A condition whose interface the control lacks is False.
#pragma once

#include "vcl/colors.h"
#include "vcl/interfaces.h"

namespace widgets {

// {4C2E8A17-93D5-4B6F-A1E0-2F7B5C8D9E31}
constexpr vcl::TGUID IID_IVeskFaceControl{
    0x4C2E8A17, 0x93D5, 0x4B6F, {0xA1, 0xE0, 0x2F, 0x7B, 0x5C, 0x8D, 0x9E, 0x31}};
// {7A1D3F58-2B6C-4E9A-8C05-B4E19F6A2D73}
constexpr vcl::TGUID IID_IVeskPressedState{
    0x7A1D3F58, 0x2B6C, 0x4E9A, {0x8C, 0x05, 0xB4, 0xE1, 0x9F, 0x6A, 0x2D, 0x73}};
// {D35B9C0E-61F4-4A27-9E8B-0C7A3E5F1B94}
constexpr vcl::TGUID IID_IVeskEditState{
    0xD35B9C0E, 0x61F4, 0x4A27, {0x9E, 0x8B, 0x0C, 0x7A, 0x3E, 0x5F, 0x1B, 0x94}};

// The control's own look, which a face controller's states may override.
class IVeskFaceControl : public virtual vcl::IInterface {
public:
    virtual bool FaceFocused() = 0;
    virtual bool FaceMouseAbove() = 0;
    virtual bool FaceTransparent() = 0;
    virtual bool FaceUseXP() = 0;
    virtual bool FaceCtlXP() = 0;
    virtual bool FaceCtl3D() = 0;
    virtual bool FaceEnabled() = 0;
    virtual vcl::TColor FaceColor() = 0;

protected:
    ~IVeskFaceControl() = default;
};

// The Down condition: the control is pressed.
class IVeskPressedState : public virtual vcl::IInterface {
public:
    virtual bool StatePressed() = 0;

protected:
    ~IVeskPressedState() = default;
};

// The Modified, ReadOnly and WrongData conditions.
class IVeskEditState : public virtual vcl::IInterface {
public:
    virtual bool StateModified() = 0;
    virtual bool StateReadOnly() = 0;
    // The content failed its check.
    virtual bool StateWrongData() = 0;

protected:
    ~IVeskEditState() = default;
};

} // namespace widgets
