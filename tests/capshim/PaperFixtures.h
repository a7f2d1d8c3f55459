// Paper files for the shim and what it must report for them, worked out by hand.
#pragma once

#include <vector>

#include "ShimTestSupport.h"

// Ten papers in file order: groups mixed, two left out (hidden, ability bit 17), defaults for
// continuous papers, a turned paper, split papers, clips with and without the clip ability.
std::vector<PaperRecord> StandardPapers();
// The eight kept papers in the order the shim reports them (A, B, C, each in file order), at
// the model's resolution without the opposite-edges flag; and their clips.
std::vector<CapsEntry> StandardEntries();
std::vector<ClipEntry> StandardClips();
