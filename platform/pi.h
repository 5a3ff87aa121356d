// Pi as the game takes it, in the precision each computation was written
// with. The motions and drawing use it to ten decimals; the music
// equaliser's tables are built with shorter values. Changing any of them
// changes the frames or the spectrum the game shows.
#pragma once

inline constexpr long double kPi = 3.1415926535L;
inline constexpr double kPiDouble = 3.1415926535;

// The equaliser's sine table and its analysis window.
inline constexpr long double kPiSineTable = 3.141592L;
inline constexpr long double kPiWindow = 3.14159265L;
