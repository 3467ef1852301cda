/*
 * Adds one segment to the end of the road on each successful call. A template is drawn from the
 * current sequence, a path generator plans the control points, and these pass through world space
 * into the segment's own frame to form the spline that the road mesh and collider are made from.
 * The running index, the place in the sequence and the active path generator are kept between
 * calls, so a new segment carries on from the last. If planning the points throws, the new object
 * is destroyed and failed_ is set, with the index and the live list unchanged.
 */
#include "engine/level/LevelGenerator.h"

#include "engine/level/LevelSegment.h"
#include "engine/level/PathGenerator.h"
#include "engine/level/RoadMeshBuilder.h"
#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Mesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <exception>

namespace engine {

namespace {

SplinePoint ToWorld(const Transform* frame, SplinePoint point) {
    if (frame != nullptr) {
        point.position = frame->TransformPoint(point.position);
        point.backHandle = frame->TransformPoint(point.backHandle);
        point.forwardHandle = frame->TransformPoint(point.forwardHandle);
        point.normal = Vector3::Normalize(frame->TransformDirection(point.normal));
    }
    return point;
}

SplinePoint ToLocal(const Transform& frame, SplinePoint point, PathType type) {
    point.position = frame.InverseTransformPoint(point.position);
    point.backHandle = frame.InverseTransformPoint(point.backHandle);
    point.forwardHandle = frame.InverseTransformPoint(point.forwardHandle);
    point.normal = Vector3::Normalize(frame.InverseTransformDirection(point.normal));
    // A linear path has no curvature to describe, so both handles collapse onto the point,
    // whatever the path generator put there.
    if (type == PathType::Linear) {
        point.backHandle = point.position;
        point.forwardHandle = point.position;
    }
    return point;
}

}  // namespace

LevelSequence* LevelGenerator::CurrentSequence() {
    if (sequences.empty()) {
        return nullptr;
    }
    // Brings a stored index back into range when the list is now shorter: index 4 with 3 sequences
    // becomes 2.
    sequenceIndex_ = std::clamp(sequenceIndex_, 0, static_cast<int32_t>(sequences.size()) - 1);
    return &sequences[static_cast<std::size_t>(sequenceIndex_)];
}

// Needs at least one template, which BuildSegment checks first; with none, the modulo would divide
// by zero. Without a randomizer the running index of the whole level decides, not the count within
// this sequence: index 7 with 3 templates gives 1.
int32_t LevelGenerator::ChooseTemplate(LevelSequence& sequence) {
    const auto count = static_cast<int32_t>(sequence.templates.size());
    const int32_t index = sequence.randomizer ? sequence.randomizer->NextIndex(count) : runningIndex_ % count;
    return std::clamp(index, 0, count - 1);
}

void LevelGenerator::AdvanceSequence() {
    LevelSequence* sequence = CurrentSequence();
    // Counts even in a sequence that has no end. With a segmentCount of 3, the third segment
    // brings the counter to 3, which resets it and moves on; the last sequence wraps to the first.
    ++builtInSequence_;
    if (sequence == nullptr || sequence->segmentCount <= 0 || builtInSequence_ < sequence->segmentCount) {
        return;
    }
    builtInSequence_ = 0;
    sequenceIndex_ = (sequenceIndex_ + 1) % static_cast<int32_t>(sequences.size());
}

PathGenerator& LevelGenerator::SelectPathGenerator(LevelSequence& sequence) {
    std::shared_ptr<PathGenerator> wanted =
        !ignoreSequencePathGenerators && sequence.pathGenerator ? sequence.pathGenerator : sharedPath_;
    if (wanted != activePath_) {
        // Initialize comes before ContinueFrom, so the newcomer has its own frame when it looks at
        // its predecessor. The old generator stays in activePath_ until both calls are done, which
        // keeps the pointer passed here valid.
        wanted->Initialize(*this);
        if (activePath_) {
            wanted->ContinueFrom(activePath_.get());
        }
        activePath_ = std::move(wanted);
    }
    return *activePath_;
}

LevelSegment* LevelGenerator::BuildSegment() {
    LevelSequence* sequence = CurrentSequence();
    if (sequence == nullptr || sequence->templates.empty()) {
        Log::Error("LevelGenerator.BuildSegment: the level has no segment templates.");
        failed_ = true;
        return nullptr;
    }
    const SegmentTemplate& chosen = sequence->templates[static_cast<std::size_t>(ChooseTemplate(*sequence))];
    PathGenerator& path = SelectPathGenerator(*sequence);
    GameObject& object = chosen.prefab ? Instantiate(*chosen.prefab) : GameObject::Create(chosen.name);
    object.SetName(Format("{0} {1}", chosen.name, runningIndex_));
    LevelSegment& segment = object.AddComponent<LevelSegment>();
    segment.Setup(*this, runningIndex_, chosen);
    LevelSegment* previous = segments_.empty() ? nullptr : segments_.back();
    try {
        GeneratePoints(path, segment, previous);
    } catch (const std::exception& error) {
        Log::Error(Format("LevelGenerator.BuildSegment: segment {0} could not be generated: {1}",
                          runningIndex_, error.what()));
        // Cutting the link first keeps LevelSegment::OnDestroy from reporting to this generator a
        // segment that was not yet in its list.
        segment.generator_.Reset();
        Destroy(object);
        failed_ = true;
        return nullptr;
    }
    // Moves on only once the points exist, so a failed attempt uses up neither an index nor a
    // place in the sequence.
    ++runningIndex_;
    AdvanceSequence();
    // Handlers get a segment with its spline but without a mesh, links or a place in the list;
    // those are there by the time onSegmentBuilt is raised.
    onSegmentGenerated.Raise(segment);
    BuildRoad(segment);
    if (previous != nullptr) {
        previous->next_ = Ref<LevelSegment>(segment);
        segment.previous_ = Ref<LevelSegment>(*previous);
    }
    segments_.push_back(&segment);
    onSegmentBuilt.Raise(segment);
    onSegmentAdded.Raise(segment);
    return &segment;
}

void LevelGenerator::GeneratePoints(PathGenerator& path, LevelSegment& segment, LevelSegment* previous) {
    path.currentSegment = &segment;
    path.pointStartIndex = previous != nullptr ? 1 : 0;
    // A spline piece needs two ends, so a path that asks for fewer points still gets 2 and is
    // asked for both by index.
    const int32_t count = std::max(2, path.ControlPointCount());
    std::vector<SplinePoint> points(static_cast<std::size_t>(count));
    if (previous != nullptr) {
        points.front() = previous->LastPointWorld();
    }
    path.GenerateSegment(points);
    std::vector<SplinePoint> world(points.size());
    for (int32_t i = 0; i < count; ++i) {
        SplinePoint point;
        // The final points are read back one by one here, in the path's frame; the array given to
        // GenerateSegment is not used again.
        path.GetControlPoint(point, i);
        world[static_cast<std::size_t>(i)] = ToWorld(path.transform, point);
    }
    Transform& frame = segment.transform();
    // The frame must be set before the points are converted against it. Without scale, world
    // points at z 100 and 130 become local 0 and 30.
    frame.SetPositionAndRotation(world.front().position, Quaternion::identity);
    for (auto& point : world) {
        point = ToLocal(frame, point, path.pathType);
    }
    segment.SetSpline(std::move(world), path.sampleRate);
}

void LevelGenerator::BuildRoad(LevelSegment& segment) {
    const SegmentTemplate& shape = segment.segmentTemplate();
    RoadMeshLayout layout;
    const auto strips = static_cast<int32_t>(std::max<std::size_t>(1, shape.lanes.size()));
    std::shared_ptr<Mesh> mesh = RoadMeshBuilder::Build(segment.spline(), shape.width, strips, layout);
    GameObject& road = GameObject::Create("Road", segment.transform());
    road.transform().SetLocalPosition(Vector3::zero);
    road.transform().SetLocalRotation(Quaternion::identity);
    road.SetLayer(ResolveRoadLayer());
    road.AddComponent<MeshCollider>().SetSharedMesh(mesh);
    // Comes last because it marks the segment as built, which promises a collider as well.
    segment.SetRoadMesh(std::move(mesh), layout);
}

// Accepts a configured layer from 0 to 31; any other value falls back to the layer named "Road",
// then to layer 0.
int32_t LevelGenerator::ResolveRoadLayer() const {
    if (roadLayer >= 0 && roadLayer < 32) {
        return roadLayer;
    }
    const int named = LayerMask::NameToLayer("Road");
    return named >= 0 ? named : 0;
}

}  // namespace engine
