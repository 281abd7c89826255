// Writes a persistent object's properties to a stream and reads them into another.
#pragma once

#include "vcl/filer.h"
#include "vcl/streams.h"

namespace widgets::testing {

inline void CopyThroughStream(vcl::TPersistent& Source, vcl::TPersistent& Target) {
    vcl::TMemoryStream stream;
    {
        vcl::TWriter writer(stream);
        writer.WriteProperties(&Source);
        writer.WriteListEnd();
    }
    stream.SetPosition(0);
    vcl::TReader reader(stream);
    reader.ReadProperties(&Target);
}

// Writes Root as a form stream and reads it into CopyRoot.
inline void CopyComponentThroughStream(vcl::TComponent& Root, vcl::TComponent& CopyRoot) {
    vcl::TMemoryStream stream;
    {
        vcl::TWriter writer(stream);
        writer.WriteRootComponent(&Root);
    }
    stream.SetPosition(0);
    vcl::TReader reader(stream);
    reader.ReadRootComponent(&CopyRoot);
}

} // namespace widgets::testing
