/*
 * Turns .x sources, read from disk or from memory, into a parsed document and lets callers walk it
 * through reference-counted interfaces. A file object holds the template set; creating an
 * enumeration parses the source with those templates and moves the result into a shared block.
 * Enumerations and data objects own that block jointly, and the block holds a reference on the
 * file object, so callers may release the interfaces in whatever order suits them. Templates have
 * to be registered before the source that needs them is opened, because parsing happens at that
 * moment. Format errors thrown by the parser end here as a log line and an error code.
 */
#include "d3dx_xfile.h"

#include "device_child.h"
#include "xfile_parser.h"

#include "os/files.h"
#include "os/log.h"
#include "os/paths.h"

#include <cstring>

namespace d3d {

namespace {

// Keeps the parsed document alive for as long as any object of it is referenced.
struct TXShared {
    // The file is counted by hand because it is an interface pointer, not a shared_ptr. TXFile
    // keeps no pointer back to this block, so the two cannot keep each other alive.
    explicit TXShared(ID3DXFile* file) : File(file) { File->AddRef(); }
    ~TXShared() { File->Release(); }
    // A copy would call Release twice for a single AddRef.
    TXShared(const TXShared&) = delete;
    TXShared& operator=(const TXShared&) = delete;

    TXDocument Document;
    ID3DXFile* File;
};

class TXFileEnum final : public TRefCounted<ID3DXFileEnumObject> {
public:
    explicit TXFileEnum(std::shared_ptr<TXShared> shared) : shared_(std::move(shared)) {}

    HRESULT GetFile(ID3DXFile** ppFile) override;
    HRESULT GetChildren(SIZE_T* puiChildren) override;
    HRESULT GetChild(SIZE_T id, ID3DXFileData** ppObj) override;
    HRESULT GetDataObjectByName(const char* szName, ID3DXFileData** ppObj) override;

private:
    std::shared_ptr<TXShared> shared_;
};

// A view of one parsed object; the values stay in the TXDataObject. GetChild makes a new view on
// each call, so two different interface pointers can stand for the same object.
class TXFileData final : public TRefCounted<ID3DXFileData> {
public:
    TXFileData(std::shared_ptr<TXShared> shared, std::shared_ptr<TXDataObject> object, bool reference)
        : shared_(std::move(shared)), object_(std::move(object)), reference_(reference) {}

    HRESULT GetEnum(ID3DXFileEnumObject** ppObj) override {
        if (!ppObj)
            return D3DERR_INVALIDCALL;
        *ppObj = new TXFileEnum(shared_);
        return S_OK;
    }
    HRESULT GetName(char* szName, SIZE_T* puiSize) override {
        if (!puiSize)
            return D3DERR_INVALIDCALL;
        // The terminating zero is counted: a name of three characters needs 4 bytes, an empty one
        // 1.
        const SIZE_T needed = object_->Name.size() + 1;
        if (szName) {
            // A buffer that is too small is refused before anything is written, and *puiSize keeps
            // the caller's value; the needed size comes from a call with szName nullptr.
            if (*puiSize < needed)
                return D3DERR_INVALIDCALL;
            std::memcpy(szName, object_->Name.c_str(), needed);
        }
        *puiSize = needed;
        return S_OK;
    }
    // An object without an id answers with an all-zero GUID and S_OK, so a caller has to test the
    // value, not the result.
    HRESULT GetId(GUID* pGuid) override {
        if (!pGuid)
            return D3DERR_INVALIDCALL;
        *pGuid = object_->Id.value_or(GUID{});
        return S_OK;
    }
    // Hands out a pointer into the object's own storage without copying, which is why Unlock has
    // nothing to undo.
    HRESULT Lock(SIZE_T* pSize, const void** ppData) override {
        if (!pSize || !ppData)
            return D3DERR_INVALIDCALL;
        *pSize = object_->Data.size();
        *ppData = object_->Data.data();
        return S_OK;
    }
    HRESULT Unlock() override { return S_OK; }
    HRESULT GetType(GUID* pType) override {
        if (!pType)
            return D3DERR_INVALIDCALL;
        *pType = object_->Template->Id;
        return S_OK;
    }
    BOOL IsReference() override { return reference_ ? TRUE : FALSE; }
    HRESULT GetChildren(SIZE_T* puiChildren) override {
        if (!puiChildren)
            return D3DERR_INVALIDCALL;
        *puiChildren = object_->Children.size();
        return S_OK;
    }
    HRESULT GetChild(SIZE_T uiChild, ID3DXFileData** ppChild) override {
        if (!ppChild || uiChild >= object_->Children.size())
            return D3DERR_INVALIDCALL;
        // For a reference, Object is the object referred to; the flag passed on is the one thing
        // that tells the view apart from a view of the object at its own place.
        const auto& child = object_->Children[uiChild];
        *ppChild = new TXFileData(shared_, child.Object, child.Reference);
        return S_OK;
    }

    const std::shared_ptr<TXDataObject>& Object() const { return object_; }

private:
    std::shared_ptr<TXShared> shared_;
    std::shared_ptr<TXDataObject> object_;
    bool reference_;
};

HRESULT TXFileEnum::GetFile(ID3DXFile** ppFile) {
    if (!ppFile)
        return D3DERR_INVALIDCALL;
    shared_->File->AddRef();
    *ppFile = shared_->File;
    return S_OK;
}

HRESULT TXFileEnum::GetChildren(SIZE_T* puiChildren) {
    if (!puiChildren)
        return D3DERR_INVALIDCALL;
    *puiChildren = shared_->Document.Objects.size();
    return S_OK;
}

HRESULT TXFileEnum::GetChild(SIZE_T id, ID3DXFileData** ppObj) {
    if (!ppObj || id >= shared_->Document.Objects.size())
        return D3DERR_INVALIDCALL;
    *ppObj = new TXFileData(shared_, shared_->Document.Objects[id], false);
    return S_OK;
}

// Depth first, the object itself before its children. References are skipped: their targets are
// reached where they are defined, and following them could go round for ever if an object referred
// to one of its ancestors.
std::shared_ptr<TXDataObject> FindNamed(const std::shared_ptr<TXDataObject>& object, std::string_view name) {
    if (object->Name == name)
        return object;
    for (const auto& child : object->Children)
        if (!child.Reference)
            if (auto found = FindNamed(child.Object, name))
                return found;
    return nullptr;
}

HRESULT TXFileEnum::GetDataObjectByName(const char* szName, ID3DXFileData** ppObj) {
    if (!szName || !ppObj)
        return D3DERR_INVALIDCALL;
    // Top-level objects are searched in document order, each with its whole subtree before the
    // next. The view is made with the reference flag false because FindNamed does not pass through
    // references.
    for (const auto& object : shared_->Document.Objects)
        if (auto found = FindNamed(object, szName)) {
            *ppObj = new TXFileData(shared_, found, false);
            return S_OK;
        }
    return D3DXFERR_NOTFOUND;
}

class TXFile final : public TRefCounted<ID3DXFile> {
public:
    HRESULT CreateEnumObject(const void* pvSource, DWORD loadflags,
                             ID3DXFileEnumObject** ppEnumObj) override {
        if (!ppEnumObj)
            return D3DERR_INVALIDCALL;
        *ppEnumObj = nullptr;
        // Parsed into a local first, so a refused source creates no shared block and leaves
        // *ppEnumObj at nullptr.
        TXDocument document;
        const HRESULT hr = ReadXSource(pvSource, loadflags, templates_, document);
        if (FAILED(hr))
            return hr;
        auto shared = std::make_shared<TXShared>(this);
        shared->Document = std::move(document);
        *ppEnumObj = new TXFileEnum(std::move(shared));
        return S_OK;
    }
    HRESULT RegisterTemplates(const void* pvData, SIZE_T cbSize) override {
        if (!pvData)
            return D3DERR_INVALIDCALL;
        try {
            // The current set goes in as the base and the parser's resulting set replaces it. The
            // assignment comes after a complete parse, so a refused text leaves the registered
            // templates as they were. Data objects in the text are dropped.
            templates_ = *ParseXFile({static_cast<const char*>(pvData), cbSize}, templates_).Templates;
            return S_OK;
        } catch (const TXFormatError& error) {
            os::Log(std::string("templates refused: ") + error.what());
            return D3DXFERR_PARSEERROR;
        }
    }

private:
    TXTemplateSet templates_;
};

std::string SourceName(const void* pvSource, DWORD loadflags) {
    return loadflags == D3DXF_FILELOAD_FROMFILE ? "'" + std::string(static_cast<const char*>(pvSource)) + "'"
                                                : "in memory";
}

} // namespace

HRESULT D3DXFileCreate(ID3DXFile** lplpDirectXFile) {
    if (!lplpDirectXFile)
        return D3DERR_INVALIDCALL;
    *lplpDirectXFile = new TXFile;
    return S_OK;
}

// The cast gives nullptr both for a null pointer and for another implementation of the interface.
std::shared_ptr<const TXDataObject> XFileDataObject(ID3DXFileData* data) {
    auto* ours = dynamic_cast<TXFileData*>(data);
    return ours ? ours->Object() : nullptr;
}

HRESULT ReadXSource(const void* pvSource, DWORD loadflags, const TXTemplateSet& templates,
                    TXDocument& document) {
    if (!pvSource)
        return D3DERR_INVALIDCALL;
    std::string bytes;
    if (loadflags == D3DXF_FILELOAD_FROMFILE) {
        const auto path = os::FindPath(static_cast<const char*>(pvSource));
        const auto contents = path ? os::ReadWholeFile(*path) : std::nullopt;
        if (!contents) {
            os::Log(".x file " + SourceName(pvSource, loadflags) + " not found");
            return D3DXFERR_FILENOTFOUND;
        }
        bytes = *contents;
    } else if (loadflags == D3DXF_FILELOAD_FROMMEMORY) {
        const auto* memory = static_cast<const D3DXF_FILELOADMEMORY*>(pvSource);
        // A null pointer passes with a size of zero only; the parser then receives an empty
        // string.
        if (!memory->lpMemory && memory->dSize > 0)
            return D3DERR_INVALIDCALL;
        bytes.assign(static_cast<const char*>(memory->lpMemory), memory->dSize);
    } else {
        return D3DERR_INVALIDCALL;
    }
    try {
        // The caller's document is assigned once parsing has succeeded; on each failure path it
        // stays untouched.
        document = ParseXFile(bytes, templates);
        return S_OK;
    } catch (const TXFormatError& error) {
        os::Log(".x file " + SourceName(pvSource, loadflags) + " refused: " + error.what());
        return D3DXFERR_PARSEERROR;
    }
}

} // namespace d3d
