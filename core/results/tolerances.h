// core/results/tolerances.h: the tolerances of the results step in one place: how near a real
// of the calculation must come to a limit or to zero to count as reaching it. The results files
// were always written with these values; changing one changes what the files say.
//
// All are in millimetres of the part unless said otherwise, and of the type the compared values
// have (a float compared with a float constant rounds as it always did).
#pragma once

namespace core {

// --- zero and given ------------------------------------------------------------------------------
/// A deviation counts as given when it differs from 0 by more than this (the `eqreal` tolerance).
inline constexpr float kDeviationGiven = 1e-8f;
/// A dimension removes an allowance (the scheme counts it, a leading row keeps its place) above this.
inline constexpr float kAllowanceGiven = 1e-8f;
/// An allowance is present on the scheme drawing (from this value on), in the allowance index
/// of the graph and in the allowance list (above it).
inline constexpr float kAllowancePresent = 1e-6f;
/// "Zero" of the pattern tests of setotkl.
inline constexpr float kPatternZero = 1e-6f;
/// A runout or allowance value is shown in the listings above this; a runout the pass finds
/// absent is set to it (its allowance) and to its negative (its deviation, left blank).
inline constexpr float kShownValueMin = 0.0001f;

// --- marks and limits ------------------------------------------------------------------------------
/// A runout mark of `hoz` (kRunoutGivenMark, kRunoutTakenOverMark) is recognised this far below it.
inline constexpr float kRunoutMarkSlack = 0.001f;
/// The computed tolerance of a dimension is wider (or narrower) than the table tolerance of its
/// grade when it differs from it by this much: the grade gets its sign.
inline constexpr float kGradeToleranceSlack = 0.00001f;
/// A smallest allowance below minus this is negative (W399, W400).
inline constexpr float kNegativeAllowance = 0.001f;
/// A smallest allowance is short of the given one (W398) when, raised by the margin, it is still
/// below the given one lowered by kNegativeAllowance.
inline constexpr float kShortAllowanceMargin = 0.006f;
/// A later cut of a surface without a given largest allowance leaves at most
/// max(kLaterCutFactor x Zmin, Zmin + kLaterCutExtra); one whose smallest allowance lies more than
/// kLaterCutSurplus above Zmin took a share of the blank's surplus (W396).
inline constexpr float kLaterCutFactor = 3.0f;
inline constexpr float kLaterCutExtra = 0.5f;
inline constexpr float kLaterCutSurplus = 0.01f;
/// Tolerance of the chain limit tests.
inline constexpr float kChainDelta = 0.0005f;
/// A chain outside its limits is marked "z-" when its lower limit lies below the computed one by
/// more than kChainLowerMargin + kChainMarkSlack, "z+" when above it by more than kChainMarkSlack.
inline constexpr float kChainMarkSlack = 0.005f;
inline constexpr float kChainLowerMargin = 0.03f;

// --- decimals ---------------------------------------------------------------------------------------
/// Slack within which a chain's computed limit (a sum of single-precision members) counts as
/// carrying fewer decimals: less than half a unit of the fourth decimal, which the fourth
/// decimal would not show.
inline constexpr double kSumSlack = 4.9e-5;
/// Added to every decimals test so that a value exactly on the slack still counts.
inline constexpr double kDecimalsFloor = 1e-9;

}  // namespace core
