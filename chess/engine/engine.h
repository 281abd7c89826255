// TEngine: the one 3D engine object of the program. It owns the device, every scene object
// and shared resource in lists by kind, the cameras, the package directory, the timer and
// the serial counter, and calls the host back through plain function pointers.
//
// Calling order: construct; set the callbacks; InitDevice(panel); while DeviceReady, build
// the scene and draw frame by frame; Shutdown; destroy. Destroying a ready engine shuts it
// down first. Main thread only; nothing is locked.
#pragma once

#include "d3d/d3d.h"
#include "d3d/d3dx_font.h"
#include "d3d/d3dx_sprite.h"
#include "d3d/dxut.h"
#include "d3d_screen.h"
#include "d3d_sound.h"
#include "dx_sprite.h"
#include "effect_file.h"
#include "effect_params.h"
#include "engine_records.h"
#include "engine_serial.h"
#include "engine_timer.h"
#include "frame_loop.h"
#include "media/direct_music.h"
#include "media/filter_graph.h"
#include "object_list.h"
#include "os/ascii.h"
#include "pak_directory.h"
#include "projector.h"
#include "scene_classes.h"
#include "scene_factories.h"
#include "shadow_area.h"
#include "shadow_quad.h"
#include "sound_stream.h"
#include "vcl/colors.h"
#include "vcl/messages.h"
#include "vcl/types.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace vcl {
class TBitmap;
class TPanel;
} // namespace vcl
struct dxGeom;
struct dxWorld;
struct dxSpace;

namespace engine {

using d3d::D3DCAPS9;
using d3d::D3DFORMAT;
using d3d::D3DPRESENT_PARAMETERS;
using d3d::IDirect3D9;
using d3d::IDirect3DDevice9;

class TEngine;

// The debug switch: the scene editor window and the pick's editor hand-over. Off.
extern bool DebugMode;

// The host's callbacks; each is nil when not set.
using TEngineEvent = void (*)(TEngine* Engine);
using TPassEvent = void (*)(uint8_t Pass); // 1 reflection pass, 0 main pass
using TCustomRenderEvent = void (*)(IDirect3DDevice9* Device);
using TKindEvent = void (*)(uint8_t Kind);
using TPickEvent = void (*)(const TCollisionInfo& Hit);
using TCollisionListEvent = bool (*)(TArrCollisionInfo& Hits);
using TWindowMessageEvent = void (*)(vcl::TMsg& Message, bool& Handled);
using TMouseRayEvent = void (*)(const D3DXVECTOR3& Origin, const D3DXVECTOR3& Target);
using TAnglesEvent = void (*)(const D3DXVECTOR3& Angles);
using TNearCallback = void (*)(void* Data, dxGeom* Geom1, dxGeom* Geom2);
using TProgressEvent = void (*)(const std::string& Text);
using TFpsEvent = void (*)(float Fps);

// An adapter as device creation found it.
struct TAdapterInfo {
    d3d::D3DADAPTER_IDENTIFIER9 Identifier;
    d3d::D3DDISPLAYMODE DisplayMode{};
};

// Depth and stencil bits of a depth-stencil format; false for a format that leaves them as
// they were (D16, D24X8 and the others without a known stencil part).
bool DepthStencilBits(D3DFORMAT Format, uint8_t& DepthBits, uint8_t& StencilBits);

class TEngine {
public:
    // Reads the package directory, asks the installed backend for the adapter object and,
    // under the debug switch, makes the scene editor. Ticks: the timer's clock.
    explicit TEngine(TTickSource Ticks = MonotonicTicks());
    // Shuts down first when the device is still ready.
    virtual ~TEngine();
    TEngine(const TEngine&) = delete;
    TEngine& operator=(const TEngine&) = delete;

    // ---- lifecycle
    // Binds the panel (nil: no window; the device then draws off-screen at 800 x 600),
    // starts the timer, creates the device and the engine's own device objects and the first
    // camera, then calls OnDeviceCreated. Nothing when the device is ready already;
    // DeviceReady stays false when no device can be made.
    void InitDevice(vcl::TPanel* Panel);
    // The engine's render, sampler and stencil defaults (also after every reset).
    void SetDefaultRenderStates();
    // Calls OnBeforeRelease, frees the scene, every list and the device. The adapter object,
    // the package directory and the hit list stay for the destructor.
    void Shutdown();

    // ---- objects by handle
    // The render-object list of a kind with handles (1, 2, 4, 5, 8, 9, 11, 12); nil otherwise.
    TRenderList* GetObjectList(uint8_t Kind);
    // Info of the object with that handle; false (Info zeroed) for a negative id, a kind
    // without a list, an index outside the list or a free slot.
    bool GetObjectInfo(int32_t Id, TObjectInfo& Info);
    TRenderList* GetObjectListById(int32_t Id);
    TRenderobject* GetRenderobject(int32_t Id);

    // ---- list helpers and removal
    // The first used slot whose name equals Name without regard to case; -1 for none.
    template <class T> static int32_t FindResourceByName(const TObjectList<T>& List, const std::string& Name);
    // Index lies in List and its slot holds an object.
    template <class T> static bool IsSlotUsed(const TObjectList<T>& List, int32_t Index) {
        return List.IsUsed(Index);
    }
    // Id > 0, resolved by GetObjectInfo, in a used slot.
    bool IsObjectValid(int32_t Id);
    // While ObjectLogging is on, records (Kind, Index) once.
    void LogObject(uint8_t Kind, int32_t Index);
    // Frees one object of a removable kind and empties its slot; a mesh object's or MD2
    // model's shared data goes with its last user. True when something was freed; then
    // OnObjectRemoved(Kind). False for an index outside the list, a free slot or a kind
    // without removal (the mesh pool among them).
    bool RemoveObject(uint8_t Kind, int32_t Index);
    bool RemoveObjectById(int32_t Id);
    // Textures (13) and sounds (19) drop one use and go when none is left; mesh data (15) and
    // model data (16) go at once. True when the resource was freed.
    bool ReleaseResource(uint8_t Kind, int32_t Index);
    // Removes everything created while object logging was on, first logged first, and
    // switches logging off.
    void RemoveLoggedObjects();

    // ---- textures, materials and cube maps (colour keys are 0x00BBGGRR)
    // The texture of that name with the same keying gets one more use; otherwise a new one
    // is loaded (a keyed and an unkeyed texture of one picture are held apart, the second
    // under "*" + Name). -1 for an empty name or a picture found nowhere (no entry stays).
    int32_t GetTexture(const std::string& Name, bool ColourKeyed, vcl::TColor ColourKey);
    // Loads Name into the used slot Index; E_FAIL for any other index.
    HRESULT LoadTextureSlot(const std::string& Name, bool ColourKeyed, vcl::TColor ColourKey, int32_t Index);
    // The search for a picture: "Textures", the plain path, the package, the resources,
    // then "Textures" (or the plain path) once more, whose result is the search's.
    HRESULT LoadTextureFile(const std::string& Name, bool ColourKeyed, vcl::TColor ColourKey,
                            d3d::IDirect3DTexture9*& Texture, d3d::D3DXIMAGE_INFO& ImageInfo);
    // A texture made from Bitmap: a used slot Index is replaced; else the texture named Name
    // is shared (or replaced with Replace), or a new one made. -1 for a nil bitmap or a
    // failed creation (no entry stays).
    int32_t GetTextureFromBitmap(vcl::TBitmap* Bitmap, const std::string& Name, bool ColourKeyed,
                                 vcl::TColor ColourKey, bool Replace, uint8_t Placement, int32_t Index);
    HRESULT RecreateTexture(vcl::TBitmap* Bitmap, bool ColourKeyed, vcl::TColor ColourKey, int32_t Index);
    // New picture (and, unless Name is empty, new name) for the used slot Index.
    bool ReplaceTextureBitmap(vcl::TBitmap* Bitmap, const std::string& Name, int16_t Index, bool ColourKeyed,
                              vcl::TColor ColourKey);
    // Bitmap becomes a texture: shrunk to the device limits keeping its aspect, and with a
    // Placement other than 0 put unscaled into the next power-of-two size at that place.
    // Both work on a copy: the caller's bitmap stays as it is.
    HRESULT LoadTextureFromBitmap(vcl::TBitmap& Bitmap, bool ColourKeyed, vcl::TColor ColourKey,
                                  d3d::IDirect3DTexture9*& Texture, d3d::D3DXIMAGE_INFO& ImageInfo,
                                  uint8_t Placement);
    // A new material every time (never shared); -1 for an empty name or an all-zero material.
    int32_t CreateMaterial(const std::string& Name, const D3DMATERIAL9& Material);
    // The cube map of that name (no use added), or a new one: a 256 render-target cube, or
    // loaded from the package, then "Textures". -1 when it cannot be made (no entry stays).
    int32_t GetCubicEnv(const std::string& Name, bool RenderTarget);
    // Index, or -1 for a free or outside slot or a failed creation.
    int32_t ReplaceCubicEnv(const std::string& Name, int16_t Index, bool RenderTarget);
    HRESULT LoadCubeTextureFile(const std::string& Name, d3d::IDirect3DCubeTexture9*& CubeTexture);
    HRESULT CreateRenderCubeTexture(d3d::IDirect3DCubeTexture9*& CubeTexture);

    // ---- effects (files in "Shader\" of the program folder)
    // The type's file and the shader versions it needs; false (empty path, versions 0) for
    // a type above 10, else whether the file exists.
    static bool GetEffectFileInfo(uint8_t EffectType, std::string& Path, float& MinVS, float& MinPS);
    // The first loaded effect of that type and exactly that name; -1 for none.
    int32_t FindEffect(uint8_t EffectType, const std::string& Name);
    // The file exists and the device's shader versions are high enough.
    bool IsEffectSupported(uint8_t EffectType);
    // The effect of that type and name, compiled once; the post-process effect is held
    // apart (0 for it). -1 when the file is missing, the device too weak or the compilation
    // fails (logged; a message box only under the debug switch).
    int32_t LoadEffect(uint8_t EffectType, const std::string& Name, bool PostProcess);
    // Sets every coded parameter of Table (empty: the effect's whole table) on the effect
    // at Params.EffectIndex, or on the post-process effect, from the record, the camera,
    // the engine time, the lights and the projector. Textures set mark their record field
    // applied (AppliedIndex), handed-over texture objects are released. The walk never
    // stops; false for EffectIndex -1, a missing effect or any setting that failed.
    bool ApplyEffectParams(TEffectParams& Params, const TArrEffectParam& Table, bool PostProcess);

    // ---- frustum tests against FrustumPlanes; true with culling off (RenderFlags 2)
    bool IsBoxVisible(const TBoundBox& Box) const;
    bool IsSphereVisible(const TBoundSphere& Sphere) const;
    bool IsPointVisible(const D3DXVECTOR3& P) const;

    // ---- drawing helpers
    // Sets the material at Index on the device; false for a free or negative slot or a
    // device failure.
    bool ApplyMaterial(int32_t Index);
    // Sets the texture at Index on Stage; a colour-keyed one switches alpha blending on, any
    // other off. Nothing for an index outside Textures or a free slot.
    void ApplyTexture(int32_t Stage, int32_t Index);
    // Shadows need stencil bits; answers the resulting ShadowsOn.
    bool SetShadows(bool On);
    // How dark shadows are: the darkening quad's alpha, clamped to 0..255 (the host passes
    // 60). Nothing without a device.
    void SetShadowIntensity(int32_t Value);
    // Appends a camera with the defaults; its index.
    int32_t AddCamera();

    // ---- input and the frame loop (engine_input.cpp, engine_render.cpp, engine_passes.cpp,
    // engine_frame.cpp)
    // The application's message hook while the engine is made: keys, buttons, cursor and
    // wheel into KeyState and MouseState, WM_SIZE resets the device; then OnWindowMessage.
    // Ignores everything while the device is not ready.
    void ApplicationMessage(vcl::TMsg& Msg, bool& Handled);
    // Draws one frame (unless paused), presents it, then times it and runs the frame update.
    // 0, or the failure presenting reported; a lost device is restored and the frame ends
    // there. A nested call finds the scene begun: it neither draws nor presents, but times
    // the frame and runs the update. 0 and nothing done while the device is not ready.
    HRESULT Render();
    // Times the frame and runs the frame update as Render does, without drawing or
    // presenting: the frame of a view nobody can see, which keeps the game going. It takes
    // no frame rate sample and ends any run of low ones: such a view has no frame rate.
    // Nothing while the device is not ready.
    void Tick();
    // Draws the scene once into the back buffer without presenting it, timing it or running
    // the frame update, and with a frame time of 0 for whatever the passes update: the first
    // frame that is shown then finds the programs for every state the scene uses already
    // built (a software rasteriser builds them at their first draw). Nothing is done while
    // the device is not ready, the rendering is paused, the application draws the frames
    // itself or a scene is begun (engine_warm_up.cpp).
    void WarmUp();
    // Keys and mouse into camera commands, the camera moved, physics stepped, OnFrame.
    void UpdateFrame();
    // Steps the physics world in fixed 0.03 s steps; a frame adds at most 0.05 s.
    void StepPhysics();

    // ---- physics world (engine_physics.cpp)
    // A new world (gravity -10 along y, bodies resting after 5 quiet steps), hash space and
    // contact group, replacing any old ones. Always true.
    bool CreatePhysicsWorld();
    // Releases the joints, geometries and bodies of every object in the engine's lists,
    // then the contact group, space and world. False when there was no world. Objects held
    // elsewhere must release theirs first.
    bool DestroyPhysicsWorld();
    // Frame time, average, engine time, the frame rate sample and the low-rate callback,
    // then the streaming sound.
    void UpdateTiming();
    // Draws the objects the pass bits select (1 all, 2 opaque, 4 transparent sorted far to
    // near, 8 / 16 with or without ShadowPassGroup), leaving out the kinds in SkipMask.
    bool RenderPass(uint8_t Pass, uint32_t SkipMask);
    // Draws the object Info names; false for a kind not drawn this way.
    bool RenderObjectByInfo(const TObjectInfo& Info);
    void RenderBackground();
    bool RenderShadowedScene(uint8_t Pass, uint32_t SkipMask);
    bool RenderShadowVolumes();
    void DrawShadowVolumeObjects();
    // ShadowFloor := a little below the lowest world box of the visible objects; none
    // without any.
    void FindShadowFloor();
    // ShadowArea emptied for the device's current view, projection and viewport.
    void BeginShadowArea();
    // Texture fonts, sprites and screen texts (the finished ones removed), the overlay
    // lines, then the screen fade (freed when finished).
    bool RenderOverlay();
    // A line drawn over every frame until Shutdown.
    void AddTimedText(const std::string& Text, int32_t X, int32_t Y, const d3d::D3DXCOLOR& Colour);

    // ---- camera and view (engine_camera.cpp); nothing happens without a current camera
    // The view of the current camera from its angles and position; frustum planes rebuilt.
    void UpdateView();
    void SetViewMatrix(const D3DXMATRIX& M);
    void GetViewMatrix(D3DXMATRIX& M) const { M = ViewMatrix; }
    void GetProjectionMatrix(D3DXMATRIX& M) const { M = ProjectionMatrix; }
    // Perspective from FieldOfView, the view's aspect, NearPlane and FarPlane.
    void UpdateProjection();
    void SetProjection(float Near, float Far, float Fov);
    void SetFieldOfView(float Fov);
    void SetFarPlane(float Far);
    // Width and Height only: the panel's size (the back buffer's without a panel).
    void GetViewport(d3d::D3DVIEWPORT9& Viewport) const;
    // Commands 1..6: forward, back, left, right, up, down.
    void MoveCameraByCommand(uint8_t Command);
    // Moves along Delta by Speed x AverageFrameTime, kept in the world; OnCameraMoved.
    void MoveCamera(const D3DXVECTOR3& Delta);
    // Commands 1..6: pitch +/-, yaw +/-, roll +/-, by Speed x 0.1 x AverageFrameTime.
    void RotateCameraByCommand(uint8_t Command);
    // The orbit camera: 0 re-aim, 1 closer, 2 farther, 3 / 4 around, 5 / 6 up / down. False
    // (nothing moved) for a free camera or before the device is ready.
    bool MoveOrbitCamera(uint8_t Command);
    // Keeps P over a followed terrain and inside the world box; true when P changed.
    bool ClampCamera(D3DXVECTOR3& P);
    static bool IsInsideWorld(const D3DXVECTOR3& P);
    // The first terrain that covers (X, Z); -1 for none.
    int32_t FindTerrainAt(float X, float Z);
    // The setters ignore an index outside Cameras; UpdateView rebuilds the current view.
    void SetCameraPosition(const D3DXVECTOR3& P, bool Update);
    void SetCameraPositionAt(int32_t Index, const D3DXVECTOR3& P, bool Update);
    void SetCameraRotation(const D3DXVECTOR3& Angles, bool Update);
    void SetCameraRotationAt(int32_t Index, const D3DXVECTOR3& Angles, bool Update);
    void SetCameraPose(const D3DXVECTOR3& P, const D3DXVECTOR3& Angles, bool Update);
    void SetCameraPoseAt(int32_t Index, const D3DXVECTOR3& P, const D3DXVECTOR3& Angles, bool Update);
    // Mode (0 free, 1 orbit, 2 walk), distances and the followed object (Id; -1 none) of
    // the current camera; an orbit camera is put MinDistance in front of Target (when
    // given, else of its own target) and aimed (engine_follow.cpp).
    void FollowObject(uint8_t Mode, const D3DXVECTOR3* Target, float MinDistance, float MaxDistance,
                      int32_t Id);
    // Moves the orbit target to the centre of a followed mesh object, MD2 model, terrain or
    // particle system and re-aims; nothing for other kinds or a free slot.
    void UpdateFollowCamera();

    // ---- object factories (engine_factories.cpp). Each answers the index in its kind's list
    // or -1; a new object takes the first free slot or one appended (lists never shrink), is
    // logged under its kind and its index kept in LastObjectIndex. A missing shared model
    // ends with -1 before a slot is taken; a failure after construction frees the object
    // and leaves its slot free.
    // The shared .x file of that name (rescaled to Scale, shadow detail set) or a new one;
    // skinned files (2) and trees (3) are never shared. A ShadowDetail not above 0 is the
    // detail level's (1.0 at the level 2 the engine keeps).
    int32_t LoadXFile(const std::string& Name, const D3DXVECTOR3& Scale, uint8_t FileKind, uint16_t LoadFlags,
                      float ShadowDetail);
    int32_t CreateXObject(const std::string& FileName, const D3DXVECTOR3& Position,
                          const D3DXVECTOR3& Rotation, const D3DXVECTOR3& Scale, uint8_t Group,
                          uint8_t FileKind, uint16_t LoadFlags, float ShadowDetail,
                          const std::string& TextureName);
    // A generated tree in group 5; the last argument is not used.
    int32_t CreateTreeObject(const std::string& TextureName, const D3DXVECTOR3& Position,
                             const D3DXVECTOR3& Rotation, const D3DXVECTOR3& Scale,
                             const std::string& Unused);
    // The loaded model of that name or a new one; -1 when the model does not load.
    int32_t LoadMD2Model(const std::string& FileName);
    int32_t CreateMD2Object(const std::string& FileName, const std::string& SkinName,
                            const D3DXVECTOR3& Position, const D3DXVECTOR3& Rotation, float Scale,
                            uint8_t Group);
    // V1..V8 are handed to the terrain as its constructor and generator take them.
    int32_t CreateTerrain(const std::string& TextureName, const D3DXVECTOR3& Position, float V1, float V2,
                          float V3, float V4, float V5, float V6, float V7, uint8_t V8);
    // The height map is looked for in "Textures\", the program folder and the package; a
    // picture found nowhere or not loadable ends with -1 before a slot is taken.
    int32_t CreateTerrainFromHeightMap(const std::string& HeightMapName, const std::string& TextureName,
                                       const D3DXVECTOR3& Position, float V1, float V2, float V3, float V4,
                                       float V5, float V6, float V7, float V8, float V9, uint8_t V10);
    // Simple objects (KIND_SIMPLEOBJECT); wire frame when not Solid.
    int32_t CreateCube(const D3DXVECTOR3& Position, const D3DXVECTOR3& Rotation, const D3DXVECTOR3& Size,
                       D3DCOLOR Colour, bool Solid);
    int32_t CreateBoxBetween(const D3DXVECTOR3& CornerA, const D3DXVECTOR3& CornerB, D3DCOLOR Colour,
                             bool Solid);
    int32_t CreateSphere(const D3DXVECTOR3& Position, D3DCOLOR Colour, float Radius, bool Solid,
                         int32_t Slices, int32_t Stacks);
    // The child's position in the parent's attached list; -1 for an unknown parent.
    int32_t AttachObject(int32_t ParentId, int32_t ChildId);
    // The framework's plain message box.
    static void ShowMessage(const std::string& Text);
    // Inserts Hit keeping Hits sorted nearest first (after hits at the same distance);
    // answers its position.
    static int32_t AddCollisionHit(TArrCollisionInfo& Hits, const TCollisionInfo& Hit);

    // ---- picking and scene queries (engine_picking.cpp)
    // The segment From-To against the objects of the kinds in Mask (bit k: kind k): terrains,
    // mesh objects, images, image arrays, MD2 models, 3D texts, simple objects, water and
    // particle systems in that order. Hidden objects never hit; non-pickable ones only with
    // IncludeAll (3D texts and water have no such condition here). Terrains and mesh objects
    // hit only below MaxDist, the others up to it. CollisionHits is refilled nearest first;
    // HitPoint and FrontPoint get the nearest hit's. True when anything was hit.
    bool RayCollision(uint32_t Mask, const D3DXVECTOR3& From, const D3DXVECTOR3& To, D3DXVECTOR3& HitPoint,
                      D3DXVECTOR3& FrontPoint, float MaxDist, uint8_t SkipBoxTest, bool IncludeAll,
                      int16_t ExcludeIndex, uint8_t ExcludeKind);
    // The pick under the cursor with PickMask: OnPick with the nearest hit (LastPick), then
    // OnCollisionList with them all. False without a device, with the cursor outside the
    // panel (its right and bottom edge inside) or from inside a pick.
    bool PickAt(bool IncludeAll);
    // The segment through the pixel P from the near plane (0.95 for a near plane of 1) to
    // the far plane, and the orthographic one.
    void ScreenToRay(const vcl::TPoint& P, D3DXVECTOR3& Origin, D3DXVECTOR3& Target);
    void ScreenToRayOrtho(const vcl::TPoint& P, D3DXVECTOR3& Origin, D3DXVECTOR3& Target);
    // The highest pickable terrain, mesh object or MD2 model surface under (X, Z) (Mask 0:
    // all three). Groups are bit sets of groups 0..7; an empty set does not filter. Height 0
    // when nothing is found.
    bool GetHeightBelow(float& Height, uint32_t Mask, float X, float Z, uint8_t RequiredGroups,
                        uint8_t ExcludedGroups);
    float GetHeightAt(uint32_t Mask, uint8_t RequiredGroups, float X, float Z, uint8_t ExcludedGroups);
    // Used slots of KIND_XOBJECT, KIND_MD2OBJECT, KIND_SPRITE (the screen fade counting as one
    // more), KIND_IMAGE, KIND_D3DTEXT, KIND_PARTICLESYSTEM, KIND_TEXTURE, KIND_XFILE,
    // KIND_MD2MODEL and KIND_SOUND; 0 for every other kind.
    int32_t CountObjects(uint8_t Kind);

    // ---- screen texts (engine_screen_text.cpp) and text bitmaps (text_bitmap.cpp)
    // Paints TextInfo's lines (split at CR, trimmed; bold, not anti-aliased) into Bitmap on
    // a transparent black ground: sized to powers of two unless Width or Height (>= 0)
    // force a size, within the device's texture limits; lines stacked from the top and
    // moved sideways by the alignment code; colour 0 painted 0x101010; an outline copy of
    // the text under it, shifted right by OutlineWidth and down by 1; a background picture
    // filling the letters. Writes TextRect (the widest line's place) and the adjusted
    // colours and outline width back. An empty text gives a transparent picture one pixel
    // wide. False (logged; a message under the debug switch) when painting failed.
    bool MakeTxtBmp(TTextInfo& TextInfo, vcl::TBitmap& Bitmap, int32_t Width, int32_t Height);
    // A heads-up text in Sprites. With Replace, a screen text at exactly Position takes the
    // new text and fades by FadeRate after Delay seconds (its index answered), and a new one
    // moves down in 10-pixel steps until it covers no other visible text (back to Position
    // when it would leave the view). A new text fades in at 4 per second to Alpha, then
    // (Delay >= 0) towards 1 or 0 by the sign of FadeRate. OutlineWidth is held to -5..5.
    // -1 for an empty font name, a size below 1 or a failed paint.
    int32_t CreateScreenText(const std::string& FontName, const std::string& Text, int32_t FontSize,
                             uint32_t Colour, const D3DXVECTOR2& Position, int32_t OutlineWidth,
                             int32_t Delay, uint8_t Alignment, float Alpha, float FadeRate,
                             const TTextPicture* Picture, uint32_t OutlineColour, bool Replace);
    // Fades the screen text at Index out, after which it ends. False for an index without
    // a screen text (a plain sprite included).
    bool HideScreenText(int32_t Index);

    // ---- sprite, image and text factories (engine_sprites.cpp); each logs its kind and
    // keeps its index in LastObjectIndex on success
    // A sprite with one animation per picture (from its Bitmap when set, else its
    // TextureName); -1 for no pictures.
    int32_t CreateSprite(const D3DXVECTOR2& Position, const D3DXVECTOR2& Scale, const TArrAnimInfo& Pictures,
                         uint8_t Alignment, D3DCOLOR Colour);
    // A sprite of one still frame of Graphic.
    int32_t CreateSpriteFromGraphic(vcl::TBitmap* Graphic, const D3DXVECTOR2& Position,
                                    const D3DXVECTOR2& Scale, uint8_t Alignment, D3DCOLOR Colour);
    // Replaces the screen fade: Rate > 0 darkens to black and stays; otherwise it starts
    // black and clears by -Rate per second, then ends.
    void StartScreenFade(D3DCOLOR Colour, float Rate);
    // The fade's alpha (0..1); 1 without a fade.
    float GetScreenFade() const;
    // An image (KIND_IMAGE) with one animation per picture; -1 for no pictures. The bytes and
    // integers go to the image's constructor and texture repeat.
    int32_t CreateImage(const D3DXVECTOR3& Position, const D3DXVECTOR3& Rotation,
                        const TArrAnimInfo& Pictures, float Width, float Height, uint8_t B1, uint8_t B2,
                        uint8_t B3, uint8_t B4, bool Pickable, uint8_t B6, uint8_t B7, int32_t RepeatU,
                        int32_t RepeatV, int32_t I3);
    // As CreateImage with one picture, which may come from its Bitmap.
    int32_t CreateImageFromBitmap(const D3DXVECTOR3& Position, const D3DXVECTOR3& Rotation,
                                  const TAnimInfo& Picture, float Width, float Height, uint8_t B1, uint8_t B2,
                                  uint8_t B3, uint8_t B4, bool Pickable, uint8_t B6, uint8_t B7,
                                  int32_t RepeatU, int32_t RepeatV, int32_t I3);
    int32_t CreateImageArray(const D3DXVECTOR3& CornerA, const D3DXVECTOR3& CornerB, const D3DXVECTOR3& V,
                             int32_t J1, int32_t J2, const D3DXVECTOR2& Pair, uint8_t Flag,
                             const std::string& TextureName, int32_t J3, float BillboardWidth,
                             float BillboardHeight, int32_t J4);
    int32_t CreateD2DText(const std::string& Text, const D3DXVECTOR3& Position, float F1, float F2,
                          uint8_t C1, uint8_t C2, bool DrawIn3D, const std::string& FontSpec, uint8_t C5,
                          uint8_t C6, int32_t K);
    // A 3D text; Alpha 0 is opaque, 255 clear. -1 for an empty font name or a size below 1.
    int32_t CreateD3DText(const std::string& FontName, const std::string& Text, int32_t Size, uint32_t Colour,
                          const D3DXVECTOR3& Position, const D3DXVECTOR3& Rotation, int32_t OutlineWidth,
                          uint8_t Mode, uint8_t Lighting, uint8_t B, uint8_t Alpha, uint32_t OutlineColour);
    // -1 (and nothing kept) when the font's glyph picture was not built.
    int32_t CreateTextureFont(const std::string& FontPicture, const std::string& Text,
                              const D3DXVECTOR3& Position, float T1, float T2, float T3);

    // ---- lights, fog, sky dome, backgrounds and mirror (engine_atmosphere.cpp)
    // A point light in a free slot of LightObjects or one appended; -1 without its class.
    int32_t CreateLight(const std::string& Name);
    // Appends an enabled effect light without direction or cones; its index.
    int32_t AddEffectLight(const D3DXVECTOR3& Position, const D3DCOLORVALUE& Ambient,
                           const D3DCOLORVALUE& Diffuse, const D3DCOLORVALUE& Specular, float MaxRadius,
                           float MinRadius, float Radius, int32_t LightType);
    // Linear vertex fog; Colour is 0x00BBGGRR. Range fog only where the device has W-fog.
    void SetFog(bool Enabled, vcl::TColor Colour, float Start, float End, bool RangeFog);
    // Replaces the sky dome (logged as KIND_SKYDOME, index 0); always true.
    bool CreateSkyDome(const std::string& TextureName);
    // Frees both background objects and the sky dome.
    void FreeBackground();
    void FreeScreenBackground();
    // Replaces the one mirror; a mirror whose device objects failed is freed at once.
    // Whether a mirror exists.
    bool CreateMirror(const D3DXVECTOR3& P1, const D3DXVECTOR3& P2, const D3DXVECTOR3& P3,
                      const D3DXVECTOR3& P4, const std::string& FrameFile);
    void FreeMirror();

    // ---- particle systems (engine_particles.cpp), KIND_PARTICLESYSTEM
    // The standard emitter with a copy of Params; a TextureName other than empty gives it
    // that picture keyed on black.
    int32_t CreateParticleStd(const TParticleParams& Params, uint8_t Flags, const std::string& TextureName,
                              uint8_t Mode);
    // One of the preset effects by Kind, with the caller's values from Params when given
    // (which may write a defaulted Count back) and its life limit Life unless the preset
    // fixes it. An unknown Kind shows "Partikeleffekt nicht definiert" and answers -1,
    // leaving the slot it took free.
    int32_t CreateParticleEffect(const D3DXVECTOR3& Position, uint8_t Kind, uint8_t EndMode,
                                 TParticlePreset* Params, float Life);

    // ---- device creation, loss and reset
    // Three tries: full acceptance, windowed without the depth-stencil test, anything
    // windowed. S_OK or E_FAIL (then Direct3DAvailable is false).
    HRESULT CreateDevice();
    static bool IsDeviceAcceptable(const D3DCAPS9& Caps, D3DFORMAT AdapterFormat, D3DFORMAT BackBufferFormat,
                                   bool Windowed, void* UserContext);
    static bool IsDeviceAcceptableWindowed(const D3DCAPS9& Caps, D3DFORMAT AdapterFormat,
                                           D3DFORMAT BackBufferFormat, bool Windowed, void* UserContext);
    static bool IsDeviceAcceptableAny(const D3DCAPS9& Caps, D3DFORMAT AdapterFormat,
                                      D3DFORMAT BackBufferFormat, bool Windowed, void* UserContext);
    static bool ModifyDeviceSettings(d3d::DXUTDeviceSettings& Settings, const D3DCAPS9& Caps,
                                     void* UserContext);
    bool CheckDepthStencilFormat(D3DFORMAT DepthFormat, D3DFORMAT AdapterFormat, D3DFORMAT BackBufferFormat);
    // After a resize or a display change. Params (may be nil) gives the new back buffer and
    // window; in windowed mode the desktop format and the window's client size are taken.
    // Both resets answer D3DERR_INVALIDCALL when there is no device.
    HRESULT ResetDevice(const D3DPRESENT_PARAMETERS* Params = nullptr);
    // After presenting reported a lost device: resets with the stored parameters.
    HRESULT RestoreLostDevice();
    // The two passes over every device-bound resource; the reset pass stops at the first
    // failure (E_FAIL), leaving the rest lost.
    HRESULT LoseAllResources();
    HRESULT ResetAllResources();
    // Pixel or vertex shader version as major + minor / 10.
    float GetShaderVersion(bool Pixel) const;

    // ---- sound, music and the stream (volumes in hundredths of a decibel, -10000..0)
    // Each S_OK or E_FAIL; without a sound device the engine runs silent.
    HRESULT InitDirectSound();
    HRESULT InitDirectMusic();
    HRESULT InitDirectShow();
    // The loaded sound of that name, or a new one from "Sound\" (logged as KIND_SOUND), with one
    // more use that ReleaseResource gives back; a Volume other than 0 is set. -1 without sound
    // or without the file.
    int32_t LoadSound(const std::string& Name, int32_t Volume);
    // False without sound; True (and nothing played) for an index without a sound.
    bool PlaySound(int32_t Index, bool StopFirst, bool Looped, uint8_t Extra, int32_t Volume);
    // True when the sound was playing and is stopped now.
    bool StopSound(int32_t Index);
    // The sound at Index, or every sound when Index holds none.
    void SetSoundVolume(int32_t Volume, int32_t Index);
    // By extension: ".MID" through the MIDI performance (repeating without end), ".MP3"
    // through the media graph, ".AVI" through PlayVideo; others false. A MIDI load error
    // shows its name.
    bool PlayMusic(const std::string& FileName, int32_t Volume, bool Loop);
    bool PlayVideo(const std::string& FileName, int32_t Volume, bool Loop);
    // Stops the MIDI music, frees the stream and empties the media graph.
    bool StopMusic();
    // The MIDI master volume, taken unchanged; the graph's clamped to -10000..0.
    bool SetMusicVolume(int32_t Volume);
    // The frame timing's step: lets the stream refill its ring. True without a stream.
    bool PumpSoundStream();

    // ---- timer and serials
    double TimerCommand(uint8_t Command) { return Timer.TimerCommand(Command); }
    int32_t NextSerial() { return Serials.NextSerial(); }

    // ---- device and window
    IDirect3D9* Direct3D = nullptr; // owned reference; nil without 3D
    bool Direct3DAvailable = false;
    IDirect3DDevice9* Device = nullptr; // owned reference
    vcl::TPanel* RenderPanel = nullptr;
    vcl::HWND RenderWindow = 0; // the panel's handle; 0 (no window) without a panel
    vcl::HWND ApplicationWindow = 0;
    bool HasPanel = false;
    vcl::TRect WindowRect, ClientRect, LastClientRect;
    D3DPRESENT_PARAMETERS PresentParams;
    std::array<TAdapterInfo, 9> Adapters{};
    int32_t AdapterCount = 0;
    int32_t AdapterIndex = 0;
    D3DCAPS9 Caps;
    bool HardwareTnL = false, HardwareRaster = false;
    uint8_t DepthBits = 0, StencilBits = 0;
    bool DeviceReady = false;
    bool ResourcesReady = false;
    bool Created = false;
    HRESULT LastDeviceResult = 0;

    // ---- drawing state
    uint8_t RenderFlags = 0; // 1 reflection pass, 2 culling off, 4 mesh option, 8 no env maps,
                             // 16 no normal and height maps, 32 effects off
    bool ShadowsOn = false;
    // Below every visible object, set by the shadow pass: no shadow volume reaches lower.
    bool ShadowFloorSet = false;
    float ShadowFloor = 0;
    bool RenderPaused = false;
    bool WireframeAll = false;
    uint8_t DetailLevel = 2; // 0, 1 or 2: what the scene objects build; mesh shadow detail 0.5, 0.75, 1.0
    D3DCOLOR ClearColour = 0xFF000000;
    bool FogEnabled = false;
    float FogStart = -10.0f, FogEnd = 30.0f;
    D3DCOLOR FogColour = 0;
    float NearPlane = 0, FarPlane = 0, FieldOfView = 0;
    D3DXMATRIX ViewMatrix, ProjectionMatrix;
    std::array<D3DXPLANE, 6> FrustumPlanes{};
    const D3DXPLANE* ClipPlane = nullptr;
    TObjectList<TKamera> Cameras;
    int32_t CurrentCamera = -1;
    d3d::IDirect3DTexture9* BlankTexture = nullptr;      // owned reference
    d3d::ID3DXFont* Font = nullptr;                      // owned reference
    d3d::ID3DXSprite* TextSprite = nullptr;              // owned reference
    d3d::IDirect3DTexture9* PostProcessTarget = nullptr; // owned reference

    // ---- timing
    double EngineTime = 0, FrameStartTime = 0, LastFpsTime = 0;
    float FrameTime = 0, AverageFrameTime = 0, FrameTimeSum = 0, Fps = 0;
    int32_t FrameTimeCount = 0, LowFpsCount = 0;
    double PhysicsAccumulator = 0;
    TFrameStats FrameStats, LastFrameStats;
    std::vector<TSText> OverlayTexts;

    // ---- physics: nil until the host makes the world (CreatePhysicsWorld)
    dxWorld* PhysicsWorld = nullptr;
    dxSpace* PhysicsSpace = nullptr;

    // ---- input
    std::array<uint16_t, 13> KeyMap{};
    bool KeysEnabled = true;

    // ---- picking
    uint32_t PickMask = 3606;
    TCollisionInfo LastPick;
    TArrCollisionInfo CollisionHits;
    bool PickInProgress = false;
    uint8_t PickRayMode = 0;

    // ---- resources
    TObjectList<TMaterial> Materials;
    TObjectList<TTexture> Textures;
    TObjectList<TCubicEnv> CubeMaps;
    TObjectList<TXFile> XFiles;
    TObjectList<TQuakeModel> MD2Models;
    TObjectList<TD3DLight> LightObjects;
    std::vector<TEffectLight> EffectLights; // appended only
    TPakDirectory PakDirectory;
    TEngineTimer Timer;
    TSerialCounter Serials;
    bool ObjectLogging = false;
    TLoggedObjects LoggedObjects;

    // ---- audio
    std::unique_ptr<media::IDirectSound> SoundSystem; // nil without a sound device
    std::unique_ptr<media::IDirectSoundBuffer> PrimaryBuffer;
    std::unique_ptr<media::IDirectMusicPerformance8> MusicPerformance;
    std::unique_ptr<media::IDirectMusicLoader8> MusicLoader;
    std::unique_ptr<media::IDirectMusicSegment8> MusicSegment;
    std::unique_ptr<media::IGraphBuilder> FilterGraph; // holds one file at a time
    std::unique_ptr<TSoundStream> StreamSound;
    TObjectList<TD3DSound> Sounds; // KIND_SOUND
    int8_t ComInitCount = 0;       // no COM here: stays 0

    // ---- scene objects by kind
    TRenderObjectList<TD3DObject> XObjects;
    TRenderObjectList<TD3DMD2> MD2Objects;
    TRenderObjectList<TD3DImage> Images;
    TRenderObjectList<TImageArray> ImageArrays;
    TObjectList<TD2DText> D2DTexts;
    TObjectList<TD3DTextureFont> TextureFonts;
    TObjectList<TD3DSprite> Sprites;           // KIND_SPRITE: sprites and screen texts
    std::unique_ptr<TD3DSprite> FadeSprite;    // the screen fade, outside Sprites
    std::unique_ptr<TDXSprite> DXSpriteObject; // the drawer every sprite draws through
    TRenderObjectList<TD3DText> D3DTexts;
    TRenderObjectList<TD3DTerrain> Terrains;
    TObjectList<TD3DWater> Waters;
    TRenderObjectList<TSimpleObj> SimpleObjects;
    TRenderObjectList<TParticlesystem> ParticleSystems;
    std::unique_ptr<TScreenBackground> ScreenBackground;
    std::unique_ptr<TRenderobject> BackgroundA, BackgroundB;
    std::unique_ptr<TD3DSkyDome> SkyDome;
    std::unique_ptr<TD3DMeshPool> MeshPool;
    std::unique_ptr<TD3DEnvMirror> Mirror;
    // The shadows' darkening quad, while the device is ready.
    std::unique_ptr<TD3DShadowQuad> ShadowQuad;
    // Where this frame's shadow volumes were drawn: the shadow quad darkens only there.
    TShadowArea ShadowArea;
    std::unique_ptr<TFEdit> SceneEditor; // only under the debug switch
    TObjectList<TEffectFile> EffectFiles;
    TObjectList<TProjector> Projectors;             // KIND_PROJECTOR
    std::unique_ptr<TEffectFile> PostProcessEffect; // KIND_POSTPROCESS
    std::unique_ptr<TScreenQuad> PostProcessQuad;   // what the post-process effect draws

    // ---- host callbacks
    TEngineEvent OnDeviceCreated = nullptr;
    TEngineEvent OnFrame = nullptr;
    TPassEvent OnBeforeScenePass = nullptr;
    TPassEvent OnAfterScenePass = nullptr;
    TCustomRenderEvent OnCustomRender = nullptr;
    TKindEvent OnObjectRemoved = nullptr;
    TPickEvent OnPick = nullptr;
    TCollisionListEvent OnCollisionList = nullptr;
    TWindowMessageEvent OnWindowMessage = nullptr;
    TEngineEvent OnMouseDown = nullptr;
    TEngineEvent OnMouseUp = nullptr;
    TMouseRayEvent OnMouseRay = nullptr;
    TEngineEvent OnCameraMoved = nullptr;
    TAnglesEvent OnCameraRotated = nullptr;
    TNearCallback OnNearCallback = nullptr;
    TEngineEvent OnDeviceReset = nullptr;
    TEngineEvent OnBeforeRelease = nullptr;
    TProgressEvent OnProgress = nullptr;
    TFpsEvent OnLowFps = nullptr;

private:
    // Frame helpers (engine_render.cpp, engine_passes.cpp).
    void DrawScene();
    // With a post-process effect: the post-process target as render target 0; the back
    // buffer it replaced (one reference), or nil when the scene draws straight to it.
    d3d::IDirect3DSurface9* BeginPostProcess();
    // The back buffer back as render target 0, and the target drawn over it with the
    // post-process effect's technique.
    void RenderPostProcess(d3d::IDirect3DSurface9* BackBuffer);
    void RenderReflection();
    // Presents; true when presenting failed and the frame ends with Result.
    bool PresentFrame(HRESULT& Result);
    // The sorted transparent entries drawn in order, image-array instances batched.
    void DrawTransparent(const TObjectInfoArray& Sorted);
    // One drawn object in the frame's counters.
    void CountDrawn(uint8_t Kind, int32_t Primitives);
    // The orbit quantities of P around the current camera's target; P pulled into the
    // distance limits (and the camera placed there).
    void OrbitCameraStep(D3DXVECTOR3& P, float& Distance, float& Yaw, float& Pitch, float& H);
    // The current camera; nil before InitDevice and after Shutdown, when the camera
    // operations do nothing.
    TKamera* Camera() const;

    // The engine's ApplicationMessage as the application's message hook; removed only while
    // it is still the engine's own (a host may have put its own in its place).
    void InstallInputHook();
    void RemoveInputHook();

    void BindWindow(vcl::TPanel* Panel);
    void EmptyLists();
    // Every terrain, mesh object, MD2 model, image and simple object projecting with the
    // projector at Index gets none.
    void DropProjectorUsers(int32_t Index);
    void CreateBlankTexture();
    void ReleaseDeviceObjects();
    HRESULT TryCreateDevice(bool Windowed, d3d::LPDXUTCALLBACKISDEVICEACCEPTABLE Acceptable);
    void TakeDevice();
    void ReadAdapters();
    HRESULT CreatePostProcessTarget();
    // The part of a reset both ResetDevice and RestoreLostDevice share: the reset itself,
    // then states and resources. ResourcesReady tells whether everything came back.
    HRESULT ResetWith(bool RestartTimer);
    // The device window inside the render panel now. The panel's window may have been made
    // anew since the last look (its form took another border): RenderWindow follows it.
    d3d::HWND CurrentDeviceWindow();
    // Destruction's audio steps: music stopped, stream and sounds freed, devices released.
    void ReleaseAudio();
    // CreateImage's steps; Texture gives the texture of each picture for the slot taken.
    int32_t PlaceImage(const D3DXVECTOR3& Position, const D3DXVECTOR3& Rotation, const TArrAnimInfo& Pictures,
                       float Width, float Height, const std::array<uint8_t, 7>& Bytes, int32_t RepeatU,
                       int32_t RepeatV, int32_t I3,
                       const std::function<int32_t(const TAnimInfo&, int32_t Slot)>& Texture);

    d3d::TDXUTFramework framework_;
};

// The engine of the program; nil before the host makes it and after it is destroyed.
extern TEngine* Engine;

// The index the last factory returned.
extern int32_t LastObjectIndex;

// The result of the last texture or cube-map creation.
extern HRESULT LastTextureResult;

// A framework colour key as the device's opaque ARGB key; 0 (no key) when not keyed.
D3DCOLOR DeviceColourKey(bool ColourKeyed, vcl::TColor ColourKey);

template <class T> int32_t TEngine::FindResourceByName(const TObjectList<T>& List, const std::string& Name) {
    static_assert(std::is_base_of_v<TRefObject, T> && !std::is_same_v<T, TMaterial>,
                  "only shared resources are found by name");
    for (int32_t i = 0; i < List.Count(); ++i)
        if (const T* item = List[i]; item && os::EqualNoCase(item->Name, Name))
            return i;
    return -1;
}

// The box the camera is kept in, set when the engine is made.
extern TBoundBox WorldBounds;

} // namespace engine
