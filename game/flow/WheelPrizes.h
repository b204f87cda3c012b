#pragma once
// The fortune wheel's prize table, shared by the wheel and by the tool that paints its artwork,
// so that the sector under the pointer always shows what the spin pays. Header only: the asset
// tool does not link the game.

namespace topbin::wheel {

constexpr int kSectors = 12;
constexpr int kSectorDegrees = 30;
constexpr int kFallbackPrize = 300;

/// Coins for a landing angle: the wheel's final angle reduced to one turn, in whole degrees (0 or
/// negative). -60 and -240 have no row of their own and pay the fallback.
constexpr int prizeForLanding(int degrees) {
    switch (degrees) {
    case 0:
        return 1000;
    case -30:
        return 100;
    case -90:
        return 700;
    case -120:
        return 100;
    case -150:
        return 200;
    case -180:
        return 900;
    case -210:
        return 100;
    case -270:
        return 500;
    case -300:
        return 100;
    case -330:
        return 200;
    default:
        return kFallbackPrize;
    }
}

/// What the artwork shows on sector k, centred k × 30° counter-clockwise from the top of the
/// upright wheel: a spin that turns the wheel clockwise by that much brings it under the pointer.
constexpr int prizeOnSector(int k) { return prizeForLanding(-k * kSectorDegrees); }

} // namespace topbin::wheel
