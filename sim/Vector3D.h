#pragma once
// Three-component vector with value semantics, and the angle constants the
// whole program shares. Every operation spells out its floating-point
// operations in a fixed order: simulation results are reproducible bit for bit.

#include <cmath>

// pi/180 cut after the fifteenth decimal: the one factor for every conversion
// between degrees and radians (the reverse divides by it, so 5 degrees goes to
// radians and back to exactly 5).
inline constexpr double DegreesToRadians = 0.017453292519943;
inline constexpr double Pi = 3.141592653589793;

template <typename T>
class Vector3D {
 public:
  T x{}, y{}, z{};

  constexpr Vector3D() = default;
  constexpr Vector3D(T ax, T ay, T az) : x(ax), y(ay), z(az) {}

  constexpr Vector3D operator+(const Vector3D& b) const { return {x + b.x, y + b.y, z + b.z}; }
  constexpr Vector3D operator-(const Vector3D& b) const { return {x - b.x, y - b.y, z - b.z}; }
  constexpr Vector3D operator*(T s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3D operator-() const { return *this * T(-1); }
  Vector3D& operator+=(const Vector3D& b) { return *this = *this + b; }
  Vector3D& operator-=(const Vector3D& b) { return *this = *this - b; }
  Vector3D& operator*=(T s) { return *this = *this * s; }
  constexpr bool operator==(const Vector3D&) const = default;

  constexpr T Dot(const Vector3D& b) const { return x * b.x + y * b.y + z * b.z; }
  constexpr Vector3D Cross(const Vector3D& b) const {
    return {y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x};
  }
  T Length() const { return std::sqrt(x * x + y * y + z * z); }

  // Normalises in place and returns the length measured before. A zero or
  // not-a-number length leaves (0, 0, 0).
  T Normalize() {
    const T length = Length();
    if (length > 0) {
      x = x / length;
      y = y / length;
      z = z / length;
    } else {
      x = y = z = T(0);
    }
    return length;
  }

  // Right-handed rotation by `angle` radians about the unit vector `axis`
  // (Rodrigues): v' = k*d + (v - k*d)*cos + (k x v)*sin.
  void RotateAroundUnitAxis(T angle, const Vector3D& axis) {
    const T c = std::cos(angle);
    const T s = std::sin(angle);
    const T d = axis.Dot(*this);
    const Vector3D kd = axis * d;
    *this = (kd + (*this - kd) * c) + axis.Cross(*this) * s;
  }

  // As RotateAroundUnitAxis, for an axis of any length. A zero axis scales
  // the vector by cos(angle).
  void RotateAroundAxis(T angle, const Vector3D& axis) {
    Vector3D unit = axis;
    unit.Normalize();
    RotateAroundUnitAxis(angle, unit);
  }
};

template <typename T>
constexpr T Dot(const Vector3D<T>& a, const Vector3D<T>& b) { return a.Dot(b); }
template <typename T>
constexpr Vector3D<T> Cross(const Vector3D<T>& a, const Vector3D<T>& b) { return a.Cross(b); }

using Vec3 = Vector3D<double>;

// A unit vector perpendicular to v: the component of smallest magnitude is
// zeroed and the other two swapped with one sign flipped. Ties go to x, then y.
// (0, 0, 0) gives (0, 0, 0).
template <typename T>
Vector3D<T> PerpendicularTo(const Vector3D<T>& v) {
  const T ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
  Vector3D<T> p;
  if (ax <= ay && ax <= az) {
    p = {T(0), -v.z, v.y};
  } else if (ay <= ax && ay <= az) {
    p = {-v.z, T(0), v.x};
  } else {
    p = {-v.y, v.x, T(0)};
  }
  p.Normalize();
  return p;
}
