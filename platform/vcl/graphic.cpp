/*
 * Common ground for picture classes: a real change of the transparent flag is reported through
 * OnChange, and the file methods wrap the stream methods that a concrete picture supplies.
 */
#include "vcl/graphic.h"

#include "vcl/streams.h"

namespace vcl {

void TGraphic::SetTransparent(bool Value) {
    if (transparent_ != Value) {
        transparent_ = Value;
        Changed();
    }
}

void TGraphic::Changed() {
    if (OnChange)
        OnChange(this);
}

void TGraphic::LoadFromFile(const std::string& FileName) {
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(file);
}

void TGraphic::SaveToFile(const std::string& FileName) {
    TMemoryStream data; // write the file only once the picture is complete
    SaveToStream(data);
    data.SaveToFile(FileName);
}

} // namespace vcl
