/*
 * Does the float arithmetic on vectors, matrices, quaternions, planes and colours in the
 * row-vector convention: a point stands left of its matrix, translation sits in the fourth row,
 * and in a product A * B the effect of A comes first. Most functions write through pOut and return
 * it, so calls nest; nullptr comes back where no result exists, and pOut is then left as it was.
 * Inputs are copied, or the result is finished in a temporary, before pOut is written, so pOut may
 * be one of the inputs. Angles are in radians. Projection, plane and camera helpers are built on
 * D3DXMatrixMultiply and D3DXVec4Transform, so those two fix the convention for the rest.
 */
#include "d3dx_math.h"

#include <algorithm>
#include <cmath>

namespace d3d {

// ---- vector and colour members

D3DXVECTOR3& D3DXVECTOR3::operator+=(const D3DXVECTOR3& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
}

D3DXVECTOR3& D3DXVECTOR3::operator-=(const D3DXVECTOR3& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
}

D3DXVECTOR3& D3DXVECTOR3::operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
}

D3DXVECTOR3& D3DXVECTOR3::operator/=(float s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
}

// Alpha is the top byte, then red, green and blue: 0x80FF0000 gives a = 128/255 (about 0.502), r =
// 1, g = b = 0.
D3DXCOLOR::D3DXCOLOR(D3DCOLOR argb)
    : r(float((argb >> 16) & 0xFF) / 255.0f), g(float((argb >> 8) & 0xFF) / 255.0f),
      b(float(argb & 0xFF) / 255.0f), a(float(argb >> 24) / 255.0f) {}

namespace {
// Clamps to 0..1 and rounds to the nearest step, so 0.5 becomes 128. Without the clamp a channel
// above 1 would spill into its neighbour's bits once packed.
DWORD ChannelByte(float value) {
    if (!(value > 0.0f)) // also catches NaN
        return 0;
    if (value >= 1.0f)
        return 0xFF;
    return DWORD(value * 255.0f + 0.5f);
}
} // namespace

D3DXCOLOR::operator D3DCOLOR() const {
    return D3DCOLOR_ARGB(ChannelByte(a), ChannelByte(r), ChannelByte(g), ChannelByte(b));
}

// ---- matrix members

D3DXMATRIX::D3DXMATRIX(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24,
                       float m31, float m32, float m33, float m34, float m41, float m42, float m43, float m44)
    : D3DMATRIX{} {
    const float values[16] = {m11, m12, m13, m14, m21, m22, m23, m24, m31, m32, m33, m34, m41, m42, m43, m44};
    // The arguments come row by row: index 6 (m23) lands in m[1][2].
    for (int i = 0; i < 16; ++i)
        m[i / 4][i % 4] = values[i];
}

D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& other) const {
    D3DXMATRIX result;
    D3DXMatrixMultiply(&result, this, &other);
    return result;
}

D3DXMATRIX& D3DXMATRIX::operator*=(const D3DXMATRIX& other) {
    // The product may be written over its own left operand because D3DXMatrixMultiply copies both
    // operands first.
    D3DXMatrixMultiply(this, this, &other);
    return *this;
}

// Compares exactly, without a tolerance: a matrix that went through rounding may differ from its
// ideal value, and one holding a NaN is unequal even to itself.
bool D3DXMATRIX::operator==(const D3DXMATRIX& other) const {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m[r][c] != other.m[r][c])
                return false;
    return true;
}

// ---- vectors

float D3DXVec3Length(const D3DXVECTOR3* pV) {
    return std::sqrt(D3DXVec3LengthSq(pV));
}

float D3DXVec3LengthSq(const D3DXVECTOR3* pV) {
    return pV->x * pV->x + pV->y * pV->y + pV->z * pV->z;
}

float D3DXVec3Dot(const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2) {
    return pV1->x * pV2->x + pV1->y * pV2->y + pV1->z * pV2->z;
}

D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2) {
    // The copies let pOut be either operand. The order of the operands sets the sign: x cross y
    // gives +z, y cross x gives -z.
    const D3DXVECTOR3 a = *pV1, b = *pV2;
    *pOut = {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    return pOut;
}

D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV) {
    const float length = D3DXVec3Length(pV);
    // A zero vector has no direction and stays zero instead of becoming NaN; callers that need a
    // unit vector must rule that case out.
    if (length == 0.0f)
        *pOut = {0, 0, 0};
    else
        *pOut = *pV / length;
    return pOut;
}

D3DXVECTOR3* D3DXVec3Lerp(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2, float s) {
    // s is not clamped: 0 gives the first vector, 1 the second, and values outside that range
    // extrapolate.
    const D3DXVECTOR3 a = *pV1, b = *pV2;
    *pOut = a + (b - a) * s;
    return pOut;
}

D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* pOut, const D3DXVECTOR4* pV, const D3DXMATRIX* pM) {
    const D3DXVECTOR4 v = *pV;
    const D3DXMATRIX& m = *pM;
    D3DXVECTOR4 r;
    // Each result component is the dot product of the vector with one matrix column, which is what
    // makes the fourth row (_41, _42, _43) act as translation when w is 1.
    r.x = v.x * m._11 + v.y * m._21 + v.z * m._31 + v.w * m._41;
    r.y = v.x * m._12 + v.y * m._22 + v.z * m._32 + v.w * m._42;
    r.z = v.x * m._13 + v.y * m._23 + v.z * m._33 + v.w * m._43;
    r.w = v.x * m._14 + v.y * m._24 + v.z * m._34 + v.w * m._44;
    *pOut = r;
    return pOut;
}

D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* pOut, const D3DXVECTOR3* pV, const D3DXMATRIX* pM) {
    // With w = 1 the translation row counts in full. The result keeps its w undivided;
    // D3DXVec3TransformCoord does the division.
    const D3DXVECTOR4 v(pV->x, pV->y, pV->z, 1.0f);
    return D3DXVec4Transform(pOut, &v, pM);
}

// Transforms a position and divides by the resulting w, so it also serves projection matrices. The
// w must not come out as 0; under a perspective matrix that means the point may not lie in the
// eye's plane.
D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV, const D3DXMATRIX* pM) {
    D3DXVECTOR4 r;
    D3DXVec3Transform(&r, pV, pM);
    *pOut = {r.x / r.w, r.y / r.w, r.z / r.w};
    return pOut;
}

D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV, const D3DXMATRIX* pM) {
    // With w = 0 the translation row drops out, as a direction needs. The matrix is applied as it
    // is and the length is not restored; surface normals under non-uniform scaling need the
    // inverse transpose passed in.
    const D3DXVECTOR4 v(pV->x, pV->y, pV->z, 0.0f);
    D3DXVECTOR4 r;
    D3DXVec4Transform(&r, &v, pM);
    *pOut = {r.x, r.y, r.z};
    return pOut;
}

namespace {
// Multiplies world, view and projection in that order, the order in which a row vector meets them.
// A null factor is skipped and so acts as the identity.
D3DXMATRIX WorldViewProjection(const D3DXMATRIX* pProjection, const D3DXMATRIX* pView,
                               const D3DXMATRIX* pWorld) {
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    for (const D3DXMATRIX* factor : {pWorld, pView, pProjection})
        if (factor)
            D3DXMatrixMultiply(&m, &m, factor);
    return m;
}
} // namespace

D3DXVECTOR3* D3DXVec3Project(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV, const D3DVIEWPORT9* pViewport,
                             const D3DXMATRIX* pProjection, const D3DXMATRIX* pView,
                             const D3DXMATRIX* pWorld) {
    const D3DXMATRIX m = WorldViewProjection(pProjection, pView, pWorld);
    D3DXVECTOR3 clip;
    D3DXVec3TransformCoord(&clip, pV, &m);
    // Maps -1..1 to the viewport's rectangle, with y flipped because screen rows grow downwards.
    // In an 800 x 600 viewport at the origin, (0.5, 0.5) becomes x = 1.5 * 800 / 2 = 600 and y =
    // 0.5 * 600 / 2 = 150. Without a viewport the divided coordinates are returned as they are.
    if (pViewport) {
        const D3DVIEWPORT9& vp = *pViewport;
        clip.x = float(vp.X) + (1.0f + clip.x) * float(vp.Width) / 2.0f;
        clip.y = float(vp.Y) + (1.0f - clip.y) * float(vp.Height) / 2.0f;
        clip.z = vp.MinZ + clip.z * (vp.MaxZ - vp.MinZ);
    }
    *pOut = clip;
    return pOut;
}

D3DXVECTOR3* D3DXVec3Unproject(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV, const D3DVIEWPORT9* pViewport,
                               const D3DXMATRIX* pProjection, const D3DXMATRIX* pView,
                               const D3DXMATRIX* pWorld) {
    D3DXMATRIX m = WorldViewProjection(pProjection, pView, pWorld);
    // Inverting the combined matrix undoes all three transforms at once; a singular one has no way
    // back and ends the call.
    if (!D3DXMatrixInverse(&m, nullptr, &m))
        return nullptr;
    D3DXVECTOR3 clip = *pV;
    // The reverse of the mapping in D3DXVec3Project: 600 of 800 gives 2 * 600 / 800 - 1 = 0.5. The
    // viewport needs a non-zero width and height and a MaxZ that differs from MinZ, since each is
    // divided by.
    if (pViewport) {
        const D3DVIEWPORT9& vp = *pViewport;
        clip.x = 2.0f * (pV->x - float(vp.X)) / float(vp.Width) - 1.0f;
        clip.y = 1.0f - 2.0f * (pV->y - float(vp.Y)) / float(vp.Height);
        clip.z = (pV->z - vp.MinZ) / (vp.MaxZ - vp.MinZ);
    }
    D3DXVec3TransformCoord(pOut, &clip, &m);
    return pOut;
}

float D3DXVec2Length(const D3DXVECTOR2* pV) {
    return std::sqrt(pV->x * pV->x + pV->y * pV->y);
}

D3DXVECTOR2* D3DXVec2Normalize(D3DXVECTOR2* pOut, const D3DXVECTOR2* pV) {
    const float length = D3DXVec2Length(pV);
    *pOut = length == 0.0f ? D3DXVECTOR2(0, 0) : D3DXVECTOR2(pV->x / length, pV->y / length);
    return pOut;
}

// ---- matrices

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* pOut) {
    *pOut = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return pOut;
}

bool D3DXMatrixIsIdentity(const D3DXMATRIX* pM) {
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // The comparison is exact, so a product that is the identity only up to rounding does not
    // count.
    return *pM == identity;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* pOut, const D3DXMATRIX* pM1, const D3DXMATRIX* pM2) {
    // Both operands are copied because each result element needs a full row and column;
    // D3DXMATRIX::operator*= and WorldViewProjection write the result over an operand.
    const D3DXMATRIX a = *pM1, b = *pM2;
    D3DXMATRIX r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            r.m[row][col] = a.m[row][0] * b.m[0][col] + a.m[row][1] * b.m[1][col] +
                            a.m[row][2] * b.m[2][col] + a.m[row][3] * b.m[3][col];
    *pOut = r;
    return pOut;
}

D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* pOut, const D3DXMATRIX* pM) {
    // Copied first, since transposing in place would read elements already overwritten.
    const D3DXMATRIX a = *pM;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            pOut->m[row][col] = a.m[col][row];
    return pOut;
}

namespace {
// The cofactor expansion in double: the adjugate and the determinant of a 4x4 matrix.
struct Adjugate {
    // Not transposed: [r][c] belongs to the source's element (r, c), so D3DXMatrixInverse reads it
    // with the indices swapped.
    double cofactor[4][4];
    double determinant;
};

// The determinant of the 3x3 matrix left after striking out one row and one column. i and j
// advance just for the kept ones, so with skipRow = 1 the rows 0, 2, 3 are packed into 0, 1, 2.
double Minor3(const D3DXMATRIX& a, int skipRow, int skipCol) {
    double s[3][3];
    for (int r = 0, i = 0; r < 4; ++r) {
        if (r == skipRow)
            continue;
        for (int c = 0, j = 0; c < 4; ++c) {
            if (c == skipCol)
                continue;
            s[i][j++] = a.m[r][c];
        }
        ++i;
    }
    return s[0][0] * (s[1][1] * s[2][2] - s[1][2] * s[2][1]) -
           s[0][1] * (s[1][0] * s[2][2] - s[1][2] * s[2][0]) +
           s[0][2] * (s[1][0] * s[2][1] - s[1][1] * s[2][0]);
}

Adjugate ComputeAdjugate(const D3DXMATRIX& a) {
    Adjugate result{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            result.cofactor[r][c] = ((r + c) % 2 == 0 ? 1.0 : -1.0) * Minor3(a, r, c);
    // Expands along the first row, reusing its cofactors. The sum relies on the zero that
    // Adjugate{} starts from.
    for (int c = 0; c < 4; ++c)
        result.determinant += a.m[0][c] * result.cofactor[0][c];
    return result;
}
} // namespace

float D3DXMatrixDeterminant(const D3DXMATRIX* pM) {
    return float(ComputeAdjugate(*pM).determinant);
}

// Divides the transposed cofactors by the determinant. The determinant is reported even when the
// inversion fails. pM is no longer read once the adjugate exists, which is why pOut may be the
// same matrix.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* pOut, float* pDeterminant, const D3DXMATRIX* pM) {
    const Adjugate adj = ComputeAdjugate(*pM);
    if (pDeterminant)
        *pDeterminant = float(adj.determinant);
    // Refuses an exact zero, infinity or NaN. A nearly singular matrix passes and gives very large
    // elements, so callers that care should look at the determinant.
    if (adj.determinant == 0.0 || !std::isfinite(adj.determinant))
        return nullptr;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            pOut->m[r][c] = float(adj.cofactor[c][r] / adj.determinant);
    return pOut;
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* pOut, float x, float y, float z) {
    D3DXMatrixIdentity(pOut);
    pOut->_41 = x;
    pOut->_42 = y;
    pOut->_43 = z;
    return pOut;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* pOut, float sx, float sy, float sz) {
    *pOut = D3DXMATRIX(sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1);
    return pOut;
}

// A positive angle turns +y towards +z: at 90 degrees (0, 1, 0) picks out the second row, (0, c,
// s) = (0, 0, 1).
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* pOut, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    *pOut = D3DXMATRIX(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
    return pOut;
}

// A positive angle turns +z towards +x; the minus sign therefore sits in the first row, unlike in
// the X and Z rotations.
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* pOut, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    *pOut = D3DXMATRIX(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
    return pOut;
}

// A positive angle turns +x towards +y.
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* pOut, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    *pOut = D3DXMATRIX(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return pOut;
}

D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* pOut, const D3DXVECTOR3* pAxis, float angle) {
    D3DXVECTOR3 v;
    // The formula below holds for unit axes, hence the normalising. The axis must not be zero: it
    // would stay zero and leave just cos(angle) on the diagonal, which is no rotation.
    D3DXVec3Normalize(&v, pAxis);
    const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    *pOut = D3DXMATRIX(t * v.x * v.x + c, t * v.x * v.y + s * v.z, t * v.x * v.z - s * v.y, 0, //
                       t * v.x * v.y - s * v.z, t * v.y * v.y + c, t * v.y * v.z + s * v.x, 0, //
                       t * v.x * v.z + s * v.y, t * v.y * v.z - s * v.x, t * v.z * v.z + c, 0, //
                       0, 0, 0, 1);
    return pOut;
}

D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* pOut, float yaw, float pitch, float roll) {
    D3DXMATRIX rollM, pitchM, yawM;
    D3DXMatrixRotationZ(&rollM, roll);
    D3DXMatrixRotationX(&pitchM, pitch);
    // Roll is applied first, then pitch, then yaw, the reverse of the parameter order.
    // D3DXQuaternionRotationYawPitchRoll follows the same order.
    D3DXMatrixRotationY(&yawM, yaw);
    *pOut = rollM * pitchM * yawM;
    return pOut;
}

// Expects a unit quaternion and does not normalise it; another length would distort the result.
// For 90 degrees about z, z = w = 0.7071 and the first row becomes (0, 1, 0), the same as
// D3DXMatrixRotationZ gives.
D3DXMATRIX* D3DXMatrixRotationQuaternion(D3DXMATRIX* pOut, const D3DXQUATERNION* pQ) {
    const float x = pQ->x, y = pQ->y, z = pQ->z, w = pQ->w;
    *pOut = D3DXMATRIX(1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0, //
                       2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0, //
                       2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0, //
                       0, 0, 0, 1);
    return pOut;
}

D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* pOut, const D3DXVECTOR3* pEye, const D3DXVECTOR3* pAt,
                               const D3DXVECTOR3* pUp) {
    const D3DXVECTOR3 eye = *pEye;
    D3DXVECTOR3 zaxis = *pAt - eye, xaxis, yaxis;
    // The forward axis comes first, then right from up and forward, then the true up from those
    // two. pUp need not be a unit vector or perpendicular to the view, but it must not be parallel
    // to it, or the cross product vanishes. yaxis needs no normalising, being the cross product of
    // perpendicular unit vectors.
    D3DXVec3Normalize(&zaxis, &zaxis);
    D3DXVec3Cross(&xaxis, pUp, &zaxis);
    D3DXVec3Normalize(&xaxis, &xaxis);
    D3DXVec3Cross(&yaxis, &zaxis, &xaxis);
    *pOut = D3DXMATRIX(xaxis.x, yaxis.x, zaxis.x, 0, //
                       xaxis.y, yaxis.y, zaxis.y, 0, //
                       xaxis.z, yaxis.z, zaxis.z, 0, //
                       -D3DXVec3Dot(&xaxis, &eye), -D3DXVec3Dot(&yaxis, &eye), -D3DXVec3Dot(&zaxis, &eye), 1);
    return pOut;
}

D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* pOut, float fovY, float aspect, float zn, float zf) {
    const float yScale = 1.0f / std::tan(fovY / 2.0f);
    const float xScale = yScale / aspect;
    // The 1 in the third row copies view depth z into w, so after the division depth is q - zn * q
    // / z: 0 at zn and 1 at zf. With zn = 1 and zf = 101, q is 1.01; z = 101 gives 1.01 - 0.01 =
    // 1.
    const float q = zf / (zf - zn);
    *pOut = D3DXMATRIX(xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, q, 1, 0, 0, -zn * q, 0);
    return pOut;
}

D3DXMATRIX* D3DXMatrixPerspectiveLH(D3DXMATRIX* pOut, float width, float height, float zn, float zf) {
    // width and height are the view volume's size at the near plane: x = width / 2 at z = zn lands
    // on 1 after the division by w.
    const float q = zf / (zf - zn);
    *pOut = D3DXMATRIX(2 * zn / width, 0, 0, 0, 0, 2 * zn / height, 0, 0, 0, 0, q, 1, 0, 0, -zn * q, 0);
    return pOut;
}

// The offsets for an off-centre window sit in the third row, so they scale with z and survive the
// division by w. With left = -right and bottom = -top they vanish and the matrix equals that of
// D3DXMatrixPerspectiveLH.
D3DXMATRIX* D3DXMatrixPerspectiveOffCenterLH(D3DXMATRIX* pOut, float left, float right, float bottom,
                                             float top, float zn, float zf) {
    *pOut = D3DXMATRIX(2 * zn / (right - left), 0, 0, 0,                                                    //
                       0, 2 * zn / (top - bottom), 0, 0,                                                    //
                       (left + right) / (left - right), (top + bottom) / (bottom - top), zf / (zf - zn), 1, //
                       0, 0, zn * zf / (zn - zf), 0);
    return pOut;
}

D3DXMATRIX* D3DXMatrixOrthoLH(D3DXMATRIX* pOut, float width, float height, float zn, float zf) {
    return D3DXMatrixOrthoOffCenterLH(pOut, -width / 2, width / 2, -height / 2, height / 2, zn, zf);
}

// Maps left..right and bottom..top to -1..1 and zn..zf to 0..1. w stays 1, so the offsets belong
// in the fourth row. With left = 0 and right = 800, x = 600 gives 1.5 - 1 = 0.5.
D3DXMATRIX* D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* pOut, float left, float right, float bottom, float top,
                                       float zn, float zf) {
    *pOut = D3DXMATRIX(2 / (right - left), 0, 0, 0, //
                       0, 2 / (top - bottom), 0, 0, //
                       0, 0, 1 / (zf - zn), 0,      //
                       (left + right) / (left - right), (top + bottom) / (bottom - top), zn / (zn - zf), 1);
    return pOut;
}

D3DXMATRIX* D3DXMatrixReflect(D3DXMATRIX* pOut, const D3DXPLANE* pPlane) {
    D3DXPLANE p;
    // Subtracting twice the distance along the normal mirrors a point, and that distance is true
    // only for a unit normal. For the plane (0, 1, 0, -2), y = 5 becomes -5 + 4 = -1, as far below
    // 2 as 5 is above it.
    D3DXPlaneNormalize(&p, pPlane);
    *pOut = D3DXMATRIX(1 - 2 * p.a * p.a, -2 * p.b * p.a, -2 * p.c * p.a, 0, //
                       -2 * p.a * p.b, 1 - 2 * p.b * p.b, -2 * p.c * p.b, 0, //
                       -2 * p.a * p.c, -2 * p.b * p.c, 1 - 2 * p.c * p.c, 0, //
                       -2 * p.a * p.d, -2 * p.b * p.d, -2 * p.c * p.d, 1);
    return pOut;
}

// ---- quaternions

D3DXQUATERNION* D3DXQuaternionIdentity(D3DXQUATERNION* pOut) {
    *pOut = {0, 0, 0, 1};
    return pOut;
}

D3DXQUATERNION* D3DXQuaternionRotationAxis(D3DXQUATERNION* pOut, const D3DXVECTOR3* pAxis, float angle) {
    D3DXVECTOR3 v;
    D3DXVec3Normalize(&v, pAxis);
    // A quaternion holds the half angle: 90 degrees about z gives (0, 0, 0.7071, 0.7071).
    const float s = std::sin(angle / 2);
    *pOut = {v.x * s, v.y * s, v.z * s, std::cos(angle / 2)};
    return pOut;
}

D3DXQUATERNION* D3DXQuaternionRotationYawPitchRoll(D3DXQUATERNION* pOut, float yaw, float pitch, float roll) {
    // The product of the roll, pitch and yaw quaternions written out, with half angles throughout.
    // It describes the same rotation as D3DXMatrixRotationYawPitchRoll.
    const float sy = std::sin(yaw / 2), cy = std::cos(yaw / 2);
    const float sp = std::sin(pitch / 2), cp = std::cos(pitch / 2);
    const float sr = std::sin(roll / 2), cr = std::cos(roll / 2);
    *pOut = {cy * sp * cr + sy * cp * sr, sy * cp * cr - cy * sp * sr, cy * cp * sr - sy * sp * cr,
             cy * cp * cr + sy * sp * sr};
    return pOut;
}

// Reads just the upper 3x3 part, which must be a pure rotation; scaling has to be removed
// beforehand.
D3DXQUATERNION* D3DXQuaternionRotationMatrix(D3DXQUATERNION* pOut, const D3DXMATRIX* pM) {
    const D3DXMATRIX& m = *pM;
    const float trace = m._11 + m._22 + m._33;
    D3DXQUATERNION q;
    // Take the largest of w, x, y, z first so the square root stays well away from zero.
    if (trace > 0) {
        // For a rotation trace + 1 equals 4w², so s is 4w, and the differences of mirrored
        // elements divided by it give x, y and z. At 90 degrees about z, the trace is 1, s =
        // 2.828, w = 0.7071 and z = 2 / 2.828 = 0.7071.
        const float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m._23 - m._32) / s, (m._31 - m._13) / s, (m._12 - m._21) / s, 0.25f * s};
    } else if (m._11 > m._22 && m._11 > m._33) {
        // Here s is 4x, and the two branches below do the same for y and z. A half turn about x
        // has the diagonal (1, -1, -1) and trace -1: s = 4, x = 1, w = 0.
        const float s = std::sqrt(1.0f + m._11 - m._22 - m._33) * 2;
        q = {0.25f * s, (m._12 + m._21) / s, (m._13 + m._31) / s, (m._23 - m._32) / s};
    } else if (m._22 > m._33) {
        const float s = std::sqrt(1.0f + m._22 - m._11 - m._33) * 2;
        q = {(m._12 + m._21) / s, 0.25f * s, (m._23 + m._32) / s, (m._31 - m._13) / s};
    } else {
        const float s = std::sqrt(1.0f + m._33 - m._11 - m._22) * 2;
        q = {(m._13 + m._31) / s, (m._23 + m._32) / s, 0.25f * s, (m._12 - m._21) / s};
    }
    *pOut = q;
    return pOut;
}

D3DXQUATERNION* D3DXQuaternionMultiply(D3DXQUATERNION* pOut, const D3DXQUATERNION* pQ1,
                                       const D3DXQUATERNION* pQ2) {
    // Row-vector order: the Hamilton product q2 * q1.
    const D3DXQUATERNION a = *pQ2, b = *pQ1;
    *pOut = {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
             a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    return pOut;
}

D3DXQUATERNION* D3DXQuaternionNormalize(D3DXQUATERNION* pOut, const D3DXQUATERNION* pQ) {
    const D3DXQUATERNION q = *pQ;
    // A zero quaternion stays zero; it does not become the identity.
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    *pOut = length == 0.0f ? D3DXQUATERNION(0, 0, 0, 0)
                           : D3DXQUATERNION(q.x / length, q.y / length, q.z / length, q.w / length);
    return pOut;
}

D3DXQUATERNION* D3DXQuaternionSlerp(D3DXQUATERNION* pOut, const D3DXQUATERNION* pQ1,
                                    const D3DXQUATERNION* pQ2, float t) {
    const D3DXQUATERNION a = *pQ1;
    D3DXQUATERNION b = *pQ2;
    float cosine = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // A quaternion and its negative are the same rotation, so flipping one end changes the path
    // and not the target.
    if (cosine < 0) { // take the shorter way round
        cosine = -cosine;
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    float wa = 1 - t, wb = t;
    // Near-equal ends keep the linear weights: the sine would be close to 0, and rounding could
    // push the cosine above 1, where acos gives NaN. Otherwise the weights follow the arc: at 90
    // degrees between the quaternions and t = 0.5 both are 0.7071. t is not clamped.
    if (cosine < 0.9999f) {
        const float angle = std::acos(cosine);
        const float sine = std::sin(angle);
        wa = std::sin((1 - t) * angle) / sine;
        wb = std::sin(t * angle) / sine;
    }
    *pOut = {wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w};
    return pOut;
}

// ---- planes

float D3DXPlaneDotCoord(const D3DXPLANE* pP, const D3DXVECTOR3* pV) {
    // Zero on the plane and positive on the side the normal points to; a distance in units just
    // when the normal has length 1.
    return pP->a * pV->x + pP->b * pV->y + pP->c * pV->z + pP->d;
}

float D3DXPlaneDotNormal(const D3DXPLANE* pP, const D3DXVECTOR3* pV) {
    // Leaves d out, since a direction has no position; D3DXPlaneIntersectLine uses it to see how
    // fast a line nears the plane.
    return pP->a * pV->x + pP->b * pV->y + pP->c * pV->z;
}

D3DXPLANE* D3DXPlaneNormalize(D3DXPLANE* pOut, const D3DXPLANE* pP) {
    const D3DXPLANE p = *pP;
    // The length comes from the normal alone, but d is divided as well so the plane stays put: (0,
    // 2, 0, -6) becomes (0, 1, 0, -3), still y = 3.
    const float length = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
    *pOut = length == 0.0f ? D3DXPLANE(0, 0, 0, 0)
                           : D3DXPLANE(p.a / length, p.b / length, p.c / length, p.d / length);
    return pOut;
}

D3DXPLANE* D3DXPlaneFromPointNormal(D3DXPLANE* pOut, const D3DXVECTOR3* pPoint, const D3DXVECTOR3* pNormal) {
    *pOut = {pNormal->x, pNormal->y, pNormal->z, -D3DXVec3Dot(pPoint, pNormal)};
    return pOut;
}

D3DXPLANE* D3DXPlaneFromPoints(D3DXPLANE* pOut, const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2,
                               const D3DXVECTOR3* pV3) {
    const D3DXVECTOR3 v1 = *pV1, edge1 = *pV2 - v1, edge2 = *pV3 - v1;
    D3DXVECTOR3 normal;
    // The order of the points decides the side the normal faces: (0, 0, 0), (1, 0, 0), (0, 1, 0)
    // give +z. Points on one line yield a zero normal and so no usable plane.
    D3DXVec3Cross(&normal, &edge1, &edge2);
    D3DXVec3Normalize(&normal, &normal);
    return D3DXPlaneFromPointNormal(pOut, &v1, &normal);
}

D3DXVECTOR3* D3DXPlaneIntersectLine(D3DXVECTOR3* pOut, const D3DXPLANE* pP, const D3DXVECTOR3* pV1,
                                    const D3DXVECTOR3* pV2) {
    const D3DXVECTOR3 start = *pV1, direction = *pV2 - start;
    const float along = D3DXPlaneDotNormal(pP, &direction);
    // A line parallel to the plane has no single crossing point, even when it lies within the
    // plane.
    if (along == 0.0f)
        return nullptr;
    // t is not limited to 0..1, so the line runs on beyond both points. For the plane y = 3 and
    // points at y = 1 and y = 2, t = 2 / 1 = 2, which reaches y = 3.
    const float t = -D3DXPlaneDotCoord(pP, &start) / along;
    *pOut = start + direction * t;
    return pOut;
}

D3DXPLANE* D3DXPlaneTransform(D3DXPLANE* pOut, const D3DXPLANE* pP, const D3DXMATRIX* pM) {
    D3DXVECTOR4 v(pP->a, pP->b, pP->c, pP->d);
    // The plane is multiplied as a plain row vector, so pM must be the inverse transpose of the
    // matrix that moves the points. The result is not normalised again.
    D3DXVec4Transform(&v, &v, pM);
    *pOut = {v.x, v.y, v.z, v.w};
    return pOut;
}

// ---- colours

D3DXCOLOR* D3DXColorLerp(D3DXCOLOR* pOut, const D3DXCOLOR* pC1, const D3DXCOLOR* pC2, float s) {
    // Alpha is blended like the colour channels, and s is not clamped.
    const D3DXCOLOR a = *pC1, b = *pC2;
    *pOut = {a.r + s * (b.r - a.r), a.g + s * (b.g - a.g), a.b + s * (b.b - a.b), a.a + s * (b.a - a.a)};
    return pOut;
}

D3DXCOLOR* D3DXColorModulate(D3DXCOLOR* pOut, const D3DXCOLOR* pC1, const D3DXCOLOR* pC2) {
    // Channels are not clamped here; a product above 1 is cut when the colour is packed into a
    // D3DCOLOR.
    const D3DXCOLOR a = *pC1, b = *pC2;
    *pOut = {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
    return pOut;
}

} // namespace d3d
