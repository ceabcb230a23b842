// Whole numbers from outside text: only all-digit text within the range is a value; every other text
// says whether it was no number or a number out of range, and nothing wraps.
#include "common/checked_number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace toneria {
namespace {

template <typename T>
struct Case {
  const char* text;
  T low, high;
  NumberStatus status;
  T value;  // when Ok
};

template <typename T>
void check(const Case<T>& c) {
  T v = 7;
  EXPECT_EQ(parseNumber<T>(c.text, c.low, c.high, v), c.status) << "'" << c.text << "'";
  EXPECT_EQ(v, c.status == NumberStatus::Ok ? c.value : T{7}) << "'" << c.text << "' changed the value";
}

TEST(CheckedNumber, SignedCounts) {
  using S = NumberStatus;
  const Case<int> cases[] = {
      {"20", 1, 1'000'000'000, S::Ok, 20},
      {"1", 1, 10, S::Ok, 1},
      {"10", 1, 10, S::Ok, 10},
      {"-32767", -32767, 32767, S::Ok, -32767},
      {"007", 0, 10, S::Ok, 7},
      {"0", 1, 10, S::OutOfRange, 0},
      {"11", 1, 10, S::OutOfRange, 0},
      {"-1", 0, 10, S::OutOfRange, 0},
      // 3000000000 was -1294967296 through a cast to int, and 2^32 + 20 was 20.
      {"3000000000", 1, 1'000'000'000, S::OutOfRange, 0},
      {"4294967316", 1, 1'000'000'000, S::OutOfRange, 0},
      {"99999999999999999999999", 1, 10, S::OutOfRange, 0},
      {"-99999999999999999999999", -10, 10, S::OutOfRange, 0},
      {"", 0, 10, S::NotANumber, 0},
      {"-", 0, 10, S::NotANumber, 0},
      {"+5", 0, 10, S::NotANumber, 0},
      {" 5", 0, 10, S::NotANumber, 0},
      {"5 ", 0, 10, S::NotANumber, 0},
      {"5x", 0, 10, S::NotANumber, 0},
      {"0x10", 0, 100, S::NotANumber, 0},
      {"1e3", 0, 10000, S::NotANumber, 0},
      {"--5", -10, 10, S::NotANumber, 0},
  };
  for (const auto& c : cases) check(c);
}

TEST(CheckedNumber, UnsignedCountsTakeNoMinusSign) {
  using S = NumberStatus;
  const Case<std::uint64_t> cases[] = {
      {"18446744073709551615", 0, UINT64_MAX, S::Ok, UINT64_MAX},
      {"0", 0, 5, S::Ok, 0},
      {"18446744073709551616", 0, UINT64_MAX, S::OutOfRange, 0},
      // A minus sign is a number below the range, never 2^64 - 1.
      {"-1", 0, UINT64_MAX, S::OutOfRange, 0},
      {"-0", 0, UINT64_MAX, S::OutOfRange, 0},
      {"-x", 0, UINT64_MAX, S::NotANumber, 0},
  };
  for (const auto& c : cases) check(c);
}

TEST(CheckedNumber, AnOptionOutOfRangeIsOneLineAndExitCodeTwo) {
  EXPECT_EQ(numberOption("prog", "--runs", "12", 1, 100), 12);
  EXPECT_EXIT(numberOption("prog", "--runs", "3000000000", 1, 1'000'000'000), ::testing::ExitedWithCode(2),
              "^prog: --runs takes a whole number from 1 to 1000000000\n$");
  EXPECT_EXIT(numberOption("prog", "--seed", nullptr, std::uint64_t{0}, UINT64_MAX),
              ::testing::ExitedWithCode(2),
              "^prog: --seed takes a whole number from 0 to 18446744073709551615\n$");
}

}  // namespace
}  // namespace toneria
