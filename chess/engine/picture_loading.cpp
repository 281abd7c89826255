/*
 * Decodes a picture into a temporary reader chosen by the name's extension, and hands it to the
 * caller's graphic only once the load has succeeded. The reader is filled from the first source
 * that has the name: a file on disk, the package, or a resource of the program. An exception from
 * one source ends the search instead of moving it on to the next.
 */
#include "picture_loading.h"

#include "engine.h"
#include "global_system.h"

#include "d3d/d3dx_xmesh.h"
#include "os/ascii.h"
#include "os/files.h"
#include "os/log.h"
#include "os/paths.h"
#include "os/resources.h"
#include "vcl/bitmap.h"
#include "vcl/jpeg.h"
#include "vcl/streams.h"

#include <exception>
#include <optional>

namespace engine {

namespace {

// The part after the last "\" or "/".
bool IsJpegName(const std::string& name) {
    const size_t dot = name.rfind('.');
    // Only this exact ending counts, in upper or lower case: "A.JPG" is a JPEG, while "a.jpeg" and
    // names without a dot go to the bitmap reader.
    return dot != std::string::npos && os::EqualNoCase(name.substr(dot), ".jpg");
}

std::optional<std::string> ExistingFile(const std::string& path) {
    std::optional<std::string> found = os::FindPath(path);
    if (found && os::FileExists(*found))
        return found;
    return std::nullopt;
}

// The file the name stands for: the name itself when it has a folder, else "Textures\"
// with its file-name part, else the whole name below the program folder.
std::optional<std::string> PictureFile(const std::string& name) {
    if (name.find('\\') != std::string::npos)
        if (auto found = ExistingFile(name))
            return found;
    if (auto found = ExistingFile("Textures\\" + FileNamePart(name)))
        return found;
    return ExistingFile(name);
}

// Reads the package entry of that name into the reader; false when there is none.
bool LoadFromPackage(vcl::TGraphic& reader, const std::string& name) {
    if (!Engine)
        return false;
    int32_t entry[2] = {0, 0};
    if (FindPakEntry(Engine->PakDirectory, name, entry) < 0)
        return false;
    std::string bytes;
    // Thrown rather than returned as false, so that Read does not go on to the resources;
    // LoadPictureFile catches and logs it.
    if (d3d::FAILED(d3d::ReadFileRange(PakFilePath(), entry[0], entry[1], bytes)))
        throw std::runtime_error("the package entry is cut short or unreadable");
    vcl::TMemoryStream stream;
    stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    // Writing leaves the position at the end of the stream, so the reader would find no bytes
    // without this.
    stream.Seek(0, vcl::TSeekOrigin::soBeginning);
    reader.LoadFromStream(stream);
    return true;
}

// Finds and reads the picture; false when it is found nowhere.
bool Read(vcl::TGraphic& reader, const std::string& name, bool bitmap) {
    if (const std::optional<std::string> file = PictureFile(name)) {
        reader.LoadFromFile(*file);
        return true;
    }
    if (LoadFromPackage(reader, name))
        return true;
    const std::string resource = WithoutExtension(FileNamePart(name));
    if (!bitmap || !os::FindResource(resource))
        return false;
    // The cast holds because bitmap is true only when LoadPictureFile made a TBitmap as the
    // reader.
    static_cast<vcl::TBitmap&>(reader).LoadFromResourceName(resource);
    return true;
}

} // namespace

bool LoadPictureFile(vcl::TGraphic& Graphic, const std::string& Name, bool ColourKey, vcl::TColor Colour) {
    const bool jpeg = IsJpegName(Name);
    std::unique_ptr<vcl::TGraphic> reader;
    if (jpeg)
        reader = std::make_unique<vcl::TJPEGImage>();
    else
        reader = std::make_unique<vcl::TBitmap>();
    try {
        if (!Read(*reader, Name, !jpeg))
            return false;
    } catch (const std::exception& error) {
        os::Log("Picture " + Name + " cannot be loaded: " + error.what());
        return false;
    }
    Graphic.Assign(reader.get());
    if (ColourKey) {
        Graphic.SetTransparent(true);
        // The key colour is set on bitmaps only; another kind of graphic just gets the transparent
        // flag.
        if (auto* bitmap = dynamic_cast<vcl::TBitmap*>(&Graphic))
            bitmap->SetTransparentColor(Colour);
    }
    return true;
}

bool LoadPicture(std::unique_ptr<vcl::TGraphic>& Graphic, const std::string& Name, bool ColourKey,
                 vcl::TColor Colour) {
    // Remembers whether the graphic is new: on failure a new one is freed, while a filled one
    // passed in by the caller keeps its old picture.
    const bool created = !Graphic || Graphic->Empty();
    if (created)
        Graphic = std::make_unique<vcl::TBitmap>();
    const bool loaded = LoadPictureFile(*Graphic, Name, ColourKey, Colour);
    if (!loaded && created)
        Graphic.reset();
    return loaded;
}

} // namespace engine
