/*
 * Tests keyframed and compressed animation sets on their own, then the controller that plays them
 * on tracks. Nearly all tests start from ArmSet, a one-second movement of "Arm" whose pose is easy
 * to work out for a given time: half way is (5, 0, 0) and an eighth of a turn. The controller
 * tests advance time and compare the matrix registered under the same name with Pose, or count the
 * callbacks that TRecorder collects. Refusals are checked by result code and, for sets and
 * compressed data, by the reason in the log.
 */
#include "d3d/d3dx_anim.h"
#include "d3d/interface_ref.h"
#include "log_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace d3d {
namespace {

constexpr float kPi = 3.14159265f;

void ExpectMatrixNear(const D3DXMATRIX& actual, const D3DXMATRIX& expected, float tolerance = 1e-4f) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual.m[r][c], expected.m[r][c], tolerance) << "row " << r << " column " << c;
}

// The rotation about z, and the same stored the way keys store it (conjugated).
D3DXQUATERNION RotationZ(float angle) {
    D3DXQUATERNION q;
    const D3DXVECTOR3 z(0, 0, 1);
    D3DXQuaternionRotationAxis(&q, &z, angle);
    return q;
}
// For a unit quaternion the conjugate is the inverse, so a key stored this way turns the opposite
// way until it is conjugated back.
D3DXQUATERNION Stored(const D3DXQUATERNION& meant) {
    return {-meant.x, -meant.y, -meant.z, meant.w};
}

// Scale, rotation, translation as a matrix, as the controller writes it.
D3DXMATRIX Pose(float angle, const D3DXVECTOR3& translation) {
    D3DXMATRIX rotation, move;
    D3DXMatrixRotationZ(&rotation, angle);
    D3DXMatrixTranslation(&move, translation.x, translation.y, translation.z);
    // Direct3D multiplies row vectors from the left, so the rotation acts first and the
    // translation stays unturned in the last row.
    return rotation * move;
}

// Keeps each callback's track and data pointer in the order of arrival, so tests can check both
// how many came and which.
class TRecorder : public ID3DXAnimationCallbackHandler {
public:
    HRESULT HandleCallback(UINT Track, void* pCallbackData) override {
        calls.push_back({Track, pCallbackData});
        return S_OK;
    }
    std::vector<std::pair<UINT, void*>> calls;
};

// Only the addresses matter: they are passed as callback data and compared with what comes back.
int endMarker, middleMarker;

// 10 ticks per second; "Arm" moves from the origin to (10, 0, 0) and turns a quarter about
// z in one second.
TRef<ID3DXKeyframedAnimationSet> ArmSet(D3DXPLAYBACK_TYPE playback,
                                        std::vector<D3DXKEY_CALLBACK> callbacks = {},
                                        D3DXVECTOR3 to = {10, 0, 0}, float turn = kPi / 2) {
    TRef<ID3DXKeyframedAnimationSet> set;
    EXPECT_EQ(D3DXCreateKeyframedAnimationSet("Walk", 10, playback, 1, UINT(callbacks.size()),
                                              callbacks.data(), set.Out()),
              S_OK);
    // Key times are in ticks, so at 10 ticks per second the key at 10 lies at one second.
    const D3DXKEY_VECTOR3 moves[] = {{0, {0, 0, 0}}, {10, to}};
    const D3DXKEY_QUATERNION turns[] = {{0, {}}, {10, Stored(RotationZ(turn))}};
    EXPECT_EQ(set->RegisterAnimationSRTKeys("Arm", 0, 2, 2, nullptr, turns, moves, nullptr), S_OK);
    return set;
}

TEST(AnimationSetTest, KeysInterpolateAndRotationsApplyConjugated) {
    auto set = ArmSet(D3DXPLAY_LOOP);
    EXPECT_STREQ(set->GetName(), "Walk");
    EXPECT_DOUBLE_EQ(set->GetPeriod(), 1.0);
    EXPECT_DOUBLE_EQ(set->GetSourceTicksPerSecond(), 10.0);
    // Starts at a value other than the expected 0, so a call that left it untouched would show.
    UINT index = 9;
    ASSERT_EQ(set->GetAnimationIndexByName("Arm", &index), S_OK);
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(set->GetAnimationIndexByName("Leg", &index), D3DERR_NOTFOUND);
    const char* name = nullptr;
    ASSERT_EQ(set->GetAnimationNameByIndex(0, &name), S_OK);
    EXPECT_STREQ(name, "Arm");
    EXPECT_EQ(set->GetAnimationNameByIndex(1, &name), D3DERR_INVALIDCALL);

    struct Case {
        double Position;
        float Angle;
        D3DXVECTOR3 Translation;
    };
    // Position 0.25 is tick 2.5, a quarter of the way: (2.5, 0, 0) and an eighth of pi. Position
    // 3.0 lies past the last key and holds it although the set loops, so GetSRT does not wrap its
    // position.
    for (const Case& c : {Case{0.5, kPi / 4, {5, 0, 0}}, Case{0.25, kPi / 8, {2.5f, 0, 0}},
                          Case{1.0, kPi / 2, {10, 0, 0}}, Case{3.0, kPi / 2, {10, 0, 0}}}) {
        D3DXVECTOR3 scale, translation;
        D3DXQUATERNION rotation;
        ASSERT_EQ(set->GetSRT(c.Position, 0, &scale, &rotation, &translation), S_OK);
        EXPECT_NEAR(scale.x, 1, 1e-6f); // no scale keys: unscaled
        EXPECT_NEAR(translation.x, c.Translation.x, 1e-5f) << c.Position;
        // Compared with the unconjugated rotation: GetSRT must hand back the rotation that was
        // meant, not the one stored in the key.
        const D3DXQUATERNION meant = RotationZ(c.Angle);
        EXPECT_NEAR(rotation.z, meant.z, 1e-5f) << c.Position;
        EXPECT_NEAR(rotation.w, meant.w, 1e-5f) << c.Position;
    }
    // The set has one animation, so index 1 is the first one out of range.
    EXPECT_EQ(set->GetSRT(0, 1, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
}

TEST(AnimationSetTest, PeriodicPositionFollowsThePlaybackType) {
    struct Case {
        D3DXPLAYBACK_TYPE Playback;
        double Position, Expected;
    };
    // The period is one second. Looping takes whole periods off or adds them, so -0.25 becomes
    // 0.75; playing once clamps to 0 and 1; ping-pong mirrors each second period, so 1.25 becomes
    // 2 - 1.25 = 0.75 and 2.25 is running forward again at 0.25.
    for (const Case& c :
         {Case{D3DXPLAY_LOOP, 0.25, 0.25}, Case{D3DXPLAY_LOOP, 1.25, 0.25}, Case{D3DXPLAY_LOOP, -0.25, 0.75},
          Case{D3DXPLAY_ONCE, 1.5, 1.0}, Case{D3DXPLAY_ONCE, -1, 0}, Case{D3DXPLAY_PINGPONG, 0.5, 0.5},
          Case{D3DXPLAY_PINGPONG, 1.25, 0.75}, Case{D3DXPLAY_PINGPONG, 2.25, 0.25}}) {
        auto set = ArmSet(c.Playback);
        EXPECT_NEAR(set->GetPeriodicPosition(c.Position), c.Expected, 1e-9)
            << "playback " << c.Playback << " at " << c.Position;
    }
}

TEST(AnimationSetTest, CallbacksAreFoundAheadThroughTheRepetitions) {
    struct Case {
        D3DXPLAYBACK_TYPE Playback;
        double From;
        DWORD Flags;
        double Expected; // < 0: none
    };
    const DWORD excluding = D3DXCALLBACK_SEARCH_EXCLUDING_INITIAL_POSITION;
    // The key at tick 5 lies at 0.5 in each period. Looping from 0.6 finds it next at 1.5, and
    // ping-pong meets it at 1.5 on the way back and at 2.5 on the way forward. A search that
    // starts exactly on the key finds it unless the flag excludes that position.
    for (const Case& c : {Case{D3DXPLAY_LOOP, 0.6, 0, 1.5}, Case{D3DXPLAY_LOOP, 0.5, 0, 0.5},
                          Case{D3DXPLAY_LOOP, 0.5, excluding, 1.5}, Case{D3DXPLAY_ONCE, 0.2, 0, 0.5},
                          Case{D3DXPLAY_ONCE, 0.6, 0, -1}, Case{D3DXPLAY_PINGPONG, 0.6, 0, 1.5},
                          Case{D3DXPLAY_PINGPONG, 1.6, 0, 2.5}}) {
        auto set = ArmSet(c.Playback, {{5, &middleMarker}});
        double at = -7;
        void* data = nullptr;
        const HRESULT hr = set->GetCallback(c.From, c.Flags, &at, &data);
        if (c.Expected < 0) {
            EXPECT_EQ(hr, D3DERR_NOTFOUND) << "playback " << c.Playback << " from " << c.From;
            continue;
        }
        ASSERT_EQ(hr, S_OK) << "playback " << c.Playback << " from " << c.From;
        // The time found counts on through the repetitions; it is not folded back into one period.
        EXPECT_NEAR(at, c.Expected, 1e-9) << "playback " << c.Playback << " from " << c.From;
        EXPECT_EQ(data, &middleMarker);
    }
}

TEST(AnimationSetTest, BadSetsAndKeysAreRefusedWithAReason) {
    const D3DXKEY_CALLBACK backwards[] = {{5, nullptr}, {2, nullptr}};
    struct SetCase {
        const char* Name;
        double Ticks;
        DWORD Playback;
        UINT Callbacks;
        const D3DXKEY_CALLBACK* Keys;
        const char* Reason;
    };
    // Each case has one fault, and the text expected in the log shows that this fault caused the
    // refusal. The NaN case matters because a plain test for zero or less is false for NaN.
    for (const SetCase& c :
         {SetCase{nullptr, 10, 0, 0, nullptr, "no name"}, SetCase{"A", 0, 0, 0, nullptr, "ticks per second"},
          SetCase{"A", -5, 0, 0, nullptr, "ticks per second"},
          SetCase{"A", std::numeric_limits<double>::quiet_NaN(), 0, 0, nullptr, "ticks per second"},
          SetCase{"A", 10, 7, 0, nullptr, "playback type 7"}, SetCase{"A", 10, 0, 2, nullptr, "missing"},
          SetCase{"A", 10, 0, 2, backwards, "before the key ahead"}}) {
        // Made anew for each case, so that a reason logged for an earlier case cannot satisfy this
        // one.
        TLogCapture log;
        TRef<ID3DXKeyframedAnimationSet> set;
        EXPECT_EQ(D3DXCreateKeyframedAnimationSet(c.Name, c.Ticks, D3DXPLAYBACK_TYPE(c.Playback), 1,
                                                  c.Callbacks, c.Keys, set.Out()),
                  D3DERR_INVALIDCALL)
            << c.Reason;
        EXPECT_FALSE(set);
        EXPECT_NE(log.Text().find(c.Reason), std::string::npos) << log.Text();
    }

    auto set = ArmSet(D3DXPLAY_LOOP); // made for one animation, which it has
    const D3DXKEY_VECTOR3 ordered[] = {{0, {}}, {4, {}}};
    const D3DXKEY_VECTOR3 unordered[] = {{4, {}}, {0, {}}};
    TRef<ID3DXKeyframedAnimationSet> roomy;
    ASSERT_EQ(D3DXCreateKeyframedAnimationSet("Roomy", 10, D3DXPLAY_LOOP, 5, 0, nullptr, roomy.Out()), S_OK);
    // Takes the name "Arm", which the duplicate case below needs; the four places left keep that
    // set from being refused for lack of room.
    ASSERT_EQ(roomy->RegisterAnimationSRTKeys("Arm", 2, 0, 0, ordered, nullptr, nullptr, nullptr), S_OK);
    struct KeyCase {
        ID3DXKeyframedAnimationSet* Set;
        const char* Name;
        UINT Count;
        const D3DXKEY_VECTOR3* Keys;
        const char* Reason;
    };
    // Only the set from ArmSet is full. The other cases use the roomy one, so the name or the keys
    // must be what is refused.
    for (const KeyCase& c :
         {KeyCase{roomy.Get(), "", 2, ordered, "no name"}, KeyCase{roomy.Get(), "Arm", 2, ordered, "already"},
          KeyCase{set.Get(), "Leg", 2, ordered, "made for 1 animations"},
          KeyCase{roomy.Get(), "Leg", 2, nullptr, "missing"},
          KeyCase{roomy.Get(), "Leg", 2, unordered, "before the key ahead"}}) {
        TLogCapture log;
        EXPECT_EQ(c.Set->RegisterAnimationSRTKeys(c.Name, c.Count, 0, 0, c.Keys, nullptr, nullptr, nullptr),
                  D3DERR_INVALIDCALL)
            << c.Reason;
        EXPECT_NE(log.Text().find(c.Reason), std::string::npos) << log.Text();
    }
    // None of the refused registrations may leave a partly added animation behind.
    EXPECT_EQ(roomy->GetNumAnimations(), 1u);
}

// The compressed set takes its name, playback type and callbacks from the creating call, and only
// the keys from the buffer. The source loops with a callback at tick 5, while the new set plays
// once with one at tick 10, so a value carried over by mistake would show.
TEST(AnimationSetTest, CompressedSetPlaysTheSameKeysWithItsOwnCallbacks) {
    auto set = ArmSet(D3DXPLAY_LOOP, {{5, &middleMarker}});
    TRef<ID3DXBuffer> buffer;
    ASSERT_EQ(set->Compress(D3DXCOMPRESS_DEFAULT, 0.5f, nullptr, buffer.Out()), S_OK);
    const D3DXKEY_CALLBACK end[] = {{10, &endMarker}};
    TRef<ID3DXCompressedAnimationSet> compressed;
    ASSERT_EQ(
        D3DXCreateCompressedAnimationSet("Packed", 10, D3DXPLAY_ONCE, buffer.Get(), 1, end, compressed.Out()),
        S_OK);
    EXPECT_STREQ(compressed->GetName(), "Packed");
    ID3DXAnimationSet* plain = compressed.Get();
    EXPECT_EQ(dynamic_cast<ID3DXKeyframedAnimationSet*>(plain), nullptr); // the kinds tell apart
    EXPECT_EQ(compressed->GetPlaybackType(), D3DXPLAY_ONCE);
    EXPECT_DOUBLE_EQ(compressed->GetPeriod(), 1.0);
    for (double position : {0.0, 0.3, 0.5, 0.9}) {
        D3DXVECTOR3 s1, t1, s2, t2;
        D3DXQUATERNION r1, r2;
        set->GetSRT(position, 0, &s1, &r1, &t1);
        compressed->GetSRT(position, 0, &s2, &r2, &t2);
        // Equality is exact here, although Compress was given 0.5: these keys must come back
        // without loss.
        EXPECT_EQ(t1, t2) << position;
        EXPECT_EQ(r1, r2) << position;
    }
    ASSERT_EQ(compressed->GetNumCallbackKeys(), 1u);
    D3DXKEY_CALLBACK key;
    compressed->GetCallbackKeys(&key);
    EXPECT_EQ(key.pCallbackData, &endMarker);
    TRef<ID3DXBuffer> copy;
    // The data handed out again must match the input byte for byte, so that it can be used to
    // create another set.
    ASSERT_EQ(compressed->GetCompressedData(copy.Out()), S_OK);
    ASSERT_EQ(copy->GetBufferSize(), buffer->GetBufferSize());
    EXPECT_EQ(std::memcmp(copy->GetBufferPointer(), buffer->GetBufferPointer(), buffer->GetBufferSize()), 0);
}

TEST(AnimationSetTest, DamagedCompressedDataIsRefused) {
    auto set = ArmSet(D3DXPLAY_LOOP);
    TRef<ID3DXBuffer> good;
    ASSERT_EQ(set->Compress(D3DXCOMPRESS_DEFAULT, 0, nullptr, good.Out()), S_OK);
    const auto* bytes = static_cast<const uint8_t*>(good->GetBufferPointer());
    struct Case {
        const char* Name;
        std::vector<uint8_t> Bytes;
        const char* Reason;
    };
    // A copy of valid data from which the damaged versions are made, so each differs from it in
    // one respect.
    std::vector<uint8_t> all(bytes, bytes + good->GetBufferSize());
    std::vector<uint8_t> huge = all;
    // The set holds one animation, so this claims far more than the remaining bytes can describe;
    // the count has to be checked against the size before it is relied on.
    huge[4] = 0xFF; // the animation count
    std::vector<uint8_t> longer = all;
    longer.push_back(0);
    // One byte too few and one too many are both refused, so the data must end exactly where its
    // contents do.
    for (const Case& c : {Case{"Foreign", {'j', 'u', 'n', 'k', 0, 0, 0, 0}, "does not hold"},
                          Case{"CutShort", {all.begin(), all.end() - 1}, "cut short"},
                          Case{"HugeCount", huge, "fewer fit"}, Case{"TrailingBytes", longer, "goes on"}}) {
        TRef<ID3DXBuffer> buffer;
        ASSERT_EQ(D3DXCreateBuffer(DWORD(c.Bytes.size()), buffer.Out()), S_OK);
        std::memcpy(buffer->GetBufferPointer(), c.Bytes.data(), c.Bytes.size());
        TLogCapture log;
        TRef<ID3DXCompressedAnimationSet> compressed;
        EXPECT_EQ(D3DXCreateCompressedAnimationSet("Bad", 10, D3DXPLAY_ONCE, buffer.Get(), 0, nullptr,
                                                   compressed.Out()),
                  D3DXERR_INVALIDDATA)
            << c.Name;
        EXPECT_NE(log.Text().find(c.Reason), std::string::npos) << c.Name << ": " << log.Text();
    }
}

// ---- the controller

class ControllerTest : public testing::Test {
protected:
    ControllerTest() {
        // Room for 2 outputs, 4 sets, 2 tracks and 30 events. The tests below rely on the two
        // tracks, and BadCallsAreRefused on the two outputs.
        EXPECT_EQ(D3DXCreateAnimationController(2, 4, 2, 30, controller.Out()), S_OK);
        D3DXMatrixIdentity(&arm);
        // The controller writes straight into this member, and the name must match the animation
        // that ArmSet registers. The null arguments leave out separate scale, rotation and
        // translation outputs.
        EXPECT_EQ(controller->RegisterAnimationOutput("Arm", &arm, nullptr, nullptr, nullptr), S_OK);
    }
    // A failed ASSERT here leaves only this helper; the test that called it goes on, marked as
    // failed.
    void Play(UINT track, ID3DXAnimationSet* set) {
        ASSERT_EQ(controller->RegisterAnimationSet(set), S_OK);
        ASSERT_EQ(controller->SetTrackAnimationSet(track, set), S_OK);
    }

    TRef<ID3DXAnimationController> controller;
    D3DXMATRIX arm;
    TRecorder recorder;
};

TEST_F(ControllerTest, AdvancingWritesTheFrameMatrixOfTheTrack) {
    auto set = ArmSet(D3DXPLAY_LOOP);
    Play(0, set.Get());
    ASSERT_EQ(controller->AdvanceTime(0.5, nullptr), S_OK);
    ExpectMatrixNear(arm, Pose(kPi / 4, {5, 0, 0}));
    ASSERT_EQ(controller->AdvanceTime(0.75, nullptr), S_OK); // 1.25 wraps to 0.25
    ExpectMatrixNear(arm, Pose(kPi / 8, {2.5f, 0, 0}));
    EXPECT_DOUBLE_EQ(controller->GetTime(), 1.25);

    ASSERT_EQ(controller->SetTrackSpeed(0, 2), S_OK);
    // At speed 2 a step of 0.125 moves the track by 0.25, from 1.25 to 1.5, which wraps to the
    // half-way pose.
    controller->AdvanceTime(0.125, nullptr); // 1.25 + 0.25
    ExpectMatrixNear(arm, Pose(kPi / 4, {5, 0, 0}));

    // Resetting sets both the controller's time and the track's position to zero but keeps the
    // speed set above.
    controller->ResetTime();
    EXPECT_EQ(controller->GetTime(), 0.0);
    D3DXTRACK_DESC desc;
    ASSERT_EQ(controller->GetTrackDesc(0, &desc), S_OK);
    EXPECT_EQ(desc.Position, 0.0);
    EXPECT_EQ(desc.Speed, 2.0f);

    // A disabled track leaves the output alone.
    controller->SetTrackEnable(0, FALSE);
    // The arm still has the half-way pose, while the track was reset to zero; if the track still
    // played, this step would change the matrix.
    const D3DXMATRIX before = arm;
    controller->AdvanceTime(0.3, nullptr);
    EXPECT_EQ(arm, before);
}

TEST_F(ControllerTest, PlayOnceHoldsTheLastKeyAndFiresItsEndOnce) {
    auto set = ArmSet(D3DXPLAY_ONCE, {{10, &endMarker}});
    Play(0, set.Get());
    // Five steps of 0.3 end at 1.5. The fourth passes the key at 1.0, and the fifth must not fire
    // it again while the last pose is held.
    for (int frame = 0; frame < 5; ++frame)
        controller->AdvanceTime(0.3, &recorder);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].first, 0u);
    EXPECT_EQ(recorder.calls[0].second, &endMarker);
    ExpectMatrixNear(arm, Pose(kPi / 2, {10, 0, 0}));
}

TEST_F(ControllerTest, LoopFiresEveryPeriodAndPingPongRunsBack) {
    auto loop = ArmSet(D3DXPLAY_LOOP, {{5, &middleMarker}});
    Play(0, loop.Get());
    // Steps of 0.25 are exact in binary, so frames land right on 0.5 and 1.5. A key on the border
    // between two steps must fire in one of them, neither twice nor not at all.
    for (int frame = 0; frame < 8; ++frame)
        controller->AdvanceTime(0.25, &recorder);
    EXPECT_EQ(recorder.calls.size(), 2u); // at 0.5 and 1.5

    auto pingPong = ArmSet(D3DXPLAY_PINGPONG, {{5, &middleMarker}});
    controller->SetTrackAnimationSet(0, pingPong.Get());
    // The new set has to start from zero for the times below to hold, and the recorder is cleared
    // so that only its callbacks are counted.
    controller->ResetTime();
    recorder.calls.clear();
    // One step passes the key at 0.5 and turns round at 1.0. It ends at 1.25, which is 0.75 on the
    // way back: 7.5 along x and three quarters of the quarter turn.
    controller->AdvanceTime(1.25, &recorder);
    ExpectMatrixNear(arm, Pose(kPi * 3 / 8, {7.5f, 0, 0})); // on the way back at 0.75
    EXPECT_EQ(recorder.calls.size(), 1u);
    controller->AdvanceTime(0.5, &recorder); // passes 1.5, the key on the way back
    EXPECT_EQ(recorder.calls.size(), 2u);
}

// A step may span any number of periods, so the callbacks of one call are capped. Without a cap
// this step would make a million calls.
TEST_F(ControllerTest, ALongStepHandsOutABoundedNumberOfCallbacks) {
    auto loop = ArmSet(D3DXPLAY_LOOP, {{5, &middleMarker}});
    Play(0, loop.Get());
    ASSERT_EQ(controller->AdvanceTime(1e6, &recorder), S_OK); // a million periods
    EXPECT_EQ(recorder.calls.size(), 1024u);
    // At this size adding one period no longer changes a double, so a search that walks period by
    // period would not advance. The pose must still be a finite number.
    ASSERT_EQ(controller->AdvanceTime(1e300, &recorder), S_OK);
    EXPECT_TRUE(std::isfinite(arm.m[3][0]));
}

TEST_F(ControllerTest, TracksBlendByWeightAndHighPriorityCoversLow) {
    // One track moves along x without turning, the other along y with a quarter turn, so each
    // track's share can be read off the blended matrix.
    auto right = ArmSet(D3DXPLAY_ONCE, {}, {10, 0, 0}, 0);
    auto up = ArmSet(D3DXPLAY_ONCE, {}, {0, 10, 0}, kPi / 2);
    Play(0, right.Get());
    Play(1, up.Get());
    controller->SetTrackWeight(0, 0.5f);
    controller->SetTrackWeight(1, 0.5f);
    // Both sets play once, so a step of one second puts both tracks on their last key. Equal
    // weights then give the mean, (5, 5, 0) and half of the quarter turn.
    controller->AdvanceTime(1, nullptr);
    ExpectMatrixNear(arm, Pose(kPi / 4, {5, 5, 0}));

    // High priority at weight 0.25 over the low track at full weight.
    D3DXTRACK_DESC high;
    // The description is read first, so that writing it back changes only the priority and the
    // weight.
    controller->GetTrackDesc(1, &high);
    high.Priority = D3DXPRIORITY_HIGH;
    high.Weight = 0.25f;
    ASSERT_EQ(controller->SetTrackDesc(1, &high), S_OK);
    controller->SetTrackWeight(0, 1);
    // A step of zero blends again with the new weights while the tracks stay on their last keys.
    controller->AdvanceTime(0, nullptr);
    // The high track counts for 0.25 and the low one for the remaining 0.75: x is 0.75 * 10, y is
    // 0.25 * 10, and the angle is a quarter of the quarter turn.
    ExpectMatrixNear(arm, Pose(kPi / 8, {7.5f, 2.5f, 0}));

    controller->SetTrackWeight(1, 1); // covers the low track wholly
    controller->AdvanceTime(0, nullptr);
    ExpectMatrixNear(arm, Pose(kPi / 2, {0, 10, 0}));
}

TEST_F(ControllerTest, BadCallsAreRefused) {
    auto set = ArmSet(D3DXPLAY_LOOP);
    TRef<ID3DXAnimationController> none;
    EXPECT_EQ(D3DXCreateAnimationController(1, 1, 0, 0, none.Out()), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateAnimationController(70000, 1, 1, 0, none.Out()), D3DERR_INVALIDCALL);
    // The limits come back as the constructor of the fixture gave them.
    EXPECT_EQ(controller->GetMaxNumAnimationOutputs(), 2u);
    EXPECT_EQ(controller->GetMaxNumAnimationSets(), 4u);
    EXPECT_EQ(controller->GetMaxNumTracks(), 2u);
    EXPECT_EQ(controller->GetMaxNumEvents(), 30u);

    D3DXMATRIX m;
    // "Arm" was registered by the fixture, so this is a duplicate.
    EXPECT_EQ(controller->RegisterAnimationOutput("Arm", &m, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(controller->RegisterAnimationOutput("", &m, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(controller->RegisterAnimationOutput("Leg", &m, nullptr, nullptr, nullptr), S_OK);
    // "Leg" took the second and last place, so a valid new name is refused for lack of room.
    EXPECT_EQ(controller->RegisterAnimationOutput("Head", &m, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);

    EXPECT_EQ(controller->RegisterAnimationSet(set.Get()), S_OK);
    EXPECT_EQ(controller->RegisterAnimationSet(set.Get()), D3DERR_INVALIDCALL);
    EXPECT_EQ(controller->RegisterAnimationSet(nullptr), D3DERR_INVALIDCALL);
    TRef<ID3DXAnimationSet> found;
    EXPECT_EQ(controller->GetAnimationSetByName("Walk", found.Out()), S_OK);
    // The lookup must return the registered object itself, not a copy. The cast gives both
    // pointers the same type.
    EXPECT_EQ(found.Get(), static_cast<ID3DXAnimationSet*>(set.Get()));
    EXPECT_EQ(controller->GetAnimationSet(1, found.Out()), D3DERR_INVALIDCALL);
    EXPECT_EQ(controller->UnregisterAnimationSet(set.Get()), S_OK);
    // The first call removed the set, so a second one finds nothing to remove.
    EXPECT_EQ(controller->UnregisterAnimationSet(set.Get()), D3DERR_INVALIDCALL);
    EXPECT_EQ(controller->GetNumAnimationSets(), 0u);

    // Tracks count from 0, so 2 is the first number out of range with two tracks.
    EXPECT_EQ(controller->SetTrackAnimationSet(2, set.Get()), D3DERR_INVALIDCALL);
    EXPECT_EQ(controller->SetTrackWeight(2, 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(controller->SetTrackPosition(0, std::numeric_limits<double>::infinity()), D3DERR_INVALIDCALL);
    EXPECT_EQ(controller->SetTrackPriority(0, D3DXPRIORITY_TYPE(5)), D3DERR_INVALIDCALL);
    // Time runs only forward, so a negative step is refused, and so is NaN, which would spoil
    // every later position.
    EXPECT_EQ(controller->AdvanceTime(-0.1, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(controller->AdvanceTime(std::numeric_limits<double>::quiet_NaN(), nullptr), D3DERR_INVALIDCALL);
    // The refused steps must not have moved the clock.
    EXPECT_EQ(controller->GetTime(), 0.0);
}

} // namespace
} // namespace d3d
