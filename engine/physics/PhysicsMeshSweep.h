#pragma once

// Private to engine/physics.

#include "engine/physics/PhysicsMeshWalk.h"

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace engine::detail {

/// The angular motion disc of each triangle of one mesh shape, by triangle index, for the sweeps
/// through it: Bullet works a triangle's out from the triangle's box at every cast, a cost as large as
/// the rest of the cast's set-up, though it only depends on the triangle. Negative where not found
/// yet; to be emptied whenever the shape is rebuilt.
using TriangleDiscs = std::vector<btScalar>;

/// One axis along which a sweep's path is checked to stay clear of a triangle, with the triangle's
/// extent along it, as worked out of the triangle alone.
struct TriangleAxis {
    double x = 0, y = 0, z = 0;
    double low = 0, high = 0;  // the triangle's corners along the axis (not scaled to its length)
    double length = 0;         // the axis's length; 0 when too short to tell a gap by
};

/// The axes of each triangle of one mesh shape, by triangle index, for the sweeps through it: its
/// plane's normal, then its edges' normals in that plane. Unknown where not found yet; to be emptied
/// whenever the shape is rebuilt.
struct TriangleAxes {
    bool known = false;
    TriangleAxis axes[4];
};
using TriangleClearances = std::vector<TriangleAxes>;

/// Where a sweep that tests the triangles out of Bullet's order tells each hit's place in that order.
struct HitPlaces {
    int place = 0;  ///< the place of the hit being reported, from 0
    int count = 0;  ///< once the sweep is done, the places it took (every triangle Bullet's walk gave)
};

/// Sweeps a sphere from `from` to `to` through the triangle mesh of `object`, reporting to `result`
/// exactly what Bullet's own sweep of that object reports (same hits, same order, same values).
/// Bullet runs its conservative advance on every triangle whose box meets the cast's box; here the
/// triangles the sphere's path stays well clear of are dropped first, since they cannot be hit.
/// `object` must hold a btBvhTriangleMeshShape; `allowedPenetration` as in Bullet's sweep. With
/// `discs`, the triangles' discs are taken from there and the missing ones kept there.
/// With `nearest`, the fraction of a hit found so far (read anew at each triangle) ahead of every hit
/// beyond it: the triangles the path stays clear of up to just past it are dropped too, so only hits
/// after that one can be missing. With `places`, each hit is reported with its place in Bullet's order
/// set there, for a caller that ranks equal hits by that place; with `nearest` too, the triangles near
/// the path are tested nearest the start first, out of that order. With `walk`, the triangles of
/// the mesh's tree near the path are taken from there (and kept there) instead of walking the tree;
/// with `clearances`, the triangles' axes likewise.
void SweepSphereThroughMesh(const btSphereShape& sphere, const btTransform& from, const btTransform& to,
                            const btCollisionObject& object, btCollisionWorld::ConvexResultCallback& result,
                            btScalar allowedPenetration = 0.0f, TriangleDiscs* discs = nullptr,
                            const btScalar* nearest = nullptr, HitPlaces* places = nullptr,
                            MeshWalkCache* walk = nullptr, TriangleClearances* clearances = nullptr);

}  // namespace engine::detail
