// Reading the desktop's double-click settings out of an XSETTINGS property, in either byte order, and
// nothing but a clean miss from a truncated or hostile one.
#include "platform/x11/xsettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace toneria {
namespace {

// Builds a property the way a settings manager writes it.
class Property {
 public:
  // Lays down the 12-byte head: byte order, three unused bytes, serial, then a count of zero at
  // offset 8 that counted() rewrites after each setting. The first setting therefore starts at
  // byte 12.
  explicit Property(bool msbFirst) : msb_(msbFirst) {
    bytes_ = {static_cast<std::uint8_t>(msbFirst ? 1 : 0), 0, 0, 0};
    card(7, 4);  // serial
    countAt_ = bytes_.size();
    card(0, 4);
  }
  Property& integer(const std::string& name, std::int32_t value) {
    header(0, name);
    card(static_cast<std::uint32_t>(value), 4);
    return counted();
  }
  Property& string(const std::string& name, const std::string& value) {
    header(1, name);
    card(static_cast<std::uint32_t>(value.size()), 4);
    padded(value);
    return counted();
  }
  // Eight bytes of value with no length in front, so a reader must know the type's size to step
  // over it.
  Property& colour(const std::string& name) {
    header(2, name);
    for (int i = 0; i < 4; ++i) card(0xFFFF, 2);
    return counted();
  }
  std::vector<std::uint8_t> bytes() const { return bytes_; }

 private:
  void card(std::uint32_t v, int width) {
    for (int i = 0; i < width; ++i) {
      // For the value 7 in two bytes, shifts of 8 then 0 give 00 07 with the high byte first;
      // otherwise 0 then 8 give 07 00.
      const int shift = 8 * (msb_ ? width - 1 - i : i);
      bytes_.push_back(static_cast<std::uint8_t>(v >> shift));
    }
  }
  // Pads the whole buffer, not s, to a multiple of four; this equals padding s because everything
  // written before it is already aligned.
  void padded(const std::string& s) {
    bytes_.insert(bytes_.end(), s.begin(), s.end());
    while (bytes_.size() % 4) bytes_.push_back(0);
  }
  void header(std::uint8_t type, const std::string& name) {
    bytes_.push_back(type);
    bytes_.push_back(0);
    card(static_cast<std::uint32_t>(name.size()), 2);
    padded(name);
    card(3, 4);  // last-change serial
  }
  Property& counted() {
    ++count_;
    for (int i = 0; i < 4; ++i) {
      const int shift = 8 * (msb_ ? 3 - i : i);
      bytes_[countAt_ + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(count_ >> shift);
    }
    return *this;
  }

  bool msb_;
  std::vector<std::uint8_t> bytes_;
  std::size_t countAt_ = 0;
  std::uint32_t count_ = 0;
};

TEST(XSettings, FindsIntegersPastOtherTypesInBothByteOrders) {
  for (bool msb : {false, true}) {
    const auto p = Property(msb)
                       .string("Net/ThemeName", "Adwaita")
                       .colour("Gtk/Colour")
                       .integer("Net/DoubleClickDistance", 6)
                       .integer("Net/DoubleClickTime", 250)
                       .bytes();
    EXPECT_EQ(xsettingsInteger(p, "Net/DoubleClickTime"), 250) << "msb " << msb;
    EXPECT_EQ(xsettingsInteger(p, "Net/DoubleClickDistance"), 6);
    EXPECT_EQ(xsettingsInteger(p, "Net/ThemeName"), std::nullopt);  // a string, not an integer
    EXPECT_EQ(xsettingsInteger(p, "Net/DoubleClick"), std::nullopt);
  }
}

TEST(XSettings, TruncatedOrHostilePropertiesGiveNothing) {
  const auto whole =
      Property(false).string("Net/ThemeName", "Adwaita").integer("Net/DoubleClickTime", 250).bytes();
  // The wanted setting comes last and its value fills the final four of the 80 bytes, so every
  // shorter prefix, the empty one included, cuts into the setting or drops it.
  for (std::size_t n = 0; n < whole.size(); ++n) {
    std::span<const std::uint8_t> cut(whole.data(), n);
    EXPECT_EQ(xsettingsInteger(cut, "Net/DoubleClickTime"), std::nullopt) << "cut at " << n;
  }
  auto huge = whole;
  huge[8] = huge[9] = huge[10] = huge[11] = 0xFF;  // four billion settings claimed
  // The name is absent, so the lookup has to stop at the end of the data, long before the count
  // runs out.
  EXPECT_EQ(xsettingsInteger(huge, "Net/Nothing"), std::nullopt);
  auto longName = whole;
  longName[14] = longName[15] = 0xFF;  // the first name runs past the end
  EXPECT_EQ(xsettingsInteger(longName, "Net/DoubleClickTime"), std::nullopt);
  auto badType = whole;
  // Byte 12 is the first setting's type. The builder writes 0, 1 and 2; with 9 the size of the
  // value is unknown, so the intact setting behind it must not be found either.
  badType[12] = 9;
  EXPECT_EQ(xsettingsInteger(badType, "Net/DoubleClickTime"), std::nullopt);
}

}  // namespace
}  // namespace toneria
