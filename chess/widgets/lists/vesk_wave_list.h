// The wave list: an ordered list of sounds, each with a description and an ident, streamed
// inside the form (the item's "Internal" property).
#pragma once

#include "vesk_custom_container.h"
#include "vesk_wave.h"

namespace widgets {

class TVeskWaveListItem : public TVeskListItem {
public:
    explicit TVeskWaveListItem(vcl::TComponent* AOwner);

    TVeskWave* Wave() { return &wave_; }
    // Takes a copy of Value.
    void SetWave(TVeskWave* Value) { wave_.Assign(Value); }

    void Clear() override { wave_.Clear(); }
    bool IsEmpty() override { return wave_.IsEmpty(); }
    // The header bits and 0x08 with a sound.
    uint8_t GetStreamFlags() override;
    // Header, then with a sound its size and image, or the image as a block stream.
    void WriteData(vcl::TStream& Stream) override;
    // Without the payload bit the wave is cleared. A damaged payload raises and leaves the
    // wave as it was.
    void ReadData(vcl::TStream& Stream) override;
    // From another wave-list item: header and a copy of its sound. Other sources: the
    // framework's Assign.
    void Assign(vcl::TPersistent* Source) override;
    // "Internal": header and sound, always stored.
    void DefineProperties(vcl::TFiler& Filer) override;

private:
    TVeskWave wave_;
};

class TVeskWaveList : public TVeskCustomContainer {
public:
    explicit TVeskWaveList(vcl::TComponent* AOwner);

    // EListError outside 0..Count-1.
    TVeskWaveListItem* GetItem(int Index) const;
    TVeskWaveListItem* Items(int Index) const { return GetItem(Index); }

protected:
    TVeskListItem* CreateItem() override;
};

} // namespace widgets
