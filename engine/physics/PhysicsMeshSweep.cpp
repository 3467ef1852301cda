#include "engine/physics/PhysicsMeshSweep.h"

#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btContinuousConvexCollision.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace engine::detail {
namespace {

// Bullet's time-of-impact test stops, and reports a hit, once its distance between the sphere and
// the triangle (margins taken off) is down to this, m. That distance is never below the true one: it
// is worked out from a point of the hull of the shapes' difference, and when the cores come within a
// centimetre (penetration) the sphere's centre is deep inside the reach anyway.
constexpr double kBulletStop = 0.001;

// Beyond the sphere and the mesh margins and Bullet's stop, how far from a triangle the path must
// stay before the triangle is dropped, m: far above the float error of Bullet's distance and of the
// bound at coordinates of a few kilometres; the share of the coordinates' size covers larger ones.
constexpr double kClearance = 0.004;
constexpr double kClearanceShare = 1e-5;

// How far past the nearest hit so far the path is still followed, m, and as a share of the cast: a
// hit dropped for it lies this much farther along, far above the float error of the distances
// compared (fraction times length), so it sorts after and never ties.
constexpr double kPastNearest = 1e-4;
constexpr double kPastNearestShare = 1e-5;

// Bullet's continuous cast stops once the shapes are this close, m, and gives up after this many steps.
constexpr btScalar kContactGap = 0.001f;
constexpr int kMaxAdvanceSteps = 64;

bool IsUnturned(const btMatrix3x3& basis) {
    const btVector3 &x = basis[0], &y = basis[1], &z = basis[2];
    return x.x() == 1 && x.y() == 0 && x.z() == 0 && y.x() == 0 && y.y() == 1 && y.z() == 0 && z.x() == 0 &&
           z.y() == 0 && z.z() == 1;
}

/// Bullet's closest points of two convex shapes, as its continuous cast asks for them at each step.
btPointCollector ClosestPoints(const btConvexShape& a, const btConvexShape& b, const btTransform& atA,
                               const btTransform& atB, btVoronoiSimplexSolver& simplex,
                               btGjkEpaPenetrationDepthSolver& depth) {
    simplex.reset();
    btGjkPairDetector gjk(&a, &b, a.getShapeType(), b.getShapeType(), a.getMargin(), b.getMargin(), &simplex, &depth);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = atA;
    input.m_transformB = atB;
    btPointCollector found;
    gjk.getClosestPoints(input, found, nullptr);
    return found;
}

/// What the sliding cast found; Unsure where its steps met a value Bullet would carry on with into
/// turned frames, so that only Bullet's own cast can tell.
enum class Slide { Hit, Miss, Unsure };

/// btContinuousConvexCollision::calcTimeOfImpact for a shape that slides without turning from `from`
/// to `to` against a shape resting at `rest`, all three frames unturned. Bullet's turn terms are then
/// exactly zero and each step's frames are the start shifted along the path, so the steps are Bullet's
/// own, the same operations in the same order, without its work on the turns.
Slide SlideTimeOfImpact(const btConvexShape& moving, const btConvexShape& resting, const btTransform& from,
                        const btTransform& to, const btTransform& rest, btVoronoiSimplexSolver& simplex,
                        btGjkEpaPenetrationDepthSolver& depth, btConvexCast::CastResult& result) {
    const btVector3 movingVelocity = to.getOrigin() - from.getOrigin();
    const btVector3 restingVelocity = rest.getOrigin() - rest.getOrigin();
    const btVector3 relative = restingVelocity - movingVelocity;
    if (relative.length() == btScalar(0)) {
        return Slide::Miss;
    }
    btPointCollector closest = ClosestPoints(moving, resting, from, rest, simplex, depth);
    if (!closest.m_hasResult || relative.dot(closest.m_normalOnBInWorld) <= SIMD_EPSILON) {
        return Slide::Miss;
    }
    btScalar lambda = 0;
    for (int step = 0; closest.m_distance + result.m_allowedPenetration > kContactGap; ++step) {
        const btScalar gap = closest.m_distance + result.m_allowedPenetration;
        const btScalar closing = relative.dot(closest.m_normalOnBInWorld);
        if (closing <= SIMD_EPSILON) {
            return Slide::Miss;
        }
        const btScalar next = lambda + gap / closing;
        if (std::isnan(next)) {
            return Slide::Unsure;
        }
        if (next > btScalar(1) || next < btScalar(0) || next <= lambda) {
            return Slide::Miss;
        }
        lambda = next;
        btTransform movingAt, restingAt;
        movingAt.setIdentity();
        movingAt.setOrigin(from.getOrigin() + movingVelocity * lambda);
        restingAt.setIdentity();
        restingAt.setOrigin(rest.getOrigin() + restingVelocity * lambda);
        closest = ClosestPoints(moving, resting, movingAt, restingAt, simplex, depth);
        if (!closest.m_hasResult || step + 1 > kMaxAdvanceSteps) {
            return Slide::Miss;
        }
    }
    result.m_fraction = lambda;
    result.m_normal = closest.m_normalOnBInWorld;
    result.m_hitPoint = closest.m_pointInWorld;
    return Slide::Hit;
}

/// A triangle shape whose angular motion disc is given rather than worked out from its box.
class KnownDiscTriangle final : public btTriangleShape {
public:
    KnownDiscTriangle(const btVector3* corners, btScalar disc)
        : btTriangleShape(corners[0], corners[1], corners[2]), disc_(disc) {}

    btScalar getAngularMotionDisc() const override { return disc_; }

private:
    btScalar disc_;
};

/// Bullet's bridge from a mesh's triangles to the sweep's result, with the far triangles left out.
struct NearPathTriangles final : btTriangleConvexcastCallback {
    NearPathTriangles(const btSphereShape& sphere, const btTransform& from, const btTransform& to,
                      btCollisionWorld::ConvexResultCallback& result, const btCollisionObject& object,
                      const btBvhTriangleMeshShape& mesh, const btVector3& fromLocal, const btVector3& toLocal,
                      TriangleDiscs* discs, const btScalar* nearest, HitPlaces* places, btScalar allowedPenetration,
                      TriangleClearances* clearances)
        : btTriangleConvexcastCallback(&sphere, from, to, object.getWorldTransform(), mesh.getMargin()),
          result_(result),
          object_(object),
          from_(fromLocal),
          to_(toLocal),
          discs_(discs),
          clearances_(clearances),
          nearest_(nearest),
          places_(places),
          ordered_(nearest && places),
          unturned_(IsUnturned(from.getBasis()) && IsUnturned(to.getBasis()) &&
                    IsUnturned(object.getWorldTransform().getBasis())) {
        reachSq_ = Reach(sphere, mesh, from, to, fromLocal, allowedPenetration);
        reachSq_ *= reachSq_;
        const double length = static_cast<double>((toLocal - fromLocal).length());
        pastNearest_ = length > 0.0 ? kPastNearest / length + kPastNearestShare : 1.0;
    }

    void processTriangle(btVector3* triangle, int partId, int triangleIndex) override {
        const int place = walked_++;
        if (ClearOf(AxesOf(triangle, partId, triangleIndex), PathEnd())) {
            return;
        }
        if (!ordered_) {
            if (places_) {
                places_->place = place;
            }
            Test(triangle, partId, triangleIndex);
            return;
        }
        if (heldCount_ == held_.size()) {
            TestHeld();
        }
        Held& next = held_[heldCount_++];
        std::copy_n(triangle, 3, next.corners);
        next.part = partId;
        next.index = triangleIndex;
        next.place = place;
        next.clearedUpTo = *nearest_;
    }

    /// Tests the triangles held back, nearest the path's start first: the nearest hit is mostly found
    /// first, and the triangles the path then stays clear of up to just past it are left untested.
    void TestHeld() {
        // A handful at most: sorted in place, equal keys kept in the walk's order (a lone one needs no key).
        for (std::size_t i = 0; heldCount_ > 1 && i < heldCount_; ++i) {
            held_[i].key = SquaredDistanceFromStart(held_[i].corners);
        }
        for (std::size_t i = 1; i < heldCount_; ++i) {
            for (std::size_t j = i; j > 0 && held_[j].key < held_[j - 1].key; --j) {
                std::swap(held_[j], held_[j - 1]);
            }
        }
        for (std::size_t i = 0; i < heldCount_; ++i) {
            Held& triangle = held_[i];
            // Checked against the path's end at the walk; only a nearer hit found since can clear it now.
            if (*nearest_ == triangle.clearedUpTo ||
                !ClearOf(AxesOf(triangle.corners, triangle.part, triangle.index), PathEnd())) {
                places_->place = triangle.place;
                Test(triangle.corners, triangle.part, triangle.index);
            }
        }
        heldCount_ = 0;
    }

    /// After the walk: the held triangles tested, and the places the walk took.
    void Finish() {
        if (ordered_) {
            TestHeld();
        }
        if (places_) {
            places_->count = walked_;
        }
    }

    /// Bullet's own steps for one triangle, with the disc kept from an earlier sweep where there is one.
    void Test(btVector3* triangle, int partId, int triangleIndex) {
        if (!discs_ || partId != 0 || triangleIndex < 0) {
            btTriangleConvexcastCallback::processTriangle(triangle, partId, triangleIndex);
            return;
        }
        KnownDiscTriangle shape(triangle, Disc(triangle, static_cast<std::size_t>(triangleIndex)));
        shape.setMargin(m_triangleCollisionMargin);
        btVoronoiSimplexSolver simplexSolver;
        btGjkEpaPenetrationDepthSolver penetrationSolver;
        btContinuousConvexCollision caster(m_convexShape, &shape, &simplexSolver, &penetrationSolver);
        btConvexCast::CastResult cast;
        cast.m_fraction = btScalar(1.);
        cast.m_allowedPenetration = m_allowedPenetration;
        const Slide slide = unturned_ ? SlideTimeOfImpact(*m_convexShape, shape, m_convexShapeFrom, m_convexShapeTo,
                                                          m_triangleToWorld, simplexSolver, penetrationSolver, cast)
                                      : Slide::Unsure;
        const bool touched =
            slide == Slide::Unsure
                ? caster.calcTimeOfImpact(m_convexShapeFrom, m_convexShapeTo, m_triangleToWorld, m_triangleToWorld, cast)
                : slide == Slide::Hit;
        if (touched && cast.m_normal.length2() > btScalar(0.0001) && cast.m_fraction < m_hitFraction) {
            cast.m_normal.normalize();
            reportHit(cast.m_normal, cast.m_hitPoint, cast.m_fraction, partId, triangleIndex);
        }
    }

    btScalar reportHit(const btVector3& hitNormalLocal, const btVector3& hitPointLocal, btScalar hitFraction,
                       int partId, int triangleIndex) override {
        btCollisionWorld::LocalShapeInfo shapeInfo;
        shapeInfo.m_shapePart = partId;
        shapeInfo.m_triangleIndex = triangleIndex;
        if (hitFraction <= result_.m_closestHitFraction) {
            btCollisionWorld::LocalConvexResult convexResult(&object_, &shapeInfo, hitNormalLocal, hitPointLocal,
                                                             hitFraction);
            return result_.addSingleResult(convexResult, true);
        }
        return hitFraction;
    }

private:
    struct Point {
        double x, y, z;
    };

    static Point Of(const btVector3& v) {
        return {static_cast<double>(v.x()), static_cast<double>(v.y()), static_cast<double>(v.z())};
    }
    static Point Minus(Point a, Point b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    static Point Cross(Point a, Point b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static double Dot(Point a, Point b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

    /// How near the sphere's centre comes to a triangle before Bullet's test can report a hit on it, with
    /// room: the margins, Bullet's stop (wider by a negative allowed penetration) and the clearance.
    /// The path's world and mesh positions give the coordinates' size (the triangles in reach lie by it).
    static double Reach(const btSphereShape& sphere, const btBvhTriangleMeshShape& mesh, const btTransform& from,
                        const btTransform& to, const btVector3& fromLocal, btScalar allowedPenetration) {
        const btVector3 size = from.getOrigin().absolute() + fromLocal.absolute() +
                               (to.getOrigin() - from.getOrigin()).absolute();
        const double scale = static_cast<double>(size[size.maxAxis()]);
        return static_cast<double>(sphere.getMargin()) + static_cast<double>(mesh.getMargin()) + kBulletStop +
               std::max(0.0, -static_cast<double>(allowedPenetration)) + kClearance + kClearanceShare * scale;
    }

    /// Where the path can still hold a hit that matters: its end, or just past the nearest hit so far.
    Point PathEnd() const {
        const Point to = Of(to_);
        if (!nearest_ || !(static_cast<double>(*nearest_) + pastNearest_ < 1.0)) {
            return to;
        }
        const Point from = Of(from_);
        const double t = static_cast<double>(*nearest_) + pastNearest_;
        return {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t};
    }

    /// The axis along `axis` for these corners: the triangle's extent along it, and its length.
    static TriangleAxis AxisOf(Point axis, const Point (&corners)[3]) {
        TriangleAxis found{axis.x, axis.y, axis.z};
        const double lengthSq = Dot(axis, axis);
        if (!(lengthSq > 1e-18)) {
            return found;  // no gap told along it
        }
        const double c0 = Dot(axis, corners[0]), c1 = Dot(axis, corners[1]), c2 = Dot(axis, corners[2]);
        found.low = std::min({c0, c1, c2});
        found.high = std::max({c0, c1, c2});
        found.length = std::sqrt(lengthSq);
        return found;
    }

    /// The triangle's plane normal and its edges' normals in that plane.
    static void FindAxes(const btVector3* triangle, TriangleAxes& found) {
        const Point corners[3] = {Of(triangle[0]), Of(triangle[1]), Of(triangle[2])};
        const Point edges[3] = {Minus(corners[1], corners[0]), Minus(corners[2], corners[1]),
                                Minus(corners[0], corners[2])};
        const Point normal = Cross(edges[0], edges[1]);
        found.axes[0] = AxisOf(normal, corners);
        for (int i = 0; i < 3; ++i) {
            found.axes[i + 1] = AxisOf(Cross(edges[i], normal), corners);
        }
        found.known = true;
    }

    /// The triangle's axes, kept by index for the later sweeps where there is room for them.
    const TriangleAxes& AxesOf(const btVector3* triangle, int partId, int triangleIndex) {
        if (!clearances_ || partId != 0 || triangleIndex < 0) {
            FindAxes(triangle, scratchAxes_);
            return scratchAxes_;
        }
        const auto index = static_cast<std::size_t>(triangleIndex);
        if (index >= clearances_->size()) {
            clearances_->resize(index + 1);
        }
        TriangleAxes& axes = (*clearances_)[index];
        if (!axes.known) {
            FindAxes(triangle, axes);
        }
        return axes;
    }

    /// How far apart the sphere's path and the triangle lie along `axis` (0 when they overlap there):
    /// a lower bound on their distance.
    static double GapAlong(const TriangleAxis& axis, Point from, Point to) {
        if (!(axis.length > 0.0)) {
            return 0.0;
        }
        const Point along{axis.x, axis.y, axis.z};
        const double a = Dot(along, from), b = Dot(along, to);
        const double gap = std::max(axis.low - std::max(a, b), std::min(a, b) - axis.high);
        return gap > 0.0 ? gap / axis.length : 0.0;
    }

    /// Whether the path up to `to` stays farther than the reach from the triangle, so that the triangle
    /// cannot be touched there. The gaps along the triangle's plane normal and along each of its edges'
    /// normals in that plane bound the distance, and so do the normal's with an edge's, those two axes
    /// being square to each other (a path just above a neighbour of the triangle it lands on).
    bool ClearOf(const TriangleAxes& triangle, Point to) const {
        const Point from = Of(from_);
        const double above = GapAlong(triangle.axes[0], from, to);
        if (above * above > reachSq_) {
            return true;
        }
        for (int i = 1; i < 4; ++i) {
            const double beside = GapAlong(triangle.axes[i], from, to);
            if (above * above + beside * beside > reachSq_) {
                return true;
            }
        }
        return false;
    }

    /// The triangle's disc as Bullet finds it for the cast, found once.
    btScalar Disc(const btVector3* triangle, std::size_t index) {
        if (index >= discs_->size()) {
            discs_->resize(index + 1, btScalar(-1));
        }
        btScalar& disc = (*discs_)[index];
        if (!(disc >= btScalar(0))) {
            btTriangleShape shape(triangle[0], triangle[1], triangle[2]);
            shape.setMargin(m_triangleCollisionMargin);
            disc = shape.getAngularMotionDisc();
        }
        return disc;
    }

    /// A triangle held back from testing, with its place in the walk.
    struct Held {
        btVector3 corners[3];
        int part = 0, index = 0, place = 0;
        double key = 0.0;
        btScalar clearedUpTo = 1.0f;  // the nearest hit when the path was found not clear of it
    };

    /// The squared distance from the path's start to the triangle (Ericson's closest point by regions).
    double SquaredDistanceFromStart(const btVector3* triangle) const {
        const Point p = Of(from_), a = Of(triangle[0]), b = Of(triangle[1]), c = Of(triangle[2]);
        const Point ab = Minus(b, a), ac = Minus(c, a), ap = Minus(p, a);
        const auto squared = [&p](Point q) { return Dot(Minus(p, q), Minus(p, q)); };
        const auto along = [](Point o, Point d, double t) { return Point{o.x + d.x * t, o.y + d.y * t, o.z + d.z * t}; };
        const double d1 = Dot(ab, ap), d2 = Dot(ac, ap);
        if (d1 <= 0.0 && d2 <= 0.0) {
            return squared(a);
        }
        const Point bp = Minus(p, b);
        const double d3 = Dot(ab, bp), d4 = Dot(ac, bp);
        if (d3 >= 0.0 && d4 <= d3) {
            return squared(b);
        }
        const double vc = d1 * d4 - d3 * d2;
        if (vc <= 0.0 && d1 >= 0.0 && d3 <= 0.0) {
            return squared(along(a, ab, d1 / (d1 - d3)));
        }
        const Point cp = Minus(p, c);
        const double d5 = Dot(ab, cp), d6 = Dot(ac, cp);
        if (d6 >= 0.0 && d5 <= d6) {
            return squared(c);
        }
        const double vb = d5 * d2 - d1 * d6;
        if (vb <= 0.0 && d2 >= 0.0 && d6 <= 0.0) {
            return squared(along(a, ac, d2 / (d2 - d6)));
        }
        const double va = d3 * d6 - d5 * d4;
        if (va <= 0.0 && d4 - d3 >= 0.0 && d5 - d6 >= 0.0) {
            return squared(along(b, Minus(c, b), (d4 - d3) / ((d4 - d3) + (d5 - d6))));
        }
        const double scale = 1.0 / (va + vb + vc);
        return squared(along(along(a, ab, vb * scale), ac, vc * scale));
    }

    btCollisionWorld::ConvexResultCallback& result_;
    const btCollisionObject& object_;
    btVector3 from_, to_;
    TriangleDiscs* discs_;
    TriangleClearances* clearances_;
    TriangleAxes scratchAxes_;  // a triangle's axes where none are kept
    const btScalar* nearest_;
    double reachSq_ = 0.0;
    double pastNearest_ = 1.0;
    HitPlaces* places_;
    bool ordered_;  // held back and tested nearest the start first: told of a nearest hit, with places
    bool unturned_;  // the sphere and the mesh unturned: the cast's steps need no turn terms
    int walked_ = 0;
    std::array<Held, 8> held_;
    std::size_t heldCount_ = 0;
};

}  // namespace

void SweepSphereThroughMesh(const btSphereShape& sphere, const btTransform& from, const btTransform& to,
                            const btCollisionObject& object, btCollisionWorld::ConvexResultCallback& result,
                            btScalar allowedPenetration, TriangleDiscs* discs, const btScalar* nearest,
                            HitPlaces* places, MeshWalkCache* walk, TriangleClearances* clearances) {
    // Bullet's own steps for a mesh, in its order: the path in the mesh's frame, the sphere's box
    // there, then the walk of the mesh's tree.
    auto& mesh = *static_cast<btBvhTriangleMeshShape*>(const_cast<btCollisionShape*>(object.getCollisionShape()));
    const btTransform worldToMesh = object.getWorldTransform().inverse();
    const btVector3 fromLocal = worldToMesh * from.getOrigin();
    const btVector3 toLocal = worldToMesh * to.getOrigin();
    const btTransform rotation(worldToMesh.getBasis() * to.getBasis());
    NearPathTriangles triangles(sphere, from, to, result, object, mesh, fromLocal, toLocal, discs, nearest, places,
                                allowedPenetration, clearances);
    triangles.m_hitFraction = result.m_closestHitFraction;
    triangles.m_allowedPenetration = allowedPenetration;
    btVector3 boxMin, boxMax;
    sphere.getAabb(rotation, boxMin, boxMax);
    if (walk) {
        walk->BoxCast(mesh, triangles, fromLocal, toLocal, boxMin, boxMax);
    } else {
        mesh.performConvexcast(&triangles, fromLocal, toLocal, boxMin, boxMax);
    }
    triangles.Finish();
}

}  // namespace engine::detail
