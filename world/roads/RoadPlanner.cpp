/*
 * Plans an endless road from a seed, growing it on demand and forgetting its oldest part. SampleAt
 * calls Extend until the plan reaches the distance asked for; Extend draws a straight or curve,
 * lays it in 2 m steps and commits it only if it keeps clear of the remembered road. samples_
 * holds the centre line and grid_ its edges by cell, and both must be grown and trimmed together.
 * Height waves and crossfall are added when sampling, so they are not part of the stored line.
 */
#include "world/roads/RoadPlanner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "world/roads/RoadPlannerMath.h"

namespace zephrin {
namespace {

using road_planner_math::Cos;
using road_planner_math::Sin;

constexpr double kStep = 2.0;  // metres between samples
constexpr double kPi = 3.141592653589793;
constexpr double kMaxOffset = 1.4835298641951802;         // 85 degrees from the start heading
constexpr double kSerpentineSwing = 1.0471975511965976;   // 60 degrees
constexpr double kSerpentineExtra = 0.43633231299858255;  // 25 degrees
constexpr int32_t kAttempts = 48;
// Later attempts, 33 to 47, are forced straight, which gives a blocked road a last way out.
constexpr int32_t kLastCurveAttempt = 32;
// Erasing from the front of a vector moves the rest, so forgotten samples are removed in bulk.
constexpr std::size_t kCompactAfter = 4096;

struct CharacterTable {
    double smallestRadius;
    double gradeFactor;
    double straightSpread;  // straight length is 80 + spread * r
};

// Indexed by the value of RoadCharacter, so the rows must stay in the order of its enumerators.
constexpr std::array<CharacterTable, 4> kCharacters{{
    {550, 0.25, 570},
    {110, 0.55, 120},
    {65, 1.0, 120},
    {28, 1.0, 120},
}};

const CharacterTable& TableOf(RoadCharacter character) {
    return kCharacters[static_cast<std::size_t>(character)];
}

// Cubic through a and b with the given end slopes, for t in 0..1. Slopes are per metre, hence the
// factor length: from 0 to 0.2 over 2 m with both slopes 0.1, t = 0.5 gives 0.1.
double Hermite(double t, double a, double slopeA, double b, double slopeB, double length) {
    double t2 = t * t;
    double t3 = t2 * t;
    double h00 = 2 * t3 - 3 * t2 + 1;
    double h10 = t3 - 2 * t2 + t;
    double h01 = -2 * t3 + 3 * t2;
    double h11 = t3 - t2;
    return h00 * a + h10 * length * slopeA + h01 * b + h11 * length * slopeB;
}

double Lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

std::string NoClearContinuation(double distance, int32_t seed) {
    char meters[32];
    std::snprintf(meters, sizeof meters, "%.0f", distance);
    return "Natural road could not find a clear continuation at " + std::string(meters) + " m (seed " +
           std::to_string(seed) + "). Reduce clearance or serpentine weight.";
}

}  // namespace

// A null pointer throws before the other constructor runs.
RoadPlanner::RoadPlanner(const std::shared_ptr<const Settings>& settings, int32_t seed, double startHeading,
                         double startGrade)
    : RoadPlanner(settings ? *settings : throw std::invalid_argument("input"), seed, startHeading,
                  startGrade) {}

RoadPlanner::RoadPlanner(const Settings& settings, int32_t seed, double startHeading, double startGrade)
    : settings_(settings.Clone()), seed_(seed), baseHeading_(startHeading) {
    Validate(settings_);
    if (!std::isfinite(startHeading)) {
        throw std::invalid_argument("startHeading");
    }
    if (!std::isfinite(startGrade)) {
        throw std::invalid_argument("startGrade");
    }
    // Two half widths plus the gap keep the edges of two stretches apart: half width 8 and gap 4
    // need 20 m, even if clearance is 15.
    protectRadius_ = std::max(settings_.clearance, 2 * settings_.protectedHalfWidth + settings_.edgeGap);
    state_ = static_cast<uint32_t>(seed) ^ 0x9E3779B9u;
    // The xorshift in Next() would stay at zero forever, so zero is replaced.
    if (state_ == 0) {
        state_ = 1;
    }
    Sample first;
    first.heading = startHeading;
    first.grade = Clamp(startGrade, -settings_.maximumGrade, settings_.maximumGrade);
    samples_.push_back(first);
}

// Each call advances state_, so adding, removing or reordering calls changes the road for a seed.
// The state is never 0, so results lie strictly between 0 and 1.
double RoadPlanner::Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_ / 4294967296.0;
}

std::span<const RoadPlanner::Sample> RoadPlanner::RememberedSamples() const {
    // The view points into samples_, so a later SampleAt that extends the road can invalidate it.
    return std::span<const Sample>(samples_).subspan(firstIndex_);
}

// One piece (a straight or a curve) per call; the plan depends only on earlier pieces and draws,
// never on the distance asked for.
void RoadPlanner::Extend() {
    const Sample last = samples_.back();
    DrawCharacterIfDue(last);
    std::vector<Sample> piece;
    // Each rejected attempt has used up draws, so the retries also shape the road; the same seed
    // repeats them exactly.
    for (int32_t attempt = 0; attempt < kAttempts; ++attempt) {
        if (BuildPiece(DrawPiece(attempt, last), last, piece)) {
            Commit(piece);
            return;
        }
        ++rejectedAttempts_;
    }
    throw std::runtime_error(NoClearContinuation(last.distance, seed_));
}

void RoadPlanner::DrawCharacterIfDue(const Sample& last) {
    if (last.distance < nextCharacterChange_) {
        return;
    }
    const Settings& s = settings_;
    // The weights need not add up to 1. With weights 1, 2, 1, 0 a draw of 0.6 gives u = 2.4, which
    // falls in the country range 1..3.
    double u = Next() * (s.highway + s.country + s.mountain + s.serpentine);
    if (u < s.highway) {
        character_ = RoadCharacter::Highway;
    } else if (u < s.highway + s.country) {
        character_ = RoadCharacter::Country;
    } else if (u < s.highway + s.country + s.mountain) {
        character_ = RoadCharacter::Mountain;
    } else {
        character_ = RoadCharacter::Serpentine;
    }
    // A character lasts 0.65 to 1.35 times characterLength, but is checked only between pieces, so
    // the current piece is finished first.
    nextCharacterChange_ = last.distance + (0.65 + 0.7 * Next()) * s.characterLength;
}

// The draws happen in a fixed order; that order is part of the road's identity for a seed.
RoadPlanner::Piece RoadPlanner::DrawPiece(int32_t attempt, const Sample& last) {
    const Settings& s = settings_;
    const CharacterTable& table = TableOf(character_);
    const bool serpentine = character_ == RoadCharacter::Serpentine;
    // An intensity of 0 gives straights only, as Next() is above 0; an intensity of 1 gives curves
    // until the forced straights.
    const bool straight = Next() > s.intensity || attempt > kLastCurveAttempt;
    double radius = std::max({s.minimumRadius, s.protectedHalfWidth + 1, table.smallestRadius});
    const double r2 = Next();
    double turn = straight ? 0.0 : 0.25 + Next() * (serpentine ? 2.6 : 1.0);
    double sign = Next() < 0.5 ? -1.0 : 1.0;
    const double offset = last.heading - baseHeading_;
    // A turn that would leave the 85 degree limit is sent back towards the base heading. At offset
    // 1.2 a right turn of 0.5 would reach 1.7, so it goes left.
    if (std::abs(last.heading + sign * turn - baseHeading_) > kMaxOffset) {
        sign = last.heading > baseHeading_ ? -1.0 : 1.0;
    }
    // Only widens the radius, up to 2.5 times at variety 1, so the smallest radius holds.
    radius = radius * (1 + 1.5 * s.variety * r2);
    turn = std::min(turn, kMaxOffset - sign * offset);

    Piece piece;
    piece.serpentineCurve = !straight && serpentine;
    double length = 0;
    if (piece.serpentineCurve) {
        if (std::abs(offset) > 0.01) {
            sign = offset > 0 ? -1.0 : 1.0;
        }
        // Swing to the other side of the base direction, 60 to 85 degrees off it.
        turn = std::abs(sign * (kSerpentineSwing + kSerpentineExtra * Next()) - offset);
        // For example, offset 0.2 and a draw of 0.5 aim at -1.265, a turn of 1.465 rad; at a
        // radius of 40 m the arc is about 59 m.
        const double arc = radius * turn;
        piece.ease = std::min(s.transitionLength, arc / 2);
        length = std::max(2 * s.transitionLength, arc + piece.ease);
    } else if (straight) {
        length = 80 + Next() * (character_ == RoadCharacter::Highway ? 570.0 : 120.0);
    } else {
        // The bell's mean is half its peak, so twice the arc length keeps the peak curvature at 1
        // / radius: radius 100 and turn 0.5 give 100 m and a peak of 0.01.
        length = 2 * radius * turn;
    }
    length = std::max(2 * s.transitionLength, length);
    // Rounding up to whole steps makes the piece slightly longer; the rate below uses that final
    // length, so the full turn is still reached.
    piece.steps = std::max(2, static_cast<int32_t>(std::ceil(length / kStep)));
    piece.total = kStep * piece.steps;
    piece.rate =
        piece.serpentineCurve ? sign * turn / (piece.total - piece.ease) : sign * 2 * turn / piece.total;
    // Highway has factor 0.25, so a maximum grade of 0.08 gives targets within 0.02 up or down.
    piece.targetGrade = table.gradeFactor * (2 * Next() - 1) * s.maximumGrade;
    return piece;
}

// Sine-squared bell for ordinary curves (weights sum to n / 2); a flat top with smootherstep ramps
// of the ease length at both ends for serpentine curves.
double RoadPlanner::StepWeight(const Piece& piece, int32_t j) const {
    // Weights are taken at the middle of each step, as j counts from 1.
    const double along = kStep * (j - 0.5);
    if (piece.serpentineCurve) {
        return Smootherstep(Clamp(std::min(along, piece.total - along) / piece.ease, 0, 1));
    }
    const double bell = Sin(kPi * (j - 0.5) / piece.steps);
    return bell * bell;
}

RoadPlanner::Sample RoadPlanner::StepFrom(const Piece& piece, const Sample& last, const Sample& previous,
                                          int32_t j) const {
    Sample next;
    // The 2 is the step length, turning a rate per metre into a change per step.
    next.heading = previous.heading + 2 * piece.rate * StepWeight(piece, j);
    // Eased from the grade at the start of the piece, not the previous step's, so the grade
    // changes smoothly across joints.
    next.grade =
        last.grade + Smootherstep(static_cast<double>(j) / piece.steps) * (piece.targetGrade - last.grade);
    next.distance = last.distance + kStep * j;
    // Moving along the mean of both headings follows the curve better than using either end.
    const double middle = (previous.heading + next.heading) / 2;
    next.x = previous.x + kStep * Sin(middle);
    next.z = previous.z + kStep * Cos(middle);
    next.y = previous.y + (previous.grade + next.grade);  // 2 m times the mean grade
    return next;
}

// Lays the piece step by step; false as soon as a step comes too close to the remembered road or to
// the piece's own earlier steps.
bool RoadPlanner::BuildPiece(const Piece& piece, const Sample& last, std::vector<Sample>& out) const {
    out.clear();
    out.reserve(static_cast<std::size_t>(piece.steps));
    Grid pieceGrid;
    Sample previous = last;
    for (int32_t j = 1; j <= piece.steps; ++j) {
        const Edge edge{previous, StepFrom(piece, last, previous, j)};
        // An edge is recorded only after its check. The piece has its own grid, so a rejected one
        // leaves grid_ untouched.
        if (IsBlocked(edge, grid_) || IsBlocked(edge, pieceGrid)) {
            return false;
        }
        RecordEdge(edge, pieceGrid);
        out.push_back(edge.end);
        previous = edge.end;
    }
    return true;
}

void RoadPlanner::Commit(const std::vector<Sample>& piece) {
    for (const Sample& sample : piece) {
        // Built before push_back, while back() is still the sample the edge starts from.
        const Edge edge{samples_.back(), sample};
        samples_.push_back(sample);
        RecordEdge(edge, grid_);
    }
    Trim();
}

void RoadPlanner::Trim() {
    const double keepFrom = samples_.back().distance - settings_.historyLength;
    // Looks one sample ahead so that one at or before the limit stays for interpolation: with the
    // limit at 501, the samples at 500 and 502 are both kept.
    while (firstIndex_ + 1 < samples_.size() && samples_[firstIndex_ + 1].distance < keepFrom) {
        ++firstIndex_;
        // Edges go into each cell in road order, so the first one listed is the one ending here.
        auto cell = grid_.find(CellKeyOf(samples_[firstIndex_]));
        if (cell != grid_.end()) {
            cell->second.erase(cell->second.begin());
            if (cell->second.empty()) {
                grid_.erase(cell);
            }
        }
    }
    if (firstIndex_ > kCompactAfter) {
        samples_.erase(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(firstIndex_));
        firstIndex_ = 0;
    }
}

void RoadPlanner::CheckRemembered(double distance) const {
    // The finite check also keeps SampleAt from extending the road endlessly towards infinity.
    if (!std::isfinite(distance) || distance < samples_[firstIndex_].distance) {
        throw std::out_of_range("distance");
    }
}

RoadPlanner::Sample RoadPlanner::SampleAt(double distance) {
    CheckRemembered(distance);
    while (samples_.back().distance < distance) {
        Extend();
    }
    // A long piece can push the history past a distance that was remembered when asked for.
    CheckRemembered(distance);
    std::size_t lo = firstIndex_;
    std::size_t hi = samples_.size();
    // Keeps samples_[lo] at or before the distance and hi beyond it, ending on the 2 m interval
    // that contains it.
    while (lo < hi - 1) {
        const std::size_t mid = (lo + hi) / 2;
        if (samples_[mid].distance <= distance) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    const Sample& a = samples_[lo];
    const Sample& b = samples_[std::min(lo + 1, samples_.size() - 1)];
    const double length = b.distance - a.distance;
    // Exactly at the last sample a and b are the same, so t is 0 and nothing is divided by the
    // zero length.
    const double t = a.distance < b.distance ? (distance - a.distance) / length : 0.0;
    // Zero at the road's start and 1 from transitionLength on, so waves and crossfall fade in and
    // the first point keeps its planned height.
    const double ramp = Smootherstep(Clamp(distance / settings_.transitionLength, 0, 1));

    Sample result;
    result.distance = distance;
    result.x = Hermite(t, a.x, Sin(a.heading), b.x, Sin(b.heading), length);
    result.z = Hermite(t, a.z, Cos(a.heading), b.z, Cos(b.heading), length);
    result.y = Hermite(t, a.y, a.grade, b.y, b.grade, length) + Waves(distance, ramp);
    // Headings accumulate without wrapping at pi, so plain interpolation does not jump.
    result.heading = Lerp(a.heading, b.heading, t);
    result.grade = Lerp(a.grade, b.grade, t);
    result.crossfall = Crossfall(distance, ramp);
    return result;
}

double RoadPlanner::Waves(double distance, double ramp) const {
    const Settings& s = settings_;
    // Scales all three wave layers together along the road; with unevenness 0 it is 1.
    const double swell = s.unevenness * 0.65 * Noise(seed_, distance / 170, 17) + 1;
    const double surface = s.longWaves * Noise(seed_, distance / 65, 31) +
                           s.mediumWaves * Noise(seed_, distance / 17, 47) +
                           s.shortWaves * Noise(seed_, distance / 6, 73);
    return ramp * swell * surface;
}

double RoadPlanner::Crossfall(double distance, double ramp) const {
    // In degrees. It depends only on seed, settings and distance, so asking again gives the same
    // tilt.
    return ramp * settings_.crossfallDegrees * Noise(seed_, distance / 23, 97);
}

}  // namespace zephrin
