// Seeded hostile script texts for fuzzing the replay script's parser: the generator's own valid
// scripts, mutated byte by byte and line by line towards where a parser goes wrong (numbers at and
// past every range, control bytes, escape sequences, words at the line limit, a byte-order mark and
// CRLF in odd places), and now and then plain random bytes.
#pragma once
#include <cstdint>
#include <string>

namespace toneria::fuzz {

std::string hostileScript(std::uint64_t seed);

}  // namespace toneria::fuzz
