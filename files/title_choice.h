// The title picture chosen at start-up from the progress and the pictures
// already seen (Results.TitleVariant and TitleVariantCount).
#pragma once

// The title choice after the reading, with x = Trunc(NextRandom * 100)
// (0-100) drawn by the caller right after seeding the generator from the
// clock. Reads the progress; sets TitleVariant and TitleVariantCount, and
// marks the chosen picture as seen (writing the file) when it was not yet.
void ChooseTitlePicture(int x);
