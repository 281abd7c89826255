#include "render_object.h"

#include "engine.h"

namespace engine {

TRenderobject::TRenderobject(int32_t Index, uint8_t Kind) {
    Info.Kind = Kind;
    Info.Index = Index;
    Info.Id = ObjectId(Kind, Index);
    Info.Serial = Engine ? Engine->NextSerial() : 0;
}

void TRenderobject::GetObjectInfo(TObjectInfo& Out) {
    Info.Position = Position;
    Info.Rotation = Rotation;
    Info.WorldBox = WorldBox;
    Out = Info;
}

} // namespace engine
