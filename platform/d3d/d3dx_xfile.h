// The .x file interfaces: a file object that knows templates, an enumeration of a file's
// top-level data objects, and the data objects with their children. Reading errors are
// logged with their reason and answered with a D3DXFERR_ code.
#pragma once

#include "d3d_interfaces.h"
#include "xfile_model.h"
#include "xfile_templates.h"

#include <cstddef>

namespace d3d {

using SIZE_T = size_t;

constexpr DWORD D3DXF_FILELOAD_FROMFILE = 0;
constexpr DWORD D3DXF_FILELOAD_FROMMEMORY = 2;

struct D3DXF_FILELOADMEMORY {
    const void* lpMemory = nullptr;
    SIZE_T dSize = 0;
};

constexpr HRESULT D3DXFERR_BADOBJECT = MakeD3DResult(900);
constexpr HRESULT D3DXFERR_BADVALUE = MakeD3DResult(901);
constexpr HRESULT D3DXFERR_BADTYPE = MakeD3DResult(902);
constexpr HRESULT D3DXFERR_NOTFOUND = MakeD3DResult(903);
constexpr HRESULT D3DXFERR_FILENOTFOUND = MakeD3DResult(905);
constexpr HRESULT D3DXFERR_BADFILE = MakeD3DResult(909);
constexpr HRESULT D3DXFERR_PARSEERROR = MakeD3DResult(917);

class ID3DXFile;
class ID3DXFileData;

class ID3DXFileEnumObject : public IUnknown {
public:
    virtual HRESULT GetFile(ID3DXFile** ppFile) = 0;
    virtual HRESULT GetChildren(SIZE_T* puiChildren) = 0;
    virtual HRESULT GetChild(SIZE_T id, ID3DXFileData** ppObj) = 0;
    // The first object of the name anywhere in the file.
    virtual HRESULT GetDataObjectByName(const char* szName, ID3DXFileData** ppObj) = 0;
};

class ID3DXFileData : public IUnknown {
public:
    virtual HRESULT GetEnum(ID3DXFileEnumObject** ppObj) = 0;
    // With szName nullptr, *puiSize := the size the name needs (terminating zero included).
    virtual HRESULT GetName(char* szName, SIZE_T* puiSize) = 0;
    virtual HRESULT GetId(GUID* pGuid) = 0;
    // The object's values in its template's layout (xfile_model.h); valid until the last
    // reference to the object goes.
    virtual HRESULT Lock(SIZE_T* pSize, const void** ppData) = 0;
    virtual HRESULT Unlock() = 0;
    virtual HRESULT GetType(GUID* pType) = 0;
    virtual BOOL IsReference() = 0;
    virtual HRESULT GetChildren(SIZE_T* puiChildren) = 0;
    virtual HRESULT GetChild(SIZE_T uiChild, ID3DXFileData** ppChild) = 0;
};

class ID3DXFile : public IUnknown {
public:
    // pvSource: a path (D3DXF_FILELOAD_FROMFILE; "\" or "/", letters in any case) or a
    // D3DXF_FILELOADMEMORY (D3DXF_FILELOAD_FROMMEMORY).
    virtual HRESULT CreateEnumObject(const void* pvSource, DWORD loadflags,
                                     ID3DXFileEnumObject** ppEnumObj) = 0;
    // Adds the templates of an .x file held in memory.
    virtual HRESULT RegisterTemplates(const void* pvData, SIZE_T cbSize) = 0;
};

HRESULT D3DXFileCreate(ID3DXFile** lplpDirectXFile);

// The data object behind an interface of this layer; nullptr for anything else.
std::shared_ptr<const TXDataObject> XFileDataObject(ID3DXFileData* data);

// Reads the bytes of an .x source (see CreateEnumObject) and parses them with the
// templates; failures are logged and answered with a D3DXFERR_ code.
HRESULT ReadXSource(const void* pvSource, DWORD loadflags, const TXTemplateSet& templates,
                    TXDocument& document);

} // namespace d3d
