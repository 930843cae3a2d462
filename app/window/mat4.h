/*
 * Builds the model, view and projection matrices and multiplies, inverts and applies them. Points
 * are column vectors, so in a product the right-hand matrix acts first: Perspective * View * TRS
 * takes a model point to clip space. A new Mat4 is the identity, and the factories rely on that by
 * writing only the entries that differ. View converts from the game's left-handed space, whereas
 * LookAt expects coordinates that already follow OpenGL's handedness.
 */
#pragma once
// The little matrix algebra the world renderer needs: column-major 4x4 as OpenGL takes it.
#include <cmath>

#include "platform/engine/math.h"

namespace window {

struct Mat4 {
  // Written column by column, so a translation sits in m[12] to m[14].
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // m[col * 4 + row]

  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }

  Mat4 operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
      for (int rr = 0; rr < 4; ++rr) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += at(rr, k) * o.at(k, c);
        r.at(rr, c) = s;
      }
    return r;
  }
  // Position, rotation and scale, applied scale first.
  static Mat4 TRS(Vector3 t, Quaternion q, Vector3 s) {
    Mat4 r;
    // Each column is where a scaled axis ends up after the rotation: with s.x = 2 and no rotation
    // the first one is (2, 0, 0).
    Vector3 x = q * Vector3{s.x, 0, 0}, y = q * Vector3{0, s.y, 0}, z = q * Vector3{0, 0, s.z};
    r.at(0, 0) = x.x, r.at(1, 0) = x.y, r.at(2, 0) = x.z;
    r.at(0, 1) = y.x, r.at(1, 1) = y.y, r.at(2, 1) = y.z;
    r.at(0, 2) = z.x, r.at(1, 2) = z.y, r.at(2, 2) = z.z;
    r.at(0, 3) = t.x, r.at(1, 3) = t.y, r.at(2, 3) = t.z;
    return r;
  }
  // The game's view space looks down +z (left-handed); OpenGL's looks down -z.
  static Mat4 View(Vector3 eye, Quaternion rotation) {
    // The view matrix undoes the camera's placement, so it uses the inverse rotation and the
    // rotated negative of the eye position. Normalizing first keeps scale out of the axes.
    Quaternion inv = Quaternion::Inverse(rotation.Normalized());
    Vector3 x = inv * Vector3::right(), y = inv * Vector3::up(), z = inv * Vector3::forward();
    Vector3 t = inv * (-eye);
    Mat4 r;
    // The negated third row turns +z into -z: for an unrotated camera at the origin, a point at z
    // = 5 gets view z = -5.
    r.at(0, 0) = x.x, r.at(1, 0) = x.y, r.at(2, 0) = -x.z;
    r.at(0, 1) = y.x, r.at(1, 1) = y.y, r.at(2, 1) = -y.z;
    r.at(0, 2) = z.x, r.at(1, 2) = z.y, r.at(2, 2) = -z.z;
    r.at(0, 3) = t.x, r.at(1, 3) = t.y, r.at(2, 3) = -t.z;
    return r;
  }
  static Mat4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar) {
    Mat4 r;
    // The cotangent of half the vertical angle: 90 degrees gives 1. Dividing by the aspect below
    // fits x to the width.
    float f = 1.0f / std::tan(fovYDegrees * Mathf::Deg2Rad / 2);
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    // Maps the near plane to -1 and the far plane to 1 after the divide by w. With planes 1 and 3
    // the entries are -2 and -3: z = -1 gives -1 / 1, z = -3 gives 3 / 3. The planes must differ.
    r.at(2, 2) = (zFar + zNear) / (zNear - zFar);
    r.at(2, 3) = 2 * zFar * zNear / (zNear - zFar);
    // Makes w equal to -z, the distance ahead, so the divide shrinks far things. The identity's 1
    // in the corner has to be cleared for this.
    r.at(3, 2) = -1;
    r.at(3, 3) = 0;
    return r;
  }
  static Mat4 Orthographic(float halfHeight, float aspect, float zNear, float zFar) {
    Mat4 r;
    // A half height of 5 with aspect 2 shows x from -10 to 10. The last row stays (0, 0, 0, 1), so
    // size does not depend on depth.
    r.at(0, 0) = 1.0f / (halfHeight * aspect);
    r.at(1, 1) = 1.0f / halfHeight;
    r.at(2, 2) = -2.0f / (zFar - zNear);
    r.at(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return r;
  }
  // A view from `eye` toward `target` in OpenGL's convention (looking down -z).
  static Mat4 LookAt(Vector3 eye, Vector3 target, Vector3 up) {
    Vector3 f = (target - eye).normalized();
    Vector3 s = Vector3::Cross(f, up).normalized();
    // Looking straight along `up` makes the cross product vanish; the x axis then stands in for
    // `up`, as for a view straight down with y up.
    if (s.sqrMagnitude() < 1e-8f) s = Vector3::Cross(f, Vector3{1, 0, 0}).normalized();
    Vector3 u = Vector3::Cross(s, f);
    Mat4 r;
    // The axes fill the rows, which inverts the rotation, and the dot products bring the eye to
    // the origin.
    r.at(0, 0) = s.x, r.at(0, 1) = s.y, r.at(0, 2) = s.z, r.at(0, 3) = -Vector3::Dot(s, eye);
    r.at(1, 0) = u.x, r.at(1, 1) = u.y, r.at(1, 2) = u.z, r.at(1, 3) = -Vector3::Dot(u, eye);
    r.at(2, 0) = -f.x, r.at(2, 1) = -f.y, r.at(2, 2) = -f.z, r.at(2, 3) = Vector3::Dot(f, eye);
    return r;
  }
  // The inverse (identity when the matrix has none).
  Mat4 Inverse() const {
    const float* a = m;
    float inv[16];
    // Fills in the adjugate, the transposed cofactors, with indices in the same column-major order
    // as m. The division by the determinant comes last.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] +
             a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
             a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] +
             a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
              a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
             a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] +
             a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] -
             a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] +
              a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] +
             a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] -
             a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] +
              a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] -
              a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] -
             a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] +
             a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] -
              a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] +
              a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // The first column of the matrix times the first row of the adjugate, which reuses cofactors
    // already computed.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    // The result is still the identity here, and callers get no other sign of failure. A uniform
    // scale of 0.001 passes with a determinant of 1e-9.
    if (std::fabs(det) < 1e-20f) return r;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
    return r;
  }
  // Clip coordinates of a point.
  void Apply(Vector3 p, float out[4]) const {
    // The point counts as having w = 1, so translation applies. out[3] is the w that the caller
    // has to divide by.
    for (int rr = 0; rr < 4; ++rr)
      out[rr] = at(rr, 0) * p.x + at(rr, 1) * p.y + at(rr, 2) * p.z + at(rr, 3);
  }
};

}  // namespace window
