#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zephrin {

/// The kind of road a stretch is planned as; it picks the smallest radius, grade and straight lengths.
enum class RoadCharacter : int32_t { Highway = 0, Country = 1, Mountain = 2, Serpentine = 3 };

/// Plans the centre line of one endless road from a seed and extends the plan on demand.
///
/// Same settings, seed, start heading and start grade give the same road, sample for sample, on every
/// build: all arithmetic is in doubles, the randomness is a private xorshift32 stream, and sine and
/// cosine come from our own routine rather than the C library.
///
/// Frame: metres, origin at the first sample, y up; heading in radians, 0 along +z, ground direction
/// (sin h, cos h) in (x, z); grade is rise over run; crossfall in degrees.
///
/// Failures throw: std::invalid_argument for bad settings or start values, std::out_of_range
/// ("distance") for a distance that is not finite or already forgotten, std::runtime_error when no
/// clear continuation of the road can be found.
class RoadPlanner {
public:
    struct Settings {
        double highway = 0.2;            ///< weight of the highway character
        double country = 0.5;            ///< weight of the country character
        double mountain = 0.2;           ///< weight of the mountain character
        double serpentine = 0.1;         ///< weight of the serpentine character
        double characterLength = 900;    ///< mean length of a character stretch, m (100..20000)
        double variety = 0.7;            ///< how much curve radii are enlarged at random, 0..1
        double intensity = 0.55;         ///< probability that a piece is a curve, 0..1
        double minimumRadius = 28;       ///< smallest curve radius, m (15..2000)
        double maximumGrade = 0.09;      ///< largest target grade, 0..0.2
        double transitionLength = 40;    ///< shortest ease-in and wave fade-in length, m (10..1000)
        double clearance = 24;           ///< smallest distance kept to the road's earlier parts, m (>= 4)
        double historyLength = 20000;    ///< how far behind the newest sample the plan is kept, m
        double protectedHalfWidth = 22;  ///< half width of the corridor kept free, m (<= 500)
        double edgeGap = 2;              ///< extra gap added to the corridor, m (<= 100)
        double longWaves = 0.12;         ///< amplitude of long surface waves, m (<= 0.5)
        double mediumWaves = 0.035;      ///< amplitude of medium surface waves, m (<= 0.12)
        double shortWaves = 0.008;       ///< amplitude of short surface waves, m (<= 0.025)
        double unevenness = 0.6;         ///< how much the wave amplitude itself varies, 0..1
        double crossfallDegrees = 0.4;   ///< amplitude of the sideways tilt, degrees (<= 2)

        Settings Clone() const { return *this; }
        /// The record as a JSON object: the 19 fields in declaration order, each number in a form
        /// that reads back to the same double, so equal texts mean equal settings.
        std::string ToJson() const;
        /// Reads a record in the form of ToJson. Fields that are missing keep their defaults; a field
        /// that is not a number, or a text that is not a JSON object, is logged and left at its default.
        static Settings FromJson(std::string_view text);
        bool operator==(const Settings&) const = default;
    };

    struct Sample {
        double distance = 0;  ///< metres along the road
        double x = 0;
        double y = 0;
        double z = 0;
        double heading = 0;    ///< radians, 0 along +z
        double grade = 0;      ///< rise over run
        double crossfall = 0;  ///< degrees
        bool operator==(const Sample&) const = default;
    };

    /// One 2 m step of the plan.
    struct Edge {
        Sample start;
        Sample end;
    };

    /// Throws std::invalid_argument with Validate's message for bad settings, or naming
    /// "startHeading" / "startGrade" when one of them is not finite.
    RoadPlanner(const Settings& settings, int32_t seed, double startHeading, double startGrade);
    /// As above; a null record throws std::invalid_argument naming "input".
    RoadPlanner(const std::shared_ptr<const Settings>& settings, int32_t seed, double startHeading,
                double startGrade);

    /// Throws std::invalid_argument with the message of the first rule the settings break.
    static void Validate(const Settings& settings);

    /// The road at a distance, extending the plan as far as needed; waves and crossfall included.
    Sample SampleAt(double distance);
    /// Next value of the planner's random stream, in [0, 1).
    double Next();

    /// Planning attempts rejected by the clearance test over the planner's life (diagnostic).
    int32_t RejectedAttempts() const { return rejectedAttempts_; }
    void SetRejectedAttempts(int32_t value) { rejectedAttempts_ = value; }

    const Settings& GetSettings() const { return settings_; }
    int32_t Seed() const { return seed_; }
    /// Radius kept free around the road, m: max(clearance, 2 * protectedHalfWidth + edgeGap).
    double ProtectRadius() const { return protectRadius_; }
    double BaseHeading() const { return baseHeading_; }
    RoadCharacter Character() const { return character_; }
    /// The planned samples still remembered, oldest first, 2 m apart, without waves or crossfall.
    std::span<const Sample> RememberedSamples() const;

    /// S(t) = t^3 (t (6t - 15) + 10).
    static double Smootherstep(double t);
    static double Clamp(double value, double low, double high);
    /// Smooth value noise in [-1, 1] of v, salted by the seed and a salt.
    static double Noise(int32_t seed, double v, uint32_t salt);
    /// Squared ground-plane (x, z) distance between two edges; 0 when they cross.
    static double EdgeDistanceSquared(const Edge& e, const Edge& f);
    /// Squared ground-plane distance from (px, pz) to an edge; a zero-length edge measures to its start.
    static double PointEdgeDistanceSquared(double px, double pz, const Edge& edge);
    /// Grid cell index of a ground coordinate; cells are protectRadius + 5 wide.
    static int32_t CellOf(double v, double protectRadius);
    static uint64_t CellKey(int32_t cx, int32_t cz);

private:
    using Grid = std::unordered_map<uint64_t, std::vector<Edge>>;

    /// The drawn shape of one piece of road.
    struct Piece {
        int32_t steps = 2;
        double total = 4;  ///< length, m
        double rate = 0;   ///< heading change per metre at full weight
        double ease = 0;   ///< ease length of a serpentine curve, m
        double targetGrade = 0;
        bool serpentineCurve = false;
    };

    void Extend();
    void DrawCharacterIfDue(const Sample& last);
    Piece DrawPiece(int32_t attempt, const Sample& last);
    double StepWeight(const Piece& piece, int32_t j) const;
    Sample StepFrom(const Piece& piece, const Sample& last, const Sample& previous, int32_t j) const;
    bool BuildPiece(const Piece& piece, const Sample& last, std::vector<Sample>& out) const;
    void Commit(const std::vector<Sample>& piece);
    void Trim();
    bool IsBlocked(const Edge& edge, const Grid& grid) const;
    void RecordEdge(const Edge& edge, Grid& grid) const;
    bool EdgesConflict(const Edge& e, const Edge& f) const;
    uint64_t CellKeyOf(const Sample& sample) const;
    void CheckRemembered(double distance) const;
    double Waves(double distance, double ramp) const;
    double Crossfall(double distance, double ramp) const;

    Settings settings_;
    double protectRadius_ = 0;
    int32_t seed_ = 0;
    uint32_t state_ = 1;
    std::vector<Sample> samples_;
    std::size_t firstIndex_ = 0;
    Grid grid_;
    double nextCharacterChange_ = 0;
    RoadCharacter character_ = RoadCharacter::Highway;
    double baseHeading_ = 0;
    int32_t rejectedAttempts_ = 0;
};

}  // namespace zephrin
